// Room events of the canvas: the local member's set-up, members entering and leaving, rights, chat,
// hand-ups, likes, and the smart-pen samples turned into pen events.
#include <QApplication>
#include <QLabel>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "Common/Device/PenData.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/ChatEvent.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ToastWidget.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

namespace {
// Above this many students the room is too busy for a toast per member coming and going.
constexpr int kMaxStudentsForInOutToast = 30;
constexpr int kInOutToastMs = 3000;
constexpr int kInOutToastTop = 20;
// The bottom-bar button that the likes view is positioned against in onUserDataChanged.
constexpr int kChatButton = 2;

// The local member's record from the facade; false (and a zeroed record) when it cannot be read.
bool localMember(Parlo::UserInfo& info) {
    // Cleared up front so that a caller who ignores the result still reads zeros and not old data.
    info = Parlo::UserInfo();
    Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    if (!zone) return false;
    if (zone->get_local_user_info(info) != 0) {
        // A failed call may have filled part of the record, so it is cleared again.
        info = Parlo::UserInfo();
        return false;
    }
    return true;
}

bool meSharing() { return PCourseManager::getInstance()->isMeSharingScreen(); }
}  // namespace

// Sets up the canvas for the local member's role, then applies the rights in state_bits. Nothing
// is changed unless toolbar, bottom bar and chat view all exist.
void CanvasView::OnAddLocalUser(const Parlo::UserInfo& info) {
    if (!m_toolbarView || !m_bottombarView || !m_chatView) return;
    bool toolbarTeacher = false;
    bool chatTeacher = false;
    GadgetsIdentity gadget = GadgetsStudent;
    // One identity maps to different roles in different views. An admin counts as a teacher in the
    // chat, as an observer for the gadgets and as a non-teacher in the toolbar. Identities not
    // listed keep the student defaults.
    switch (info.identity) {
        case Parlo::ezone_observer: gadget = GadgetsObserver; break;
        case Parlo::ezone_teacher:
            toolbarTeacher = true;
            chatTeacher = true;
            gadget = GadgetsTeacher;
            break;
        case Parlo::ezone_admin:
            chatTeacher = true;
            gadget = GadgetsObserver;
            break;
        default: break;
    }
    m_toolbarView->setIdentity(toolbarTeacher);
    m_chatView->setIdentity(chatTeacher);
    GadgetsManager::getInstance()->setIdentity(gadget);
    m_bottombarView->setIdentity(static_cast<int>(info.identity));
    GadgetsManager::getInstance()->setContainer(this);
    // In full-screen mode the tab bar is left as it is. Otherwise an open answer sheet hides it,
    // and without one it is visible to the teacher and to an authorised member.
    if (m_fullScreenMode == 0 && m_tabbarView) {
        if (m_answerSheetView) {
            m_tabbarView->hide();
        } else {
            ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
            m_tabbarView->setVisible(bridge->IsSelfTeacher() || bridge->IsSelfAuthorized());
        }
    }
    if (m_classMode == ClassModeLive) m_bottombarView->show();
    // The bit grants the right to chat, so the prohibition is its inverse; OnUserChatStateChange
    // inverts its flag in the same way.
    m_chatView->setProhibit((info.state_bits & Parlo::UserStateChat) == 0);
    SetOperable(static_cast<int>(info.state_bits), info.identity == Parlo::ezone_teacher);
    UpdateToolbarStateByState();
}

void CanvasView::OnAddRemoteUser(const Parlo::UserInfo& info) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    if (!bridge->IsConcernedUid(info) || m_classMode != ClassModeLive) return;
    // The limit itself still toasts: with 30 students a message appears, with 31 it does not.
    if (bridge->GetStudentCount() > kMaxStudentsForInOutToast) return;
    ShowUserInOutMsg(Locale::Text("IDS_USER_ENTER_ROOM").arg(QString::fromStdString(info.nick_name)));
}

// Applies the same conditions as OnAddRemoteUser, with the student count read at the moment of
// leaving.
void CanvasView::OnRemoveRemoteUser(const Parlo::UserInfo& info) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    if (!bridge->IsConcernedUid(info) || m_classMode != ClassModeLive) return;
    if (bridge->GetStudentCount() > kMaxStudentsForInOutToast) return;
    ShowUserInOutMsg(Locale::Text("IDS_USER_LEAVE_ROOM").arg(QString::fromStdString(info.nick_name)));
}

