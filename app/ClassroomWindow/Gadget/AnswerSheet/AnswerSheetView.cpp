/*
 * Runs an answer sheet from its setup to its removal. The teacher's button handlers first change
 * the local view and then write the same state to the room, while setPageAndAction() is the one
 * place that turns a page and phase into what is shown and who may write. The board's page signal
 * leads back to updateName(), which reads the phase and participants, so these must be stored
 * before the board turns. Widgets exist in steps: mask and tag at once, the panel for a teacher,
 * the board once there are participants.
 */
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"

#include <QResizeEvent>
#include <algorithm>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetBoardView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetMainView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetMaskView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetNameView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetSync.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

namespace {

constexpr int kFirstBoardId = 1000;
constexpr int kPanelRightInset = 132;

}  // namespace

// Shared by all sheets and kept when one is destroyed, so that the next sheet continues the
// numbering.
int AnswerSheetView::m_existingBoardId = -1;

AnswerSheetView::AnswerSheetView(QWidget* parent) : QWidget(parent), m_myUid(getMyUserId()) {
    setObjectName(QStringLiteral("AnswerSheetView"));
    // Siblings created later lie on top, so the mask is made first and ends up beneath the tag and
    // the board.
    m_maskView = new AnswerSheetMaskView(this);
    m_nameView = new AnswerSheetNameView(this);
    m_nameView->hide();
    // Until a phase starts the courseware under the sheet keeps the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The panel belongs to the window, not to this widget, and would otherwise outlive the sheet. The
// pointer is already null if the window has deleted it.
AnswerSheetView::~AnswerSheetView() {
    if (m_mainView) m_mainView->deleteLater();
}

// Only a teacher gets a panel, and only once: a repeated call stores the role and returns.
void AnswerSheetView::setIdentity(ASIdentity identity) {
    m_identity = identity;
    if (identity != ASTeacher || m_mainView) return;
    m_mainView = new AnswerSheetMainView(window());
    m_mainView->show();
    connect(m_mainView, &AnswerSheetMainView::userChanged, this, &AnswerSheetView::onUserChanged);
    connect(m_mainView, &AnswerSheetMainView::closeButtonClicked, this, &AnswerSheetView::onCloseButtonClicked);
    connect(m_mainView, &AnswerSheetMainView::startButtonClicked, this, &AnswerSheetView::onStartButtonClicked);
    connect(m_mainView, &AnswerSheetMainView::checkButtonClicked, this, &AnswerSheetView::onCheckButtonClicked);
    connect(m_mainView, &AnswerSheetMainView::finishButtonClicked, this, &AnswerSheetView::onFinishButtonClicked);
    // A resize event places the panel.
    const QSize current = size();
    // Resizing to the present size sends no event, hence the detour by one pixel.
    resize(current.width() - 1, current.height() - 1);
    resize(current);
}

void AnswerSheetView::setUserList(const QList<ASUser>& users) {
    m_users = users;
    // updateName() uses a page as an index into this list, so the order must follow the pages.
    std::stable_sort(m_users.begin(), m_users.end(), [](const ASUser& a, const ASUser& b) { return a.page < b.page; });
    // The role decides whether the own page is looked up, so setIdentity() has to come first. A
    // student missing from the list keeps the page at -1.
    if (m_identity == ASStudent) {
        for (const ASUser& user : qAsConst(m_users)) {
            if (user.uid == m_myUid) m_myPage = user.page;
        }
    }
    if (m_identity == ASTeacher && m_mainView) m_mainView->setUserList(users);
}

// Without participants there would be no pages, so no board is made; a board that already exists
// is kept with its id.
void AnswerSheetView::setBoardId(int id) {
    if (m_users.isEmpty() || m_board) return;
    m_board = new AnswerSheetBoardView(this);
    m_board->show();
    m_board->resize(size());
    // Board ids are courseware ids: 16 bits.
    m_board->setId(static_cast<short>(id));
    m_board->setPages(m_users.size());
    // The first label comes through this connection, when setPageAndAction() turns the board to
    // its page.
    connect(m_board, &AnswerSheetBoardView::pageChanged, this, &AnswerSheetView::updateName);
    // The board was created after the tag and would cover it.
    m_nameView->raise();
    RUV_LOG_INFO(QStringLiteral("answer sheet board id=%1,pages=%2").arg(getBoardId()).arg(m_users.size()));
}

AnswerSheetMainView* AnswerSheetView::mainView() const { return m_mainView.data(); }

int AnswerSheetView::getBoardId() const { return m_board ? static_cast<int>(m_board->getId()) : -1; }

// The phase is stored first because turning the board calls updateName(), which reads it.
// Listeners of actionChanged still see the previous page. Without a board only the values are kept
// and nothing is shown.
void AnswerSheetView::setPageAndAction(int page, ASAction action) {
    if (action != m_action) {
        m_action = action;
        emit actionChanged();
    }
    m_page = page;
    if (!m_board) return;
    if (action != ASIdle) {
        m_maskView->show();
        m_nameView->show();
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    // While the students write, each stays on the own page whatever the teacher looks at. With own
    // page 3 and shared page 0, a student's board shows 3 in ASPeek and 0 in ASCheck; m_page is 0
    // in both.
    const bool ownPage = m_identity == ASStudent && action == ASPeek;
    m_board->setPage(ownPage ? m_myPage : m_page);
    m_board->setAllOperable(mayWrite());
    if (m_mainView) {
        m_mainView->setPage(m_page);
        m_mainView->setAction(m_action);
    }
}

// The right to write changes hands with the phase: students in ASPeek, the teacher in ASCheck.
// Watchers never have it, and nobody does in ASIdle.
bool AnswerSheetView::mayWrite() const {
    return (m_identity == ASStudent && m_action == ASPeek) || (m_identity == ASTeacher && m_action == ASCheck);
}

void AnswerSheetView::updateName(int page) {
    if (m_identity == ASStudent && m_action == ASPeek) {
        m_nameView->setLabel(Locale::Text("IDS_ANSWER_SHEET_ANSWERING_TIP"));
        return;
    }
    // A page without a participant leaves the tag's text as it was.
    if (page < 0 || page >= m_users.size()) return;
    const ASUser& user = m_users.at(page);
    QString text = Locale::Text("IDS_ANSWER_SHEET_NAME_TIP");
    if (!user.nickName.isEmpty()) {
        // Nick name Ann in group A is shown as A-Ann in the brackets, without a group as Ann; an
        // empty nick name drops the brackets altogether.
        const QString who = user.groupName.isEmpty() ? user.nickName : user.groupName + QLatin1Char('-') + user.nickName;
        text += QStringLiteral("（%1）").arg(who);
    }
    m_nameView->setLabel(text);
}

int AnswerSheetView::addPicture(const QString& path) { return m_board ? m_board->addPicture(path) : -1; }

void AnswerSheetView::updateLocalPicture(int id, const QString& path) {
    if (m_board) m_board->updateLocalPicture(id, path);
}

void AnswerSheetView::handlePenEvent(const PenEvent* event) {
    if (!event || !m_board || !mayWrite()) return;
    // The sample arrives in the standard space and the board gets a converted copy on the stack,
    // valid only during the call.
    const PenEvent local = event->transformed(&TransformXFromStandardReal, &TransformYFromStandardReal);
    m_board->handlePenEvent(&local);
}

void AnswerSheetView::handleBoardSyncEvent(BoardSyncType type, unsigned key, const BoardSyncEvent* record) {
    if (m_board) m_board->handleBoardSyncEvent(type, key, record);
}

void AnswerSheetView::onUserChanged(int page) {
    // Before the start there is no shared page to change, and choosing the current page again
    // would only rewrite the same room entry.
    if (m_action == ASIdle || page == m_page) return;
    setPageAndAction(page, m_action);
    synchronizeAnswerSheetPageAndAction(page, m_action);
}

void AnswerSheetView::onStartButtonClicked() {
    // With no earlier board the id is 1000; after 1000 it is 1001.
    const int id = m_existingBoardId == -1 ? kFirstBoardId : m_existingBoardId + 1;
    m_existingBoardId = id;
    // The board must exist before the phase is set, or setPageAndAction() would return before
    // showing anything. The room is told last, once the local sheet stands.
    setBoardId(id);
    setPageAndAction(0, ASPeek);
    clearAuthorization();
    synchronizeAnswerSheetBasis(id, m_users);
    synchronizeAnswerSheetPageAndAction(m_page, ASPeek);
}

void AnswerSheetView::onCheckButtonClicked() {
    // The page is kept, so the students' boards move from their own pages to the one the teacher
    // has open.
    setPageAndAction(m_page, ASCheck);
    synchronizeAnswerSheetPageAndAction(m_page, ASCheck);
}

void AnswerSheetView::onCloseButtonClicked() {
    // An idle sheet has written nothing to the room, so there is nothing to withdraw. Otherwise
    // the participants' entries are deleted by page, the same keys they were written under.
    if (m_action != ASIdle) {
        ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
        for (const ASUser& user : qAsConst(m_users)) bridge->KVDelete(kAnswerSheetUserKeyBase | static_cast<quint32>(user.page));
        bridge->KVDelete(kAnswerSheetActionKey);
        bridge->SetRoomAnswerSheetFlag(false);
        // The board entry stays, so the room's next sheet takes a fresh board id.
        handleBoardSyncEvent(BoardSyncClear, 0, nullptr);
    }
    // This runs inside a signal of the panel, so the panel and the sheet may only be deleted
    // later, once control is back in the event loop.
    if (m_mainView) m_mainView->deleteLater();
    m_mainView = nullptr;
    deleteLater();
}

void AnswerSheetView::onFinishButtonClicked() { onCloseButtonClicked(); }

void AnswerSheetView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    m_nameView->move(11, 8);
    m_maskView->resize(size);
    if (m_mainView) {
        // The panel is placed in window coordinates, so the sheet's corner is mapped first. For a
        // sheet of 1200 by 800 at the window's origin and a panel of 200 by 300, it lands at x
        // 1200 - 200 - 132 = 868 and y (800 - 300) / 2 = 250. Each resize returns a dragged panel
        // to this place.
        const QPoint corner = mapTo(window(), QPoint(0, 0));
        m_mainView->move(corner.x() + size.width() - m_mainView->width() - kPanelRightInset,
                         corner.y() + (size.height() - m_mainView->height()) / 2);
    }
    if (m_board) m_board->resize(size);
}

void AnswerSheetView::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

}  // namespace Lyn
