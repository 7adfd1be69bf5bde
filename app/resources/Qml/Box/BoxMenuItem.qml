import QtQuick 2.12

// One line of a box menu.
Rectangle {
    id: item

    property string caption: ""
    property int $board: 0
    readonly property bool black: $board !== 0

    signal clicked()

    width: 80
    height: 20
    radius: 2
    color: area.pressed ? (black ? "#03B5AD" : "#FF6A00") : (area.containsMouse ? (black ? "#3E3E3E" : "#F0F0F0") : "transparent")

    Text {
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 12
        text: item.caption
        color: (area.pressed || item.black) ? "#FFFFFF" : "#333333"
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: item.clicked()
    }
}
