/*
 * Binds a tile to its member and carries the member's changes to the icons, the overlays and the
 * function bar. initPUser or setTeacherPUser stores the member, creates the bar for a local
 * teacher or admin, and connects sigDataChanged; from then on slotUserDataChanged dispatches by
 * change flag. m_frameSink->onStage is kept in step along the way, because the media thread reads
 * it. Child widgets are held in QPointers and tested before use, as they may be absent.
 */
#include "Common/Camera/PeerView.h"

#include <QFrame>
#include <QLabel>

#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Camera/PeerFunctionView.h"
#include "Common/Camera/PeerIconView.h"
#include "Common/Camera/Praise/PeerPraiseView.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/VideoDisplayOpenGLWidget.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"

namespace Lyn {

Parlo::UserInfo PeerView::GetUserState() const { return m_pUser ? m_pUser->getInfo() : Parlo::UserInfo(); }

void PeerView::connectUser() {
    // The stored handle is needed because callers have already replaced m_pUser, so the former
    // member can no longer be reached through it. Without this, changes of both members would
    // arrive here.
    if (m_userConnection) disconnect(m_userConnection);
    if (!m_pUser) return;
    // The signal tells only of later changes, so the present stage state is copied once by hand.
    m_frameSink->onStage.store(m_pUser->IsOnStage());
    m_userConnection = connect(m_pUser.data(), &PUser::sigDataChanged, this, &PeerView::slotUserDataChanged);
}

void PeerView::initPUser(QSharedPointer<PUser> user) {
    if (!user) return;
    m_pUser = user;
    setInRoomState(UserIn);
    PUserManager* users = PUserManager::getInstance();
    // The member must be stored first: createFunctionView reads its identity and initFunctionView
    // its uid.
    if (users->IsSelfTeacher() || users->IsSelfAdmin()) createFunctionView();
    connectUser();
}

void PeerView::setTeacherPUser(QSharedPointer<PUser> user) {
    if (user) {
        m_pUser = user;
        setInRoomState(UserIn);
        if (m_teacherLeave) m_teacherLeave->hide();
        if (m_defaultAvatar) m_defaultAvatar->show();
        PUserManager* users = PUserManager::getInstance();
        if (users->IsSelfTeacher() || users->IsSelfAdmin()) createFunctionView();
        connectUser();
    } else {
        // With no teacher, a placeholder member keeps m_pUser non-null for the code that reads it.
        // The stage flag goes off, so that a late frame does not bring up a picture.
        Parlo::UserInfo placeholder;
        placeholder.identity = 9;
        m_pUser = QSharedPointer<PUser>(new PUser(placeholder, nullptr));
        m_frameSink->onStage.store(false);
    }
    adjustControlsState();
}

void PeerView::createFunctionView() {
    // A tile can be given a member more than once; the former bar is sent away so that only one
    // stays attached.
    if (m_functionView) m_functionView->destroyLater();
    m_functionView = new PeerFunctionView(static_cast<int>(m_pUser->getInfo().identity), this, window());
    m_functionView->setVertical(m_direction == 1);
    m_functionView->setClock(m_clock);
    m_functionView->hide();
    // The bar is also handed the window, so its end is tied to the tile's own destruction
    // explicitly.
    connect(this, &QObject::destroyed, m_functionView.data(), &PeerFunctionView::destroyLater);
    initFunctionView();
}

void PeerView::slotUserDataChanged(uint32_t uid, PUser::ChangeTypes types, QVariant value) {
    Q_UNUSED(value);
    // The value argument is unused: the handlers below read the current state from m_pUser, so the
    // flags only say what to refresh.
    if (!m_pUser || uid != m_pUser->uid()) return;
    // Leaving takes precedence: if visibility and microphone change together and the member is now
    // invisible, only the leave is handled and the microphone flag is skipped. A member who became
    // visible goes on through the other flags.
    if (types.testFlag(PUser::ChangeVisible) && !m_pUser->isVisible()) {
        // Off the stage, a frame on its way shows no picture on the tile that is going.
        m_frameSink->onStage.store(m_pUser->IsOnStage());
        // A canvas tile goes at once; a strip tile stays on screen for its fades and the strip removes it.
        if (mode_ == CanvasMode) hide();
        emit signalPeerLeaved(this);
        return;
    }
    if (types.testFlag(PUser::ChangeStage)) OnUserStageStateChange(m_pUser->IsOnStage());
    if (types.testFlag(PUser::ChangeMic)) OnUserMicStateChange(m_pUser->IsMicOpen());
    if (types.testFlag(PUser::ChangeAuth)) {
        if (m_authorizeIcon) m_authorizeIcon->setVisible(m_pUser->IsAuthorized());
        if (m_functionView) m_functionView->setAuthorizeAllButtonState(m_pUser->IsAuthorized());
    }
    if (types.testFlag(PUser::ChangePen)) {
        if (m_penIcon) m_penIcon->setVisible(m_pUser->IsPenAuthorized());
        adjustControlsState();
        if (m_functionView) m_functionView->setAuthorizePenButtonState(m_pUser->IsPenAuthorized());
    }
    if (types.testFlag(PUser::ChangeAFK)) OnUserAFKStateChanged();
    if (types.testFlag(PUser::ChangeDevAuth)) OnUserDeviceAuthStateChanged();
    if (types.testFlag(PUser::ChangePraiseCount) || types.testFlag(PUser::ChangePraised)) {
        // The total can change between zero and non-zero during a class, so the button's
        // visibility is worked out again with each praise change.
        if (m_functionView) {
            m_functionView->setFunctionButtonVisible(PeerFunctionView::GivePraisingButton,
                                                     PUserManager::getInstance()->getPraiseTotalCount() != 0);
        }
        SetPraiseCount(m_pUser->getPraiseCount());
        if (types.testFlag(PUser::ChangePraised) && m_praiseView) m_praiseView->setPraised();
    }
    if (types.testFlag(PUser::ChangeHead) || types.testFlag(PUser::ChangeGroupStage)) {
        // Without screen sharing the icon is left as it is, neither shown nor hidden.
        if (PCourseManager::getInstance()->isSharingScreen()) setBigHeadIconVisible(m_pUser->IsBigHead());
    }
}

void PeerView::OnUserStageStateChange(bool on) {
    // Set before the display is hidden, so that a frame arriving meanwhile already finds the
    // member off stage. Going on stage does not show the display here; the first frame does that.
    m_frameSink->onStage.store(on);
    if (m_functionView) m_functionView->setStageButtonState(on);
    if (!on) {
        setDisplayVisible(false);
        if (m_defaultAvatar) m_defaultAvatar->show();
    }
    if (m_teacherLeave) m_teacherLeave->hide();
}

void PeerView::OnUserMicStateChange(bool open) {
    if (m_micOnIcon) m_micOnIcon->setVisible(open);
    if (m_micOffIcon) m_micOffIcon->setVisible(!open);
    if (m_audioLevel) m_audioLevel->setVisible(open);
    if (m_functionView) m_functionView->setMicrophoneButtonState(open);
}

void PeerView::OnUserLeave() {
    // m_pUser is kept, so the tile still knows whose it is. The leave picture is for a teacher's
    // tile; any other tile is left with neither camera picture nor avatar.
    setInRoomState(UserOut);
    resetControlsState();
    setDisplayVisible(false);
    if (m_defaultAvatar) m_defaultAvatar->hide();
    if (m_pUser && m_pUser->IsTeacher()) {
        if (m_teacherLeave) m_teacherLeave->show();
        if (m_functionView) m_functionView->hide();
    }
}

void PeerView::SetAudioLevel(int level) {
    if (m_audioLevel) m_audioLevel->SetValue(level);
}

void PeerView::SetPraiseCount(int count) {
    if (!m_pUser) return;
    RUV_LOG_DEBUG(QStringLiteral("m_pUser->getInfo().uid=%1,count=%2").arg(m_pUser->uid()).arg(count));
    // A teacher's tile shows no praise count, so the call ends here after logging.
    if (m_pUser->IsTeacher()) return;
    if (m_praiseView) m_praiseView->setPraiseCount(count);
}

void PeerView::setPKGroupIcon(int group) {
    if (!m_pkGroupIcon) return;
    // A negative group means none. Group 0 gets the red icon and any other value the blue one, so
    // 1 and 2 look the same.
    if (group < 0) {
        m_pkGroupIcon->hide();
        return;
    }
    m_pkGroupIcon->show();
    m_pkGroupIcon->updateName(group == 0 ? QStringLiteral("PeerViewPKRedIcon") : QStringLiteral("PeerViewPKBlueIcon"));
}

void PeerView::setBigHeadIconVisible(bool visible) {
    if (m_bigHeadIcon) m_bigHeadIcon->setVisible(visible);
}

void PeerView::CloseFunctionView() {
    if (m_functionView) m_functionView->close();
}

}  // namespace Lyn