void CanvasView::ShowUserInOutMsg(const QString& text) {
    // Before the room's courseware state is in, a join would toast every member already there.
    if (!m_initSyncDone) return;
    QWidget* parent = this;
    // While the local member shares the screen, the toast goes onto the sharing window if that is
    // visible, and otherwise onto the canvas.
    if (meSharing() && sharingWindow() && sharingWindow()->isVisible()) parent = sharingWindow();
    auto* toast = new ToastWidget(parent, text, kInOutToastMs, true);
    // Nick names are the members' own text: never markup.
    toast->label()->setTextFormat(Qt::PlainText);
    // Centred horizontally: a toast 200 wide on a parent 800 wide starts at x = 300.
    toast->move((parent->width() - toast->width()) / 2, kInOutToastTop);
    toast->show();
}

void CanvasView::OnUserMicStateChange(uint uid, bool on) {
    // Changes that arrive while the view is hidden are dropped here, not queued.
    if (!m_handupView || !m_handupView->isVisible()) return;
    m_handupView->OnUserMicStateChange(uid, on);
}

void CanvasView::OnUserStageStateChange(uint uid, bool on) {
    if (!m_handupView || !m_handupView->isVisible()) return;
    m_handupView->OnUserStageStateChange(uid, on);
}

void CanvasView::OnUserAuthStateChange(uint uid, bool on) {
    Parlo::UserInfo local;
    // The result is ignored so that the log line is written either way. A failed read leaves uid
    // 0, which does not match a change for a non-zero uid.
    localMember(local);
    const QStringList parts{QStringLiteral("uid=%1").arg(uid), QStringLiteral("set=%1").arg(on),
                            QStringLiteral("local_user_info.uid=%1").arg(local.uid)};
    RUV_LOG_INFO(parts.join(QLatin1Char(',')));
    // The rights are recomputed from the whole record and not from the flag, so the record must
    // already hold the new bits when this runs.
    if (local.uid == uid) SetOperable(static_cast<int>(local.state_bits), local.identity == Parlo::ezone_teacher);
}

// The flag is unused: as with authorisation, SetOperable gets the full state bits, because pen and
// authorisation rights are evaluated together there.
void CanvasView::OnUserPenStateChange(uint uid, bool on) {
    Q_UNUSED(on);
    Parlo::UserInfo local;
    if (!localMember(local) || local.uid != uid) return;
    SetOperable(static_cast<int>(local.state_bits), local.identity == Parlo::ezone_teacher);
}

void CanvasView::OnUserChatStateChange(uint uid, bool on) {
    Parlo::UserInfo local;
    if (!localMember(local) || local.uid != uid || !m_chatView) return;
    // Here the flag itself decides, not the state bits of the record that was read.
    m_chatView->setProhibit(!on);
}

// Turns a JSON payload into a chat line. Unreadable text is logged and dropped, and a readable
// command of another type is ignored without a log entry.
void CanvasView::OnChatMessage(uint sender_id, uint receiver_id, uchar pri, const QByteArray& text, uint sender_gid) {
    Q_UNUSED(receiver_id);
    Q_UNUSED(pri);
    const std::shared_ptr<BaseCmd> cmd = ConvertJsonToSyncCmd(text);
    if (!cmd) {
        RUV_LOG_CRITICAL(QStringLiteral("parse chat json msg failed: ") + QString::fromUtf8(text));
        return;
    }
    // This check is what permits the static_cast on the next line.
    if (cmd->type != kSyncCmdChat) return;
    const auto* chat = static_cast<const ChatEvent*>(cmd.get());
    // The session names the sender; the payload's uid is the peer's own claim and is not shown.
    if (chat->uid != sender_id) {
        // A mismatch is logged but the message is still shown, under the session's sender id.
        RUV_LOG_WARNING(QStringLiteral("chat payload uid=%1 differs from sender=%2").arg(chat->uid).arg(sender_id));
    }
    if (m_chatView) {
        // The unread count grows just while the chat is hidden.
        if (m_chatView->isHidden() && m_bottombarView) m_bottombarView->increaseChatCount();
        // The message is a fixed-size buffer that may lack a terminating zero when full, so the
        // length is capped at the size of the buffer.
        const int length = static_cast<int>(qstrnlen(chat->msg, ChatEvent::kMsgBytes));
        m_chatView->insertMessage(static_cast<int>(sender_id), QString::fromUtf8(chat->msg, length), sender_gid);
    }
    // Notified even when there is no chat view; it is told that a message came, not what it says.
    if (m_screenShareSelectWnd) m_screenShareSelectWnd->OnChatMessage();
}

