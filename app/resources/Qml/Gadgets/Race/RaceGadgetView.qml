import QtQuick 2.12
import UI.Controls 1.0
import ".."

// The race window: the start, count-in, racing and result stages in one round button.
GadgetView {
    id: root

    property int $raceWinnerId: 0
    property string $raceWinnerName: ""
    property int $raceTotalTime: 5
    property int $racePrepareTime: 3
    property int $raceTotalPeople: 0
    property int $raceCurrentPeople: 0
    // The texts of the string table by key (the window writes them).
    property var $texts: ({})
    // Set by the window once it wrote the times above: no stage runs before.
    property bool $configured: false

    function increaseCurrentPeople() { $raceCurrentPeople += 1 }

    Item {
        id: main
        objectName: "main"

        property string font: "Noto Sans CJK SC"
        property alias disabled: button.disabled
        property alias interactive: button.enabled
        property bool stageSet: false

        signal raceChosen()
        signal raceStarted()
        signal raceFinished()
        signal buttonClicked()

        function text(key) { return root.$texts[key] !== undefined ? root.$texts[key] : "" }

        function load(file) {
            stageSet = true
            stage.source = ""
            stage.source = file
        }
        function startRacing() { load(root.$owner ? "RacePrepareView.qml" : "RaceProcessView.qml") }
        function finishRacing() { load("RaceFinishView.qml") }
        function restartRacing() {
            root.$raceWinnerId = 0
            root.$raceWinnerName = ""
            root.$raceTotalPeople = 0
            root.$raceCurrentPeople = 0
            load("RaceStartView.qml")
        }
        function triggerButtonClick() {
            if (interactive)
                buttonClicked()
        }

        width: button.width
        height: button.height

        UIButton {
            id: button
            objectName: "RaceButton"
            defaultSource: "Image/CircleButton.png"
            hoveredSource: "Image/CircleButtonHovered.png"
            pressedSource: "Image/CircleButtonPressed.png"
            disabledSource: "Image/CircleButtonPressed.png"
            forceHovered: enabled && drag.hovered
            forcePressed: enabled && drag.pressed
        }

        Loader {
            id: stage
            objectName: "stage"
            anchors.fill: parent
            active: root.$configured
            source: main.stageSet ? "" : (root.$owner ? "RaceStartView.qml" : "RacePrepareView.qml")
        }

        Connections {
            target: stage.item
            ignoreUnknownSignals: true
            function onPrepareFinished() { main.load(root.$owner ? "RaceProcessView.qml" : "RaceStartView.qml") }
            function onProcessFinished() { main.raceFinished() }
        }

        UIDragArea {
            id: drag
            objectName: "drag"
            cursorShape: main.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
