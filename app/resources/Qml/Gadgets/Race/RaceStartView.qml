import QtQuick 2.12
import UI.Controls 1.0

// Start stage: the teacher's "start", the students' pulsing race button.
Item {
    id: view
    objectName: "RaceStartView"

    Component.onCompleted: {
        main.disabled = false
        main.interactive = true
    }

    Connections {
        target: main
        function onButtonClicked() {
            main.interactive = false
            main.raceStarted()
        }
    }

    UIText {
        objectName: "RaceStartText"
        anchors.centerIn: parent
        size: 20
        color: "#FF6A00"
        face: main.font
        hCenter: true
        vCenter: true
        caption: root.$owner ? main.text("IDS_RACE_START") : main.text("IDS_RACE_PRESS")

        SequentialAnimation on scale {
            running: !root.$owner
            loops: Animation.Infinite
            NumberAnimation { from: 1.0; to: 1.2; duration: 500; easing.type: Easing.OutQuad }
            NumberAnimation { from: 1.2; to: 1.0; duration: 500; easing.type: Easing.OutQuad }
        }
    }
}
