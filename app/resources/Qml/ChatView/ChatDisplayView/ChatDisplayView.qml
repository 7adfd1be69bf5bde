import QtQuick 2.15
import QtQuick.Controls 2.15
import ".."
import "Message"

Item {
    id: root
    width: 270
    height: 261

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical: ChatScrollBar {
            parent: scroll
            x: scroll.width - width
            y: scroll.topPadding
            height: scroll.availableHeight
        }

        ChatMessageView {
            id: messages
            objectName: "chatMessageView"
        }
    }

    // Shown while received messages wait below the visible part of the list.
    Item {
        id: newMessageButton
        objectName: "newMessageButton"
        width: 69
        height: 22
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        opacity: messages.newMessage ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250 } }

        Image {
            anchors.fill: parent
            source: buttonArea.pressed ? "../../../Image/ChatView/NewMessageButtonPressed.png"
                  : buttonArea.containsMouse ? "../../../Image/ChatView/NewMessageButtonHovered.png"
                  : "../../../Image/ChatView/NewMessageButton.png"
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: messages.scrollToEnd()
        }
    }
}
