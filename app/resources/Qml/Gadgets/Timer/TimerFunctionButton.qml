import QtQuick 2.12
import UI.Controls 1.0
import Lyn.TimerGadget 1.0

// The teacher's start button (while the time is set and not 0) and restart button (after the end); it
// slides out upwards and the new one slides in from above when either changes.
Item {
    id: buttons

    property bool valid: false
    property int status: TimerGadget.Default
    // What is shown now: "start", "restart" or "".
    property string shownButton: wanted()

    signal startButtonClicked()
    signal restartButtonClicked()

    function wanted() {
        if (status === TimerGadget.Default)
            return valid ? "start" : ""
        if (status === TimerGadget.Finished)
            return "restart"
        return ""
    }

    width: 60
    height: 20
    clip: true
    Behavior on opacity { NumberAnimation { duration: 200 } }

    onStatusChanged: swap.restart()
    onValidChanged: if (status === TimerGadget.Default) swap.restart()

    SequentialAnimation {
        id: swap
        NumberAnimation { target: holder; property: "y"; to: -20; duration: 250; easing.type: Easing.OutQuad }
        ScriptAction { script: buttons.shownButton = buttons.wanted() }
        NumberAnimation { target: holder; property: "y"; from: -20; to: 0; duration: 250; easing.type: Easing.OutQuad }
    }

    Item {
        id: holder
        width: parent.width
        height: parent.height

        UIButton {
            objectName: "TimerStartButton"
            anchors.centerIn: parent
            visible: buttons.shownButton === "start"
            defaultSource: "Image/StartButton.png"
            hoveredSource: "Image/StartButtonHovered.png"
            pressedSource: "Image/StartButtonPressed.png"
            onClicked: buttons.startButtonClicked()
        }
        UIButton {
            objectName: "TimerRestartButton"
            anchors.centerIn: parent
            visible: buttons.shownButton === "restart"
            defaultSource: "Image/RestartButton.png"
            hoveredSource: "Image/RestartButtonHovered.png"
            pressedSource: "Image/RestartButtonPressed.png"
            onClicked: buttons.restartButtonClicked()
        }
    }
}
