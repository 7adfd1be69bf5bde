import QtQuick 2.15

Rectangle {
    id: cell
    readonly property int number: index + 1
    signal chosen()

    width: 30
    height: 30
    radius: 3
    color: area.pressed ? "#313131" : area.containsMouse ? "#5A5A5A" : "transparent"

    Image {
        anchors.centerIn: parent
        width: 24
        height: 24
        source: "../../../../Emotion/" + cell.number + ".png"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: cell.chosen()
    }
}
