// The canvas's class tools: the toolbar's and bottom bar's buttons and their places, the team contest,
// the answer sheet, the answer card, the praise ranking window and the usage events of game courseware.
#include <QPushButton>
#include <QStyle>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Gadget/PK/PKMainWidget.h"
#include "ClassroomWindow/Gadget/PK/PKStudentObject.h"
#include "ClassroomWindow/Gadget/PK/PKTeacherObject.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardAdmin.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardStudent.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetSync.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/AnswerCardSyncCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetActionCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetBoardCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetUserCmd.h"
#include "Common/SyncTypeConvert/BoardSyncEvent.h"
#include "Common/SyncTypeConvert/PKMetaSyncCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Statistic/Statistic.h"
#include "model/course/PCourseUserManager.h"
#include "PLogin/PLoginManager.h"
#include "model/user/PUserManager.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

namespace {
// Turns clicks on the bars and entries from the room into class tools on the canvas. Button ids
// are dispatched to drawing actions, gadgets or a tool's start method, while the Handle and handle
// methods bring the same tools up from synchronised records. Contest, answer sheet and answer card
// are each held in one member pointer, and a null pointer means the tool is not open. What a
// member gets depends on the role: the teacher's client starts a contest and writes or deletes the
// room's praise ranking entry. Contest, ranking and game event methods also turn away callers by
// class mode or role.
constexpr int kToastMs = 3000;
constexpr int kChatButton = 2;
constexpr int kUserListButton = 3;
constexpr int kChatLeftOffset = 235;
constexpr int kHandupBelowTabbar = 10;
constexpr int kMinPKStudents = 2;
constexpr int kMaxToolStudents = 100;
// The toolbar button carries one of these two object names, depending on whether a contest runs.
// The style sheet selects by them, so both must match its rules.
const char* const kPKButtonName = "ToolPKButton";
const char* const kPKEndButtonName = "ToolPKEndButton";

// Clears the record before the call and again on failure, so the caller gets an empty one instead
// of a half-filled one. The result must be checked before the identity is trusted.
bool readLocalMember(Parlo::UserInfo& info) {
    info = Parlo::UserInfo();
    Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    if (!zone || zone->get_local_user_info(info) != 0) {
        info = Parlo::UserInfo();
        return false;
    }
    return true;
}

// Names of a member of the room; false when the room does not know the uid.
bool roomNames(quint32 uid, QString& nick, QString& group) {
    // The two output strings are written on success alone, so a caller may put in its own fallback
    // afterwards.
    Parlo::UserInfo record;
    if (!ZoneFrameWrapper::GetInstance()->GetUserInfo(uid, record)) return false;
    nick = QString::fromStdString(record.nick_name);
    group = QString::fromStdString(record.group_name);
    return true;
}
}  // namespace

// --- The bars.

void CanvasView::onToolbarButtonClicked(int id) {
    // The drawing tools map onto the boards' actions.
    static const int kActions[] = {0, 1, 13, 11, 12, 2, 3};
    // The id is the index into kActions, so range and table must change together. Id 2, for
    // instance, gives action 13, and id 5 gives action 2.
    if (id >= 0 && id <= 6) {
        BoardViewManager::getInstance()->setAction(static_cast<BoardAction>(kActions[id]));
        return;
    }
    switch (id) {
        case 50:
        case 51:
        case 52:
            // Three ids take a screenshot; 51 is the one that passes true.
            StartScreenShot(id == 51);
            return;
        case 101: GadgetsManager::getInstance()->createGadget(static_cast<GadgetsId>(5)); return;
        case 102: GadgetsManager::getInstance()->createGadget(static_cast<GadgetsId>(2)); return;
        case 103: GadgetsManager::getInstance()->createGadget(static_cast<GadgetsId>(1)); return;
        case 104:
            // The card must have been made by initAnswerCard before; until then the button does
            // nothing.
            if (m_answerCard) m_answerCard->showAnswerCard();
            return;
        case 105: startAnswerSheet(); return;
        case 106: StartScreenShare(); return;
        case 107: doSaveDataRequested(); return;
        case 108: doLoadDataRequested(); return;
        case 502: showPraiseRankingWidget(); return;
        case 601: onPKButtonClicked(); return;
        case 700: doUndoRequested(true); return;
        case 701: doUndoRequested(false); return;
        default: return;  // 100 (the gadget box) and the rest open nothing here
    }
}

