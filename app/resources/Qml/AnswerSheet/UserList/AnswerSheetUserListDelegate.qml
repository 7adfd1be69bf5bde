import QtQuick 2.12
import UI.Controls 1.0

// One participant: grey before the sheet starts, white on the chosen row.
Item {
    id: row

    property int action: 0
    property bool current: false

    signal chosen()

    width: 94
    height: 26

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: "#E5E5E5"
        visible: area.hovered && !row.current
    }

    UIText {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 16
        elide: Text.ElideRight
        size: 14
        color: row.action === 0 ? "#7F899A" : (row.current ? "#FFFFFF" : "#2E3D4B")
        caption: name
    }

    UIMouseArea {
        id: area
        enabled: row.action !== 0
        onClicked: row.chosen()
    }
}
