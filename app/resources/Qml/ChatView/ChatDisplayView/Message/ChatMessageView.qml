import QtQuick 2.15
import Classroom 1.0

ListView {
    id: view
    // Received messages arrived while the list was scrolled up.
    property bool newMessage: false
    // Entries kept before the oldest go (the C++ side sets it).
    property int maxCount: 500

    boundsBehavior: Flickable.StopAtBounds
    model: ChatMessageModel {}
    delegate: ChatMessageDelegate {}

    function scrollToEnd() {
        view.forceLayout()
        view.positionViewAtEnd()
    }

    function insertMessage(id, type, name, message, identity) {
        var wasAtEnd = view.atYEnd
        if (maxCount > 0 && model.count >= maxCount)
            model.remove(0, model.count - maxCount + 1)
        model.append({"uid": id, "type": type, "name": name, "message": message, "identity": identity})
        if (wasAtEnd || type !== ChatDisplayView.PeerChatMessage)
            scrollToEnd()
        else
            newMessage = true
    }

    // A whole channel at once (a switch): one layout and one scroll instead of one per entry.
    function insertMessages(entries) {
        var first = Math.max(0, entries.length - maxCount)
        for (var i = first; i < entries.length; ++i)
            model.append(entries[i])
        if (maxCount > 0 && model.count > maxCount)
            model.remove(0, model.count - maxCount)
        scrollToEnd()
    }

    function clearMessage() {
        model.clear()
        newMessage = false
    }

    onAtYEndChanged: if (atYEnd) newMessage = false
}
