import QtQuick 2.15
import Classroom 1.0

Loader {
    id: loader
    x: 10
    width: ListView.view ? ListView.view.width - 20 : 0
    readonly property int messageType: model.type
    readonly property bool userMessage: messageType === ChatDisplayView.MyChatMessage
                                        || messageType === ChatDisplayView.PeerChatMessage

    source: userMessage ? "Delegate/ChatUserMessageDelegate.qml"
          : messageType === ChatDisplayView.SystemChatMessage ? "Delegate/ChatSystemMessageDelegate.qml" : ""

    transformOrigin: messageType === ChatDisplayView.MyChatMessage ? Item.BottomRight
                   : messageType === ChatDisplayView.PeerChatMessage ? Item.BottomLeft : Item.Center

    ListView.onAdd: appear.start()

    ParallelAnimation {
        id: appear
        NumberAnimation {
            target: loader; property: "scale"; from: 0; to: 1; duration: 250
            easing.type: loader.userMessage ? Easing.OutQuad : Easing.OutBack
        }
        NumberAnimation {
            target: loader; property: "opacity"; from: 0; to: 1; duration: 250
            easing.type: loader.userMessage ? Easing.OutQuad : Easing.OutBack
        }
    }
}