// Opens a sheet for 1 to 100 students; with none or with 101 a toast explains the refusal. The
// courseware type is looked at after the count has passed, and web, audio and video courseware
// rule the sheet out. While a sheet is open, another request is ignored silently.
void CanvasView::startAnswerSheet() {
    if (m_answerSheetView) return;
    const QList<ASUser> students = getStudentList();
    QString refusal;
    if (students.isEmpty()) {
        refusal = QStringLiteral("IDS_ANSWER_SHEET_LOWER_BOUND");
    } else if (students.size() > kMaxToolStudents) {
        refusal = QStringLiteral("IDS_ANSWER_SHEET_UPPER_BOUND");
    } else if (m_currDisplayWidget) {
        const CoursewareType type = m_currDisplayWidget->GetCoursewareInfo().type;
        if (type == CW_H5 || type == CW_AUDIO || type == CW_VIDEO) refusal = QStringLiteral("IDS_CURRENT_CW_CANNOT_USE_ANSWER_SHEET");
    }
    if (!refusal.isEmpty()) {
        showToast(Locale::GetInstance().GetStringFromID(refusal));
        return;
    }
    AnswerSheetView* sheet = createAnswerSheetView();
    sheet->setUserList(students);
    sheet->show();
    sheet->resize(size());
}

// Ids 2 and 3 toggle the chat and the user list; any other id is taken as raising the hand.
void CanvasView::onBottombarButtonClicked(int id) {
    if (id == kUserListButton) {
        createUserListView();
        RUV_LOG_INFO(QStringLiteral("user_list_view_=%1").arg(reinterpret_cast<quintptr>(user_list_view_), 0, 16));
        user_list_view_->setVisible(!user_list_view_->isVisible());
        return;
    }
    if (id == kChatButton) {
        if (!m_chatView) return;
        if (m_chatView->isVisible()) {
            m_chatView->hide();
            return;
        }
        if (m_bottombarView) {
            // Places the chat's bottom edge at the button's top, shifted left. With the button at
            // 1000, 700 and a chat 400 high, the chat goes to 765, 300. It is worked out at each
            // opening because the bar may have moved.
            const QPoint button = m_bottombarView->mapButtonPosition(kChatButton, nullptr);
            m_chatView->move(button.x() - kChatLeftOffset, button.y() - m_chatView->height());
        }
        m_chatView->show();
        m_chatView->setFocus(Qt::OtherFocusReason);
        return;
    }
    ZoneFrameWrapper::GetInstance()->SetHandup();
}

// The button says whether chat is forbidden and the room stores whether it is allowed, hence the
// negation.
void CanvasView::onChatProhibitButtonClicked(bool prohibit) { ZoneFrameWrapper::GetInstance()->SetRoomChatState(!prohibit); }

// Makes the dialog on the first call and returns at once afterwards, so the event filter is
// installed a single time. Teachers and admins get the operations enabled.
void CanvasView::createUserListView() {
    if (user_list_view_) return;
    user_list_view_ = new PUserListDialog(this);
    user_list_view_->installEventFilter(this);
    PUserManager* users = PUserManager::getInstance();
    user_list_view_->SetOperationEnabled(users->IsSelfTeacher() || users->IsSelfAdmin());
}

// Puts the bars back in place after a change of size or parent; each part is skipped if its widget
// does not exist. The toolbar sits at the right edge, centred in height: in a 1280 by 720 parent,
// a 60 by 400 toolbar lands at 1220, 160.
void CanvasView::UpdateToolbarStateByState() {
    if (m_toolbarView) {
        m_toolbarView->setDirection(true);
        const QWidget* parent = m_toolbarView->parentWidget();
        const QSize area = parent ? parent->size() : size();
        m_toolbarView->move(area.width() - m_toolbarView->width(), (area.height() - m_toolbarView->height()) / 2);
        m_toolbarView->adjust(true);
        m_toolbarView->raise();
    }
    if (m_handupView && m_tabbarView) {
        m_handupView->move((width() - m_handupView->width()) / 2, m_tabbarView->y() + m_tabbarView->height() + kHandupBelowTabbar);
    }
    if (m_bottombarView) {
        // The size must be settled before the move, because the corner position is computed from
        // the bar's width and height.
        m_bottombarView->adjustSize();
        const QWidget* parent = m_bottombarView->parentWidget();
        const QSize area = parent ? parent->size() : size();
        m_bottombarView->move(area.width() - m_bottombarView->width(), area.height() - m_bottombarView->height());
        m_bottombarView->raise();
    }
}

