import QtQuick 2.12

// The chosen row's mark, sliding to the row.
Rectangle {
    property ListView view

    width: 94
    height: 26
    radius: 4
    color: "#FF6A00"
    visible: view !== null && view.currentItem !== null
    y: view && view.currentItem ? view.currentItem.y : 0
    Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
}
