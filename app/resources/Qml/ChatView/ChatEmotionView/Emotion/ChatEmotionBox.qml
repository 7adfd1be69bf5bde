import QtQuick 2.15
import QtQuick.Controls 2.15
import "../.."

ScrollView {
    id: box
    clip: true
    signal emotionChosen(int id)

    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.vertical: ChatScrollBar {
        parent: box
        x: box.width - width - 4
        y: box.topPadding
        height: box.availableHeight
    }

    function scrollToStart() {
        box.contentItem.contentX = 0
        box.contentItem.contentY = 0
    }

    Grid {
        objectName: "emotionGrid"
        columns: 6
        rowSpacing: 3
        columnSpacing: 11
        Repeater {
            model: 48
            ChatEmotionDelegate {
                onChosen: box.emotionChosen(number)
            }
        }
    }
}
