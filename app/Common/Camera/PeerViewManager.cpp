/*
 * Keeps a table from member uid to tile and uses it to route room events, audio levels and layout
 * changes to the right tile. The teacher's entry lives under key 0 until the real teacher arrives,
 * then moves to that member's uid, and back when the teacher leaves. A fall asked for a member
 * without a live tile is remembered in m_pendingFall and carried out once that tile's appear
 * animation ends. Entries can outlive their tiles, so the weak pointer is tested before a tile is
 * used.
 */
#include "Common/Camera/PeerViewManager.h"

#include <QTimer>

#include "Common/Camera/PeerView.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/HttpUiHooks.h"
#include "model/course/PCourseManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

namespace Lyn {

PeerViewManager* PeerViewManager::m_instance = nullptr;

PeerViewManager* PeerViewManager::GetInstance() {
    // Built on first use, and built anew after Destroy, so a pointer kept across Destroy dangles
    // while a new call gets an empty manager.
    if (!m_instance) m_instance = new PeerViewManager();
    return m_instance;
}

void PeerViewManager::Destroy() {
    delete m_instance;
    m_instance = nullptr;
}

PeerViewManager::PeerViewManager() {
    connect(ZoneFrameWrapper::GetInstance(), &ZoneFrameWrapper::signal_on_user_handup, this,
            &PeerViewManager::OnUserHandup);
    // The timer is a child of this object, so Qt deletes it and the destructor only has to stop
    // it.
    m_volumeTimer = new QTimer(this);
    m_volumeTimer->setInterval(kVolumePollMs);
    connect(m_volumeTimer, &QTimer::timeout, this, &PeerViewManager::onVolumeTimer);
    m_volumeTimer->start();
}

PeerViewManager::~PeerViewManager() {
    m_peerViews.clear();
    m_volumeTimer->stop();
    m_pendingFall.clear();
}

void PeerViewManager::setVolumePollInterval(int ms) { m_volumeTimer->start(ms); }

// A uid with no entry and an entry whose tile has died both come out as nullptr, because value()
// yields a null QPointer for an unknown key.
PeerView* PeerViewManager::liveTile(uint32_t uid) const { return m_peerViews.value(uid).data(); }

// Before the real teacher is added, the teacher's tile is stored under 0, so a lookup by the
// host's uid falls back to that entry. With host_uid 42 and only the default entry stored, 42
// finds the tile and 43 gives nullptr.
PeerView* PeerViewManager::peerViewForUid(uint32_t uid) const {
    if (PeerView* view = liveTile(uid)) return view;
    QWidget* classroom = HttpUiHooks::currentClassroom();
    if (!classroom || !HttpUiHooks::classroomGetCourseInfo) return nullptr;
    CourseInfo info;
    HttpUiHooks::classroomGetCourseInfo(classroom, info);
    if (uid != info.host_uid) return nullptr;
    return liveTile(DefaultTeacherId());
}

void PeerViewManager::AddPeerView(uint32_t uid, PeerView* view) {
    if (!view) return;
    if (!m_peerViews.contains(uid)) {
        m_peerViews.insert(uid, view);
        ++m_nextPosition;
    }
    // Connected before startAppear so the end of the animation cannot be missed. The unique
    // connection keeps onPeerViewAppeared from running twice for a tile that is added again.
    connect(view, &PeerView::signal_appearAnimationFinsihed, this, &PeerViewManager::onPeerViewAppeared,
            Qt::UniqueConnection);
    view->startAppear();
}

void PeerViewManager::RemovePeerView(uint32_t uid) {
    const auto it = m_peerViews.find(uid);
    if (it == m_peerViews.end()) return;
    // The weak pointer is copied first because erase invalidates the iterator. The entry goes
    // before the tile starts closing, so lookups no longer return a tile on its way out.
    const QPointer<PeerView> view = it.value();
    m_peerViews.erase(it);
    if (!view) return;
    if (view->GetMode() == PeerView::CanvasMode) {
        view->destroySelf();
    } else {
        view->startHide();
    }
}

// Unlike AddPeerView, this replaces an entry already stored under uid, and it neither starts the
// appear animation nor connects its signal.
void PeerViewManager::insertViewAndUpdateIndex(uint32_t uid, PeerView* view) {
    m_peerViews.insert(uid, view);
    ++m_nextPosition;
}

void PeerViewManager::addDefaultTeacherPeerView(PeerView* view) {
    if (m_peerViews.contains(DefaultTeacherId())) return;
    m_peerViews.insert(DefaultTeacherId(), view);
    ++m_nextPosition;
}

// Moves the default entry to the teacher's uid: with uid 42, {0: tile} becomes {42: tile}. Without
// a default entry nothing changes and no signal is sent. If the tile has died, the entry still
// moves and the signal still goes out, but the result is nullptr.
PeerView* PeerViewManager::addRealTeacherPeerView(QSharedPointer<PUser> teacher) {
    if (!teacher || !m_peerViews.contains(DefaultTeacherId())) return nullptr;
    const QPointer<PeerView> view = m_peerViews.value(DefaultTeacherId());
    const uint32_t uid = teacher->getInfo().uid;
    if (view) view->setTeacherPUser(teacher);
    m_peerViews.insert(uid, view);
    m_peerViews.remove(DefaultTeacherId());
    emit realTeacherAdded(uid);
    return view.data();
}

void PeerViewManager::removeRealTeacherPeerView(uint32_t uid) {
    if (!m_peerViews.contains(uid)) return;
    const QPointer<PeerView> view = m_peerViews.value(uid);
    m_peerViews.insert(DefaultTeacherId(), view);
    if (view) view->setTeacherPUser(QSharedPointer<PUser>());
    // When uid is 0 the entry was just stored under that same key, and removing it would lose the
    // tile.
    if (uid != DefaultTeacherId()) m_peerViews.remove(uid);
    if (view) view->OnUserLeave();
}

void PeerViewManager::noticeAllDirectionChanged(int direction, int bound) {
    for (const auto& view : m_peerViews) {
        if (view) view->onDirectionChanged(direction, bound);
    }
}

QVector<PeerView*> PeerViewManager::allOutsidePeerView() const {
    QVector<PeerView*> out;
    for (const auto& view : m_peerViews) {
        if (view && view->GetMode() == PeerView::CanvasMode) out << view.data();
    }
    return out;
}

void PeerViewManager::setPeerViewPKGroup(uint32_t uid, int group) {
    // Key 0 stands for the default teacher, not a member, and negative groups are refused here
    // because clearAllPKGroupInfo uses -1 to reset the icon.
    if (uid == 0 || group < 0) {
        RUV_LOG_INFO(QStringLiteral("PeerViewManager::setPeerViewPKGroup wrong group"));
        return;
    }
    if (PeerView* view = liveTile(uid)) view->setPKGroupIcon(group);
}

void PeerViewManager::clearAllPKGroupInfo() {
    for (const auto& view : m_peerViews) {
        if (view) view->setPKGroupIcon(-1);
    }
}

void PeerViewManager::makePeerViewFall(uint32_t uid) {
    // Putting someone on the canvas is the teacher's call; the room checks it again.
    const auto local = PUserManager::getInstance()->getLocalUser();
    if (!local || !local->IsTeacher()) {
        RUV_LOG_INFO(QStringLiteral("makePeerViewFall refused: the local member is not the teacher, uid=%1")
                         .arg(RuvDebugString(uid)));
        return;
    }
    if (PeerView* view = liveTile(uid)) {
        if (PCourseManager::getInstance()->isSharingScreen()) {
            view->setBigHeadIconVisible(true);
            PStageManager::getInstance()->setUserHeadState(uid, true);
            PUserManager::getInstance()->setUserMicState(uid, true);
        } else {
            view->fall();
        }
        return;
    }
    // Recorded before the room is asked, so a tile that appears as a result already finds its uid
    // pending.
    m_pendingFall.insert(uid);
    if (!PStageManager::getInstance()->setUserHeadState(uid, true)) {
        RUV_LOG_INFO(QStringLiteral("PStageManager::getInstance()->setUserHeadState failed"));
    }
}

void PeerViewManager::OnUserHandup(uint32_t uid) {
    if (PeerView* view = liveTile(uid)) view->OnUserHandup();
}

void PeerViewManager::onPeerViewAppeared() {
    // One slot serves the tiles connected in AddPeerView, so the sender tells which one finished.
    // A direct call has no sender and does nothing.
    auto* view = qobject_cast<PeerView*>(sender());
    if (!view) return;
    const uint32_t uid = view->GetUserState().uid;
    if (!m_pendingFall.contains(uid)) {
        emit newPeerViewAdded(uid, view);
        return;
    }
    if (!PCourseManager::getInstance()->isSharingScreen()) {
        // Taken off the list before the fall, so the same request is not carried out again at a
        // later appearance. While the screen is shared the uid stays pending and only the head
        // state is requested.
        m_pendingFall.remove(uid);
        view->fall();
    } else {
        PStageManager::getInstance()->setUserHeadState(uid, true);
    }
}

void PeerViewManager::onVolumeTimer() {
    Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    if (!zone) return;
    Parlo::UserInfo local;
    // Without the local record nobody's key is the local one: the seat under 0 must not show our input.
    const bool haveLocal = zone->get_local_user_info(local) == 0;
    for (auto it = m_peerViews.cbegin(); it != m_peerViews.cend(); ++it) {
        const int level =
            haveLocal && it.key() == local.uid ? zone->get_in_audio_level() : zone->get_out_audio_level(it.key());
        if (it.value()) it.value()->SetAudioLevel(static_cast<quint16>(level));
    }
}

}  // namespace Lyn