// --- The team contest.

void CanvasView::StartupPK() {
    // Starting is the teacher's part; other members get their contest object from HandlePKMetaData
    // or HandlePKUserInfoPackageData. The limits are inclusive, so 2 and 100 students pass while 1
    // and 101 are refused.
    if (!ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) return;
    const int students = getStudentList().size();
    QString refusal;
    if (students < kMinPKStudents) {
        refusal = QStringLiteral("IDS_PK_LOWER_BOUND");
    } else if (students > kMaxToolStudents) {
        refusal = QStringLiteral("IDS_PK_UPPER_BOUND");
    } else if (m_pkObject && !m_pkObject->isPKAvailable()) {
        // A class holds one contest: a finished one stays on the canvas and refuses the next.
        refusal = QStringLiteral("IDS_ONCE_PK_IN_CLASS");
    }
    if (!refusal.isEmpty()) {
        showTopToast(Locale::GetInstance().GetStringFromID(refusal));
        return;
    }
    if (!m_pkObject) createPKObject();
    m_pkObject->startupPK();
    setPKButtonState(true);
}

// One button starts and ends the contest. A finished contest also leads to StartupPK, which then
// shows the reason for refusing.
void CanvasView::onPKButtonClicked() {
    if (!m_pkObject || !m_pkObject->isPKAvailable()) {
        StartupPK();
        return;
    }
    ClosePK();
}

void CanvasView::ClosePK() {
    if (!m_pkObject) return;
    m_pkObject->closePK();
    // A contest that is still available after closing is deleted, and the null pointer lets
    // StartupPK make another. Otherwise the object stays, and it is what blocks the next one.
    if (m_pkObject->isPKAvailable()) {
        delete m_pkObject;
        m_pkObject = nullptr;
    }
    setPKButtonState(false);
}

// Callers test m_pkObject for null first, since the pointer is overwritten here without deleting
// what it held.
void CanvasView::createPKObject() {
    if (ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) {
        m_pkObject = new PKTeacherObject(this);
    } else {
        m_pkObject = new PKStudentObject(this);
    }
    // The object's own panel: an ended contest's panel may still be among the children, deleted later.
    if (PKMainWidget* panel = m_pkObject->panel()) {
        // A click or opening the panel brings it above the tab bar, and folding it in puts it
        // below. Qt drops these connections when the panel is deleted, so a new contest starts
        // with its own.
        connect(panel, &PKMainWidget::clicked, this, &CanvasView::setTabbarUnderPKWidget);
        connect(panel, &PKMainWidget::signalOnToggleOut, this, &CanvasView::setTabbarUnderPKWidget);
        connect(panel, &PKMainWidget::signalOnToggleIn, this, &CanvasView::setPKWidgetUnderTabbar);
        setTabbarUnderPKWidget();
    }
}

