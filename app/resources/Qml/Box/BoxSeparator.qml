import QtQuick 2.12

// Two one-pixel lines across a box.
Column {
    property int length: 70
    property int $board: 0

    Rectangle { width: parent.length; height: 1; color: parent.$board !== 0 ? "#666666" : "#E5E5E5" }
    Rectangle { width: parent.length; height: 1; color: parent.$board !== 0 ? "#666666" : "#EEF1F5" }
}
