#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ClassroomWindow/Board/Handler/BoardSyncType.h"
#include "ClassroomWindow/Gadget/AnswerSheet/ASAction.h"
#include "ClassroomWindow/Gadget/AnswerSheet/ASIdentity.h"
#include "ClassroomWindow/Gadget/AnswerSheet/ASUser.h"

namespace Lyn {

class AnswerSheetBoardView;
class AnswerSheetMainView;
class AnswerSheetMaskView;
class AnswerSheetNameView;
class BoardSyncEvent;
class PenEvent;

// A running answer sheet over the canvas: the answer board with one page per participant, the mask under
// it, the name tag over it and, for the teacher, the control panel beside it. Which page each member sees
// and who may write follow from the phase; the teacher's choices go to the room, every other client
// follows the room's entries.
class AnswerSheetView : public QWidget {
    Q_OBJECT
public:
    explicit AnswerSheetView(QWidget* parent);
    ~AnswerSheetView() override;

    // The canvas calls these in this order: identity, participants, board, page and phase.
    void setIdentity(ASIdentity identity);
    ASIdentity getIdentity() const { return m_identity; }
    void setUserList(const QList<ASUser>& users);
    const QList<ASUser>& userList() const { return m_users; }
    void setBoardId(int id);
    // The answer board's courseware id, 16-bit sign-extended; -1 without a board.
    int getBoardId() const;
    void setPageAndAction(int page, ASAction action);
    int page() const { return m_page; }
    int myPage() const { return m_myPage; }
    ASAction action() const { return m_action; }
    bool isUsing() const { return m_action != ASIdle; }
    bool isPeeking() const { return m_action == ASPeek; }
    bool isChecking() const { return m_action == ASCheck; }

    // A local picture on the answer board: its item id, or -1 without a board.
    int addPicture(const QString& path);
    void updateLocalPicture(int id, const QString& path);
    // A smart-pen sample in the standard space; only the member who may write in this phase reaches the
    // board with it.
    void handlePenEvent(const PenEvent* event);
    // A change of the answer board from the room; none without a board.
    void handleBoardSyncEvent(BoardSyncType type, unsigned key, const BoardSyncEvent* record);

    AnswerSheetBoardView* boardView() const { return m_board; }
    AnswerSheetMainView* mainView() const;
    AnswerSheetNameView* nameView() const { return m_nameView; }
    AnswerSheetMaskView* maskView() const { return m_maskView; }

    // The last answer-board id the room has used (-1: none); the next sheet takes the one after it.
    static void setExistingBoardId(int id) { m_existingBoardId = id; }
    static int existingBoardId() { return m_existingBoardId; }

signals:
    void actionChanged();

public slots:
    void onUserChanged(int page);
    void onStartButtonClicked();
    void onCheckButtonClicked();
    void onCloseButtonClicked();
    void onFinishButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool mayWrite() const;
    void updateName(int page);

    static int m_existingBoardId;

    quint32 m_myUid = 0;
    int m_myPage = -1;
    int m_page = -1;
    ASAction m_action = ASIdle;
    ASIdentity m_identity = ASWatcher;
    QList<ASUser> m_users;
    AnswerSheetMaskView* m_maskView = nullptr;
    // A child of the top-level window, so it can float beside the sheet; it may go with the window first.
    QPointer<AnswerSheetMainView> m_mainView;
    AnswerSheetNameView* m_nameView = nullptr;
    AnswerSheetBoardView* m_board = nullptr;
};

}  // namespace Lyn
