import QtQuick 2.12
import UI.Controls 1.0

// Count-in stage: the seconds of the count-in, each shown for one second.
Item {
    id: view
    objectName: "RacePrepareView"

    property int number: root.$racePrepareTime
    signal prepareFinished()

    Component.onCompleted: {
        main.disabled = false
        main.interactive = false
        if (root.$racePrepareTime > 0)
            counting.start()
        else
            Qt.callLater(view.prepareFinished)
    }

    UIText {
        id: digit
        objectName: "RacePrepareNumber"
        anchors.centerIn: parent
        size: 58
        face: main.font
        color: "#FF6A00"
        hCenter: true
        vCenter: true
        caption: String(view.number)
    }

    SequentialAnimation {
        id: counting
        loops: Math.max(1, root.$racePrepareTime)
        ParallelAnimation {
            NumberAnimation { target: digit; property: "scale"; from: 1.7; to: 1.0; duration: 300; easing.type: Easing.OutQuad }
            NumberAnimation { target: digit; property: "opacity"; from: 0.5; to: 1.0; duration: 300; easing.type: Easing.OutQuad }
        }
        PauseAnimation { duration: 400 }
        ParallelAnimation {
            NumberAnimation { target: digit; property: "scale"; from: 1.0; to: 0.0; duration: 300; easing.type: Easing.OutQuad }
            NumberAnimation { target: digit; property: "opacity"; from: 1.0; to: 0.5; duration: 300; easing.type: Easing.OutQuad }
        }
        ScriptAction { script: view.number -= 1 }
        onStopped: view.prepareFinished()
    }
}
