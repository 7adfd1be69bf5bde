import QtQuick 2.12
import QtQuick.Controls 2.12

// The participants, one row per page; a click on a row asks for that page.
ScrollView {
    id: view

    objectName: "userListView"
    property int page: -1
    property int action: 0

    signal userChanged(int page)

    onPageChanged: list.currentIndex = page

    clip: true
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.vertical: ScrollBar {
        parent: view
        x: view.width - width
        height: view.height
        policy: ScrollBar.AsNeeded
        // Shown only while the names do not fit.
        visible: size < 1.0
        contentItem: Rectangle {
            implicitWidth: 6
            implicitHeight: 6
            radius: 3
            color: (parent.pressed || parent.hovered) ? "#CCCCCC" : "#E5E5E5"
        }
        background: Item {
            implicitWidth: 3
            implicitHeight: 3
        }
    }

    ListView {
        id: list

        spacing: 4
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        highlightFollowsCurrentItem: false
        model: AnswerSheetUserListModel {}
        highlight: AnswerSheetUserListHighlight { view: list }
        delegate: AnswerSheetUserListDelegate {
            action: view.action
            current: ListView.isCurrentItem
            onChosen: {
                list.currentIndex = index
                view.userChanged(index)
            }
        }
        Component.onCompleted: currentIndex = -1
    }
}