void CanvasView::setPKButtonState(bool running) {
    if (!m_toolbarView) return;
    // Asked for by id first, then under both names, because the last call may have left either of
    // them on the button.
    QPushButton* button = m_toolbarView->button(MainToolbarView::ToolPKButton);
    if (!button) button = m_toolbarView->findChild<QPushButton*>(QLatin1String(kPKButtonName));
    if (!button) button = m_toolbarView->findChild<QPushButton*>(QLatin1String(kPKEndButtonName));
    if (!button) return;
    button->setObjectName(QLatin1String(running ? kPKEndButtonName : kPKButtonName));
    button->setToolTip(Locale::Text(running ? "IDS_CLOSE_PK" : "IDS_START_UP_PK"));
    // The style sheet chooses the button's look by its object name.
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

// stackUnder orders siblings, so panel and tab bar need the same parent. Nothing happens once the
// contest is no longer available.
void CanvasView::setPKWidgetUnderTabbar() {
    if (!m_pkObject || !m_pkObject->isPKAvailable() || !m_tabbarView) return;
    if (PKMainWidget* panel = m_pkObject->panel()) panel->stackUnder(m_tabbarView);
}

void CanvasView::setTabbarUnderPKWidget() {
    if (!m_pkObject || !m_pkObject->isPKAvailable() || !m_tabbarView) return;
    if (PKMainWidget* panel = m_pkObject->panel()) m_tabbarView->stackUnder(panel);
}

void CanvasView::HandlePKMetaData(const std::shared_ptr<BaseCmd>& cmd) {
    if (m_classMode == ClassModeReplay) return;
    // The cast gives null for an empty pointer as well as for a record of another type, so one
    // test covers both.
    const auto* meta = dynamic_cast<const PKMetaSyncCmd*>(cmd.get());
    if (!meta) {
        RUV_LOG_WARNING(QStringLiteral("contest meta record unreadable, ignored"));
        return;
    }
    // The first record makes the object, which is how a contest appears for a member who did not
    // start it. The button changes if the contest is still available, so a record of a finished
    // one leaves it alone.
    if (!m_pkObject) createPKObject();
    m_pkObject->onMetaUpdated(*meta);
    if (m_pkObject->isPKAvailable()) setPKButtonState(true);
}

void CanvasView::HandlePKUserInfoPackageData(int group, const QByteArray& data) {
    if (m_classMode == ClassModeReplay) return;
    // A package may come before the contest's meta record, so this path has to be able to create
    // the object too.
    if (!m_pkObject) createPKObject();
    m_pkObject->onUserInfoPackageUpdated(group, data);
}

// --- The answer sheet.

AnswerSheetView* CanvasView::createAnswerSheetView() {
    if (m_answerSheetView) return m_answerSheetView;
    Parlo::UserInfo local;
    const bool known = readLocalMember(local);
    ASIdentity identity = ASWatcher;
    // A student counts as a participant if the uid is already in m_answerSheetUsers, and as a
    // watcher otherwise. The list therefore has to be filled before the sheet is created, since
    // the identity is set once here.
    if (known && local.identity == Parlo::ezone_teacher) {
        identity = ASTeacher;
    } else if (known && local.identity == Parlo::ezone_student) {
        for (const ASUser& user : qAsConst(m_answerSheetUsers)) {
            if (user.uid == local.uid) identity = ASStudent;
        }
    }
    m_answerSheetView = new AnswerSheetView(m_cwLayer);
    m_answerSheetView->setIdentity(identity);
    AnswerSheetView* sheet = m_answerSheetView;
    // The captured pointer is compared but not used, as the sheet is already being destroyed.
    // Clearing the users keeps them out of the next sheet, and the update brings the tab bar back
    // for those entitled to it.
    connect(sheet, &QObject::destroyed, this, [this, sheet] {
        // A later sheet may already have taken the place of this one.
        if (m_answerSheetView != sheet) return;
        m_answerSheetView = nullptr;
        m_answerSheetUsers.clear();
        updateForAnswerSheet();
    });
    connect(sheet, &AnswerSheetView::actionChanged, this, [this, sheet] {
        updateForAnswerSheet();
        if (sheet->getIdentity() == ASStudent && sheet->isChecking()) showToast(Locale::Text("IDS_ANSWER_SHEET_FINISH"));
    });
    return sheet;
}

// Follows a sheet entry by entry: user entries collect the participants, the board entry opens the
// sheet with that list, and the action entry sets page and state. Entries must come in that order,
// for the board entry decides who is a participant.
void CanvasView::handleAnswerSheetCommand(const std::shared_ptr<BaseCmd>& cmd) {
    if (!cmd) return;
    // The teacher's sheet wrote these entries itself: a room that hands them back must neither list a
    // participant twice nor take the sheet back to an older page.
    if (m_answerSheetView && m_answerSheetView->getIdentity() == ASTeacher &&
        (cmd->type != kSyncCmdAnswerSheetAction || m_answerSheetView->isUsing())) {
        // For a teacher with an open sheet, user and board entries are dropped at all times, and
        // action entries while the sheet is in use. An action still gets through to a sheet not
        // yet in use.
        return;
    }
    switch (cmd->type) {
        case kSyncCmdAnswerSheetUser: {
            const auto* user = dynamic_cast<const AnswerSheetUserCmd*>(cmd.get());
            if (!user) return;
            ASUser entry;
            entry.uid = user->id;
            entry.page = user->page;
            // The result is not needed: for a uid the room does not know, both names simply stay
            // empty.
            roomNames(user->id, entry.nickName, entry.groupName);
            m_answerSheetUsers.append(entry);
            return;
        }
        case kSyncCmdAnswerSheetBoard: {
            const auto* board = dynamic_cast<const AnswerSheetBoardCmd*>(cmd.get());
            if (!board) return;
            AnswerSheetView* sheet = createAnswerSheetView();
            sheet->show();
            sheet->resize(size());
            sheet->setUserList(m_answerSheetUsers);
            sheet->setBoardId(board->boardId);
            // A student's writing on the answer board needs object ids of its own.
            if (!ZoneFrameWrapper::GetInstance()->IsSelfTeacher() && !BoardGlobalData::getInstance()->isObjectIdBaseLimitValid()) {
                ZoneFrameWrapper::GetInstance()->RequestBoardObjectIdBlock();
            }
            return;
        }
        case kSyncCmdAnswerSheetAction: {
            const auto* action = dynamic_cast<const AnswerSheetActionCmd*>(cmd.get());
            // An action without an open sheet is dropped, as there is no page to set.
            if (action && m_answerSheetView) m_answerSheetView->setPageAndAction(action->page, static_cast<ASAction>(action->action));
            return;
        }
        default: return;
    }
}

// Rebuilds a running sheet from the entries found on joining. Without a board entry there is no
// sheet, and -1 is recorded as the existing board. With a board but no action, the id is kept and
// nothing is opened.
void CanvasView::handleAnswerSheetInitCommand(const QVector<std::shared_ptr<BaseCmd>>& users, const std::shared_ptr<BaseCmd>& board,
                                              const std::shared_ptr<BaseCmd>& action) {
    const auto* boardCmd = dynamic_cast<const AnswerSheetBoardCmd*>(board.get());
    if (!boardCmd) {
        AnswerSheetView::setExistingBoardId(-1);
        return;
    }
    AnswerSheetView::setExistingBoardId(boardCmd->boardId);
    const auto* actionCmd = dynamic_cast<const AnswerSheetActionCmd*>(action.get());
    if (!actionCmd) return;
    for (const std::shared_ptr<BaseCmd>& cmd : users) {
        const auto* user = dynamic_cast<const AnswerSheetUserCmd*>(cmd.get());
        if (!user) continue;
        ASUser entry;
        entry.uid = user->id;
        entry.page = user->page;
        if (!roomNames(user->id, entry.nickName, entry.groupName)) {
            // Gone from the room since the sheet began: the course roster still knows the name.
            if (const QSharedPointer<StudentInfo> student = PCourseUserManager::getInstance()->getStudentInfo(user->id)) {
                // Room first, then roster, then a question mark, so that a participant who has
                // left keeps a place in the list.
                entry.nickName = student->nick_name;
                entry.groupName = student->class_group_name;
            } else {
                entry.nickName = QStringLiteral("?");
            }
        }
        m_answerSheetUsers.append(entry);
    }
    // Created after the loop, because the identity is looked up in the list just filled.
    AnswerSheetView* sheet = createAnswerSheetView();
    sheet->show();
    sheet->resize(size());
    sheet->setUserList(m_answerSheetUsers);
    sheet->setBoardId(boardCmd->boardId);
    sheet->setPageAndAction(actionCmd->page, static_cast<ASAction>(actionCmd->action));
    // The kept board events are applied once the sheet has its board and page, in the order they
    // were stored. The list is emptied afterwards so that they are not drawn a second time.
    for (const std::shared_ptr<BaseCmd>& record : qAsConst(m_answerSheetBoardEvents)) {
        sheet->handleBoardSyncEvent(BoardSyncUpdate, 0, dynamic_cast<const BoardSyncEvent*>(record.get()));
    }
    m_answerSheetBoardEvents.clear();
}

// Called when the sheet's action changes and when it is destroyed. A student has the toolbar while
// peeking and not otherwise; the teacher keeps it, faded while peeking. The tab bar is hidden for
// everyone while a sheet is open, watchers included.
void CanvasView::updateForAnswerSheet() {
    if (m_answerSheetView) {
        const ASIdentity identity = m_answerSheetView->getIdentity();
        if (identity == ASStudent && m_toolbarView) {
            const bool peeking = m_answerSheetView->isPeeking();
            m_toolbarView->setVisible(peeking);
            if (peeking) {
                m_toolbarView->setOperationMode(MainToolbarView::ModeAnswerSheet);
            } else {
                m_toolbarView->reset();
            }
        } else if (identity == ASTeacher && m_toolbarView) {
            m_toolbarView->setFaded(m_answerSheetView->isPeeking());
        }
        if (m_tabbarView) m_tabbarView->hide();
        return;
    }
    if (m_tabbarView) {
        ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
        // With the sheet gone, the tab bar returns for the teacher and for a member who has been
        // authorised; for others it stays hidden.
        m_tabbarView->setVisible(bridge->IsSelfTeacher() || bridge->IsSelfAuthorized());
    }
}

void CanvasView::onAnswerSheetAuthorizationError() { showToast(Locale::Text("IDS_ANSWER_SHEET_AUTHORIZATION_ERROR")); }

// --- The answer card.

void CanvasView::initAnswerCard(const AnswerCardGadgetStatus& status) {
    // One card at a time: a further status does not touch the existing card. The local identity
    // picks the class, and if it cannot be read or is another role, no card is made and
    // OnSyncAnswerCard drops its commands.
    if (m_answerCard) return;
    Parlo::UserInfo local;
    if (!readLocalMember(local)) return;
    switch (local.identity) {
        case Parlo::ezone_student: m_answerCard = new AnswerCardStudent(this); break;
        case Parlo::ezone_admin: m_answerCard = new AnswerCardAdmin(this); break;
        case Parlo::ezone_teacher: m_answerCard = new AnswerCardTeacher(this); break;
        default: return;
    }
    m_answerCard->initStatus(status, this);
    AnswerCard* card = m_answerCard;
    // The pointer is reset if it still refers to this card, so a late signal from an old card
    // cannot clear a newer one.
    connect(card, &QObject::destroyed, this, [this, card] {
        if (m_answerCard == card) m_answerCard = nullptr;
    });
}

void CanvasView::OnSyncAnswerCard(const AnswerCardSyncCmd& cmd) {
    if (m_answerCard) m_answerCard->processSync(cmd);
}

// --- The praise ranking.

void CanvasView::openPraiseRankingWindow() {
    // The signals are connected where the widget is created, so showing it again does not make its
    // close handler run twice.
    if (!m_praiseRankingWidget) {
        m_praiseRankingWidget = new PraiseRankingWidget(this);
        connect(m_praiseRankingWidget, &MovableFramelessDlg::closed, this, &CanvasView::onPraiseRankingWidgetClosed);
        connect(m_praiseRankingWidget, &QObject::destroyed, this, &CanvasView::onPraiseRankingWidgetDestroyed);
    }
    m_praiseRankingWidget->show();
}

// The path for a click: besides opening the window, the teacher writes the room's entry, which
// opens it for the others through HandlePraiseRankingState. Other members open it for themselves
// alone.
void CanvasView::showPraiseRankingWidget() {
    if (m_classMode == ClassModeReplay) return;
    openPraiseRankingWindow();
    if (ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) {
        BaseCmd shown(kSyncCmdPraiseRanking);
        ZoneFrameWrapper::GetInstance()->KVSet(kPraiseRankingKey, &shown);
    }
}

void CanvasView::HandlePraiseRankingState() {
    // The room's entry only opens the window: writing it again from here would send two teachers'
    // clients the same entry back and forth for good.
    if (m_classMode == ClassModeReplay) return;
    openPraiseRankingWindow();
}

// The counterpart of showPraiseRankingWidget: the teacher's close removes the entry it wrote,
// while another member's close stays local.
void CanvasView::onPraiseRankingWidgetClosed() {
    // The other members' windows close when the deletion reaches them.
    if (ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) ZoneFrameWrapper::GetInstance()->KVDelete(kPraiseRankingKey);
}

void CanvasView::onPraiseRankingWidgetDestroyed() {}

// --- Game courseware.

void CanvasView::addGameEventData(int gameType, bool open) {
    // Usage is counted on the teacher's client alone, so a class with many students still posts
    // one event for each opening or closing.
    if (!PUserManager::getInstance()->IsSelfTeacher()) return;
    int id = 0;
    switch (gameType) {
        // Each game type has a pair of ids, the even one for opening and the next for closing:
        // type 3 gives 10028 when opened and 10029 when closed. An unknown type is logged and
        // posts nothing.
        case 1: id = open ? 10030 : 10031; break;
        case 2: id = open ? 10032 : 10033; break;
        case 3: id = open ? 10028 : 10029; break;
        default:
            RUV_LOG_INFO(QStringLiteral("error game type") + QStringLiteral(":") + QStringLiteral("gameType=%1").arg(gameType));
            return;
    }
    Statistic::EventData event;
    event.id = id;
    event.uid = PLoginManager::getInstance()->getInfo().uid;
    event.course_id = m_courseInfo.course_id;
    RUV_LOG_INFO(QStringLiteral("event_data.id=%1").arg(event.id) + QStringLiteral(",") +
                 QStringLiteral("event_data.uid=%1").arg(event.uid) + QStringLiteral(",") +
                 QStringLiteral("event_data.course_id=%1").arg(event.course_id));
    Statistic::GetInstance()->PostEvent(event);
}

}  // namespace Lyn