void CanvasView::OnUserHandup(uint uid) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    if (!bridge->IsSelfTeacher()) return;
    Parlo::UserInfo record;
    // Past this check the record is filled and the view exists, which the rest of the method
    // relies on.
    if (!bridge->GetUserInfo(uid, record) || !m_handupView) {
        RUV_LOG_INFO(QStringLiteral("hand-up of unknown member uid=%1 ignored").arg(uid));
        return;
    }
    m_handupView->onUserHandup(record);
    // Moved before it is shown, so it does not first appear in its old place. During a share this
    // happens on each hand-up, even if the view is already visible.
    if (meSharing()) MoveHandUpViewToScreenShare();
    if (!m_handupView->isVisible()) {
        m_handupView->raise();
        m_handupView->show();
    }
}

// Handles two kinds of change: praise, which adds a tip to the likes view, and the local member
// losing authorisation, which ends a running screen share.
void CanvasView::onUserDataChanged(uint32_t uid, PUser::ChangeTypes type, const QVariant& value) {
    Q_UNUSED(value);
    PUserManager* users = PUserManager::getInstance();
    if (type.testFlag(PUser::ChangePraised)) {
        // Teacher and admin see the tip for each praised member. Others see it for a known member
        // who is not on stage and, in a group class, belongs to their own group.
        if (!users->IsSelfTeacher() && !users->IsSelfAdmin()) {
            const QSharedPointer<PUser> user = users->getUser(uid);
            if (!user || user->IsOnStage()) return;
            if (PCourseManager::getInstance()->isGroup() && !users->IsInMyGroup(static_cast<int>(uid))) return;
        }
        // Created at the first praise and owned by the top-level window. Showing and hiding it
        // once makes Qt polish and size the widget before a tip is added.
        if (!m_giveLikesView) {
            m_giveLikesView = new PGiveLikesView(window());
            m_giveLikesView->show();
            m_giveLikesView->hide();
        }
        m_giveLikesView->addGiveLikeTipWidget(uid);
        // Placed after the tip is in and before the view is shown: on the shared screen during a
        // share, otherwise at the chat button.
        if (meSharing()) {
            MoveGiveLikesViewToScreenShare();
        } else if (m_bottombarView) {
            m_giveLikesView->adjustPos(m_bottombarView->mapButtonPosition(kChatButton, nullptr));
        }
        m_giveLikesView->show();
        return;
    }
    if (type.testFlag(PUser::ChangeAuth) && users->getLocalUser() && uid == users->getLocalUser()->uid()) {
        const QSharedPointer<PUser> user = users->getUser(uid);
        // Gaining authorisation, or losing it without a running share, needs no action here.
        if (user && !user->IsAuthorized() && meSharing()) {
            RUV_LOG_INFO(QStringLiteral("screen share stopped: authorisation lost"));
            if (m_screenShareSelectWnd) {
                m_screenShareSelectWnd->StopScreenShare();
            } else {
                // No window to close (it never opened): publishing and the flag end here.
                StopScreenShare();
                PCourseManager::getInstance()->setMeSharingScreen(false);
            }
        }
    }
}

// A sample passes if the member has pen rights or an answer sheet is open, since the sheet takes
// pen input without the general right.
void CanvasView::OnPenData(const PenData& sample) {
    if (!m_penOperable && !m_answerSheetView) return;
    // A pen moving over paper while the class is in the background must not draw.
    if (!QApplication::activeWindow()) return;
    // The lowest bit alone tells writing from hovering: 3 means writing, 2 means hovering.
    const PenEvent::PenAction action = (sample.touching & 1) ? PenEvent::PenWriting : PenEvent::PenHovering;
    // The event must be on the heap, because postEvent takes ownership and Qt deletes it after
    // delivery. Posting returns at once, and events of equal priority arrive in the order they
    // were posted, so down, samples and up stay in sequence.
    QCoreApplication::postEvent(this, new PenEvent(action, QPointF(sample.from.x, sample.from.y),
                                                   QPointF(sample.to.x, sample.to.y),
                                                   static_cast<int>(sample.pressure), sample.width));
}

void CanvasView::OnPenDown() {
    if (!m_penOperable && !m_answerSheetView) return;
    // Touching down carries no position, so both points are zero; coordinates come with the
    // samples.
    QCoreApplication::postEvent(this, new PenEvent(PenEvent::PenDown, QPointF(0, 0), QPointF(0, 0)));
}

// There is no active-window check as in OnPenData, so a stroke begun while the class was in front
// still gets its end after the window loses focus.
void CanvasView::OnPenUp() {
    if (!m_penOperable && !m_answerSheetView) return;
    QCoreApplication::postEvent(this, new PenEvent(PenEvent::PenUp, QPointF(0, 0), QPointF(0, 0)));
}

}  // namespace Lyn
