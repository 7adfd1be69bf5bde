import QtQuick 2.12

// A grid of colour cells; the current colour's cell is filled. A colour's name is its text ("#EC3450").
Grid {
    id: group

    property var colors: []
    property string currentColor: ""
    property int $board: 0

    signal colorClicked()

    columns: 4
    columnSpacing: 2
    rowSpacing: 2

    Repeater {
        model: group.colors
        Rectangle {
            objectName: "color" + modelData
            width: 18
            height: 18
            radius: 4
            color: group.currentColor === modelData ? "#FF6A00"
                   : (area.containsMouse ? (group.$board !== 0 ? "#3E3E3E" : "#EEF1F5") : "transparent")

            Rectangle {
                width: 12
                height: 12
                radius: 2
                anchors.centerIn: parent
                border.width: 1
                border.color: "#FFFFFF"
                color: modelData
            }

            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    group.currentColor = modelData
                    group.colorClicked()
                }
            }
        }
    }
}
