import QtQuick 2.12
import UI.Controls 1.0
import "Main"
import "UserList"

// The teacher's answer-sheet panel: the phase with its one action, close, and the participants.
UIImage2X {
    id: root

    property int page: -1
    property int action: 0
    // IDS_ texts handed in by the widget.
    property var texts: ({})

    function text(key) { return texts[key] !== undefined ? texts[key] : "" }

    source: "../../Image/AnswerSheet/Box.png"

    UIDragArea {
        objectName: "drag"
    }

    AnswerSheetMainPanel {
        anchors.fill: parent
        action: root.action
        defaultCaption: root.text("IDS_ANSWER_SHEET_NAME_TIP")
        peekCaption: root.text("IDS_ANSWER_SHEET_PANEL_PEEK")
        checkCaption: root.text("IDS_ANSWER_SHEET_PANEL_CHECK")
    }

    AnswerSheetUserListPanel {
        anchors.fill: parent
        page: root.page
        action: root.action
        caption: root.text("IDS_STUDENT_LIST")
    }
}
