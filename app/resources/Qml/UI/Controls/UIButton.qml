import QtQuick 2.12

// A picture button: the plain, pressed and disabled pictures underneath and the hovered picture over
// them, faded in while the pointer is on it.
UIImage2X {
    id: button

    property bool disabled: false
    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed
    property bool forceHovered: false
    property bool forcePressed: false
    property url defaultSource
    property url hoveredSource: defaultSource
    property url pressedSource: hoveredSource
    property url disabledSource: defaultSource

    signal clicked()
    signal leaved()
    signal entered()

    source: disabled ? disabledSource : ((pressed || forcePressed) ? pressedSource : defaultSource)

    UIImage2X {
        anchors.fill: parent
        source: button.hoveredSource
        visible: !button.disabled && !(button.pressed || button.forcePressed)
        opacity: (button.hovered || button.forceHovered) ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: !button.disabled
        hoverEnabled: true
        cursorShape: button.disabled ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: button.clicked()
        onEntered: button.entered()
        onExited: button.leaved()
    }
}
