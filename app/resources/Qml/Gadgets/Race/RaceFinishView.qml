import QtQuick 2.12
import UI.Controls 1.0

// Result stage: the winner's name, or "nobody" (with "start again" for the teacher).
Item {
    id: view
    objectName: "RaceFinishView"

    readonly property bool hasWinner: root.$raceWinnerName.length > 0

    Component.onCompleted: {
        main.disabled = hasWinner ? false : !root.$owner
        main.interactive = root.$owner
        if (hasWinner)
            pulse.start()
    }

    Connections {
        target: main
        function onButtonClicked() {
            main.interactive = false
            main.raceChosen()
        }
    }

    UIText {
        id: winner
        objectName: "RaceWinnerName"
        visible: view.hasWinner
        anchors.centerIn: parent
        width: Math.min(implicitWidth, 80)
        elide: Text.ElideRight
        size: 20
        face: main.font
        color: "#FF6A00"
        hCenter: true
        vCenter: true
        caption: root.$raceWinnerName
        SequentialAnimation {
            id: pulse
            NumberAnimation { target: winner; property: "scale"; from: 1.0; to: 1.2; duration: 250; easing.type: Easing.OutQuad }
            NumberAnimation { target: winner; property: "scale"; from: 1.2; to: 1.0; duration: 200; easing.type: Easing.OutQuad }
        }
    }

    Column {
        visible: !view.hasWinner
        anchors.centerIn: parent
        spacing: 1
        UIText {
            objectName: "RaceNobody"
            anchors.horizontalCenter: parent.horizontalCenter
            size: 20
            color: root.$owner ? "#FF6A00" : "#7F899A"
            caption: main.text("IDS_RACE_NOBODY")
        }
        UIText {
            visible: root.$owner
            anchors.horizontalCenter: parent.horizontalCenter
            size: 14
            color: "#7F899A"
            caption: main.text("IDS_RACE_RESTART")
        }
    }
}
