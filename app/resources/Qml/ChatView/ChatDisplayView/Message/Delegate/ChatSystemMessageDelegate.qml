import QtQuick 2.15

Column {
    width: parent ? parent.width : 0

    Item { width: 1; height: 5 }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        radius: 4
        color: "#80000000"
        width: notice.implicitWidth + 18
        height: notice.implicitHeight + 10

        Text {
            id: notice
            anchors.centerIn: parent
            text: model.message
            textFormat: Text.RichText
            wrapMode: Text.NoWrap
            color: "#FF4F4F"
            font.pixelSize: 12
        }
    }

    Item { width: 1; height: 5 }
}
