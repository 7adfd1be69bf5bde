import QtQuick 2.12

// A button that asks its view for a native tooltip while the pointer rests on it. The view finds it by
// its object name and shows "tooltip" at the button's top-right corner.
Item {
    id: button
    objectName: "_tooltip_"

    property string tooltip: ""
    readonly property alias hovered: mouseArea.containsMouse

    signal clicked()
    signal tooltipAboutToShow()
    signal tooltipAboutToHide()

    implicitWidth: 24
    implicitHeight: 24

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onEntered: button.tooltipAboutToShow()
        onExited: button.tooltipAboutToHide()
        onClicked: button.clicked()
    }
}
