import QtQuick 2.15
import "Emotion"

Image {
    id: root
    width: 264
    height: 153
    source: "../../../Image/ChatView/ChatEmotionFrame.png"
    // Grows from the tip of the frame, above the emotion button.
    property real rootScale: 0.2
    opacity: 0.2
    transform: Scale { origin.x: 23; origin.y: 153; xScale: root.rootScale; yScale: root.rootScale }

    signal emotionChosen(int id)
    signal showAnimationBegun()
    signal hideAnimationFinished()

    function show() {
        hideAnimation.stop()
        showAnimation.start()
    }
    function hide() {
        showAnimation.stop()
        hideAnimation.start()
    }
    function reset() {
        box.scrollToStart()
    }

    SequentialAnimation {
        id: showAnimation
        ScriptAction { script: root.showAnimationBegun() }
        ParallelAnimation {
            NumberAnimation { target: root; property: "opacity"; to: 1; duration: 100; easing.type: Easing.OutQuad }
            NumberAnimation { target: root; property: "rootScale"; to: 1; duration: 100; easing.type: Easing.OutQuad }
        }
    }
    SequentialAnimation {
        id: hideAnimation
        ParallelAnimation {
            NumberAnimation { target: root; property: "opacity"; to: 0.2; duration: 100; easing.type: Easing.OutQuad }
            NumberAnimation { target: root; property: "rootScale"; to: 0.2; duration: 100; easing.type: Easing.OutQuad }
        }
        ScriptAction { script: root.hideAnimationFinished() }
    }

    ChatEmotionBox {
        id: box
        objectName: "emotionBox"
        anchors.fill: parent
        anchors.topMargin: 13
        anchors.leftMargin: 13
        anchors.rightMargin: 0
        anchors.bottomMargin: 20
        onEmotionChosen: root.emotionChosen(id)
    }
}
