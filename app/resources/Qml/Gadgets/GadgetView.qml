import QtQuick 2.12
import UI.Controls 1.0

// The common frame of every gadget window: the gadget's content with a close button at its top-right
// corner, the show, close and hide animations and the shake.
Item {
    id: root

    property bool $owner: false
    property bool $hovered: false
    property bool $observer: false
    default property alias content: main.sourceComponent

    readonly property int padding: 10

    signal aboutToShow()
    signal aboutToClose()
    signal aboutToDestroy()

    function show() {
        closing.stop()
        hiding.stop()
        root.aboutToShow()
        showing.restart()
    }

    function close() {
        showing.stop()
        if ($owner && !$observer)
            closing.restart()
        else
            hiding.restart()
    }

    function shake() {
        shaking.restart()
    }

    width: main.width + closeButton.width + padding * 2
    height: main.height + closeButton.height + padding * 2

    Loader {
        id: main
        objectName: "GadgetContent"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.padding
        anchors.bottomMargin: root.padding
        scale: 0
        opacity: 0
    }

    GadgetCloseEffect {
        id: closeEffect
        objectName: "GadgetCloseEffect"
        x: main.x
        y: main.y
        width: main.width
        height: main.height
        sourceItem: main
        visible: false
    }

    UIButton {
        id: closeButton
        objectName: "GadgetCloseButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: root.padding
        anchors.rightMargin: root.padding
        visible: root.$owner
        opacity: (root.$hovered || closing.running) ? 1 : 0
        defaultSource: "Image/CloseButton.png"
        hoveredSource: "Image/CloseButtonHovered.png"
        pressedSource: "Image/CloseButtonPressed.png"
        onClicked: root.aboutToClose()
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    ParallelAnimation {
        id: showing
        NumberAnimation { target: main; property: "scale"; from: 0; to: 1; duration: 500; easing.type: Easing.OutBack }
        NumberAnimation { target: main; property: "opacity"; from: 0; to: 1; duration: 500; easing.type: Easing.OutBack }
    }

    // The teacher's window is sucked into its close button.
    SequentialAnimation {
        id: closing
        ScriptAction { script: closeEffect.takeover() }
        ParallelAnimation {
            NumberAnimation { target: closeEffect; property: "bend"; from: 0; to: 1; duration: 300; easing.type: Easing.InOutSine }
            NumberAnimation { target: closeEffect; property: "mini"; from: 0; to: 1; duration: 300; easing.type: Easing.InOutSine }
        }
        ParallelAnimation {
            NumberAnimation { target: closeButton; property: "scale"; from: 1; to: 0; duration: 200; easing.type: Easing.OutQuad }
            NumberAnimation { target: closeButton; property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.OutQuad }
        }
        ScriptAction { script: root.aboutToDestroy() }
    }

    // Everybody else's window shrinks and fades.
    SequentialAnimation {
        id: hiding
        ParallelAnimation {
            NumberAnimation { target: main; property: "scale"; from: 1; to: 0; duration: 500; easing.type: Easing.InBack }
            NumberAnimation { target: main; property: "opacity"; from: 1; to: 0; duration: 500; easing.type: Easing.InBack }
        }
        ScriptAction { script: root.aboutToDestroy() }
    }

    SpringAnimation {
        id: shaking
        target: main
        property: "anchors.leftMargin"
        from: root.padding
        to: 0
        spring: 5
        damping: 0.2
        mass: 5
        duration: 1000
    }
}
