import QtQuick 2.12
import UI.Controls 1.0

// Close, the phase's icon and caption and the one action button of the phase.
Item {
    id: panel

    property int action: 0
    property string defaultCaption
    property string peekCaption
    property string checkCaption
    readonly property string imageFolder: "../../../Image/AnswerSheet/"

    UIButton {
        objectName: "closeButton"
        x: 116
        y: 12
        width: 16
        height: 16
        // No closing while the students write: check first, then finish.
        visible: panel.action !== 1
        defaultSource: panel.imageFolder + "CloseButton.png"
        hoveredSource: panel.imageFolder + "CloseButtonHovered.png"
        pressedSource: panel.imageFolder + "CloseButtonPressed.png"
    }

    UIImage2X {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 34
        width: 70
        height: 70
        source: panel.imageFolder + (panel.action === 1 ? "PeekPaperIcon.png"
                                     : panel.action === 2 ? "CheckPaperIcon.png" : "DefaultPaperIcon.png")
    }

    UIText {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 109
        size: 14
        color: "#7F899A"
        caption: panel.action === 1 ? panel.peekCaption : panel.action === 2 ? panel.checkCaption : panel.defaultCaption
    }

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 144
        width: 98
        height: 36

        UIButton {
            objectName: "startButton"
            anchors.fill: parent
            visible: panel.action === 0
            defaultSource: panel.imageFolder + "StartButton.png"
            hoveredSource: panel.imageFolder + "StartButtonHovered.png"
            pressedSource: panel.imageFolder + "StartButtonPressed.png"
        }
        UIButton {
            objectName: "checkButton"
            anchors.fill: parent
            visible: panel.action === 1
            defaultSource: panel.imageFolder + "CheckButton.png"
            hoveredSource: panel.imageFolder + "CheckButtonHovered.png"
            pressedSource: panel.imageFolder + "CheckButtonPressed.png"
        }
        UIButton {
            objectName: "finishButton"
            anchors.fill: parent
            visible: panel.action === 2
            defaultSource: panel.imageFolder + "FinishButton.png"
            hoveredSource: panel.imageFolder + "FinishButtonHovered.png"
            pressedSource: panel.imageFolder + "FinishButtonPressed.png"
        }
    }
}
