#pragma once

#include <QList>
#include <QWidget>

#include "ClassroomWindow/Board/Handler/BoardSyncType.h"
#include "ClassroomWindow/Gadget/AnswerSheet/ASAction.h"
#include "ClassroomWindow/Gadget/AnswerSheet/ASIdentity.h"
#include "ClassroomWindow/Gadget/AnswerSheet/ASUser.h"

namespace Lyn {

class BoardSyncEvent;
class PenEvent;

// The answer sheet over the canvas: who takes part, its answer board and its phase. So far the state the
// canvas drives and reads; the answer-sheet issue gives it its board, pages and control panel.
class AnswerSheetView : public QWidget {
    Q_OBJECT
public:
    explicit AnswerSheetView(QWidget* parent);

    void setIdentity(ASIdentity identity) { m_identity = identity; }
    ASIdentity getIdentity() const { return m_identity; }
    void setUserList(const QList<ASUser>& users) { m_users = users; }
    const QList<ASUser>& userList() const { return m_users; }
    void setBoardId(int id);
    // The courseware id of the answer board, 16-bit sign-extended; -1 without a board.
    int getBoardId() const { return m_boardId; }
    void setPageAndAction(int page, ASAction action);
    int page() const { return m_page; }
    ASAction action() const { return m_action; }
    bool isPeeking() const { return m_action == ASPeek; }
    bool isChecking() const { return m_action == ASCheck; }
    bool isUsing() const { return true; }

    // A local picture on the answer board: its item id, or -1 without a board.
    int addPicture(const QString& path);
    void updateLocalPicture(int id, const QString& url);
    void handlePenEvent(const PenEvent* event);
    // A change of the answer board from the room (2 delete by key, 3 add or update); none without a board.
    void handleBoardSyncEvent(BoardSyncType type, unsigned key, const BoardSyncEvent* record);
    int boardEventCount() const { return m_boardEvents; }

    // The last answer-board id found in the room at join (-1: none).
    static void setExistingBoardId(int id) { s_existingBoardId = id; }
    static int existingBoardId() { return s_existingBoardId; }

signals:
    void actionChanged();

private:
    static int s_existingBoardId;

    ASIdentity m_identity = ASWatcher;
    QList<ASUser> m_users;
    int m_boardId = -1;
    int m_page = 0;
    ASAction m_action = ASIdle;
    int m_boardEvents = 0;
    int m_lastPictureId = 0;
};

}  // namespace Lyn
