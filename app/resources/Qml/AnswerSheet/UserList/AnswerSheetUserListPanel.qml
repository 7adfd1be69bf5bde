import QtQuick 2.12
import UI.Controls 1.0

// The caption and the framed list of participants.
Item {
    id: panel

    property int page: -1
    property int action: 0
    property string caption

    UIText {
        x: 23
        y: 213
        size: 12
        color: "#7F899A"
        caption: panel.caption
    }

    Rectangle {
        x: 17
        y: 240
        width: 110
        height: 357
        radius: 6
        color: "#F7F8F9"
        border.width: 1
        border.color: "#EEF1F5"

        AnswerSheetUserListView {
            anchors.fill: parent
            anchors.topMargin: 10
            anchors.leftMargin: 6
            anchors.rightMargin: 12
            anchors.bottomMargin: 10
            page: panel.page
            action: panel.action
        }
    }
}
