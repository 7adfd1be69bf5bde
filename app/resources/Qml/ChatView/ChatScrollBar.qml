import QtQuick 2.15
import QtQuick.Controls 2.15

// The thin scroll bar of the chat's lists: a 5-pixel handle, no arrows, no track.
ScrollBar {
    id: bar
    policy: ScrollBar.AsNeeded
    contentItem: Rectangle {
        implicitWidth: 5
        implicitHeight: 5
        radius: 3
        color: (bar.pressed || bar.hovered) ? "#B1B1B1" : "#7B7B7B"
        opacity: bar.size < 1.0 ? 1.0 : 0.0
    }
    background: Item {
        implicitWidth: 5
        implicitHeight: 5
    }
}
