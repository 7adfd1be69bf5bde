import QtQuick 2.12

// A picture button that asks its view for a native tooltip while the pointer rests on it. The view finds
// it by its object name and shows "tooltip" at the button's top-right corner.
UIButton {
    id: button
    objectName: "_tooltip_"

    property string tooltip: ""

    signal tooltipAboutToShow()
    signal tooltipAboutToHide()

    onEntered: tooltipAboutToShow()
    onLeaved: tooltipAboutToHide()
}
