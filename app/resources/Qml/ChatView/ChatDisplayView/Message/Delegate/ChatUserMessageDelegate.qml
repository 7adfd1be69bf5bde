import QtQuick 2.15
import Classroom 1.0

Column {
    id: column
    readonly property bool own: model.type === ChatDisplayView.MyChatMessage
    width: parent ? parent.width : 0

    Item { width: 1; height: 5 }

    Row {
        spacing: 5
        anchors.right: column.own ? parent.right : undefined
        anchors.left: column.own ? undefined : parent.left

        Image {
            width: 26
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            visible: model.identity !== ChatDisplayView.StudentIdentity
            source: model.identity === ChatDisplayView.TeacherIdentity ? "../../../../../Image/ChatView/TeacherIcon.png"
                  : model.identity === ChatDisplayView.AssistantIdentity ? "../../../../../Image/ChatView/AssistantIcon.png"
                  : ""
        }
        Text {
            text: model.name
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            font.bold: true
            font.pixelSize: 12
            color: model.identity === ChatDisplayView.StudentIdentity ? "#E8E8E8" : "#FFFFFF"
        }
    }

    Item { width: 1; height: 4 }

    Rectangle {
        anchors.right: column.own ? parent.right : undefined
        anchors.left: column.own ? undefined : parent.left
        radius: 4
        color: column.own ? "#FF6A00" : "#b2000000"
        width: bubbleText.width + 8
        height: bubbleText.height + 8

        Text {
            id: bubbleText
            x: 4
            y: 4
            width: Math.min(implicitWidth, 240)
            text: model.message
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            color: "#FFFFFF"
            font.pixelSize: 12
        }
    }

    Item { width: 1; height: 5 }
}
