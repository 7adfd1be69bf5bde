// The participant tiles lying on the canvas: the set, the layout the teacher's client publishes under
// one key-value entry, and how a received layout is applied.
#include <QtMath>

#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/UserCameraStateCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Statistic/Statistic.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {
constexpr int kTileBackEvent = 10009;
}  // namespace

// Takes a tile over onto the canvas at its default big size. bSync marks a placement that comes
// from a received layout, which must not be published again.
void CanvasView::reservePeerView(PeerView* view, bool bSync) {
    if (!view) return;
    const quint32 uid = view->GetUserState().uid;
    RUV_LOG_INFO(QStringLiteral("bSync=%1,peerView->GetUserState().uid=%2").arg(bSync).arg(uid));
    view->setParentToWidget(this);
    // While a layout is being applied the microphone state comes from that layout and is left
    // alone. Otherwise the flag for a tile that fell because of sharing is consumed once, in place
    // of setting the stage microphone state.
    if (!m_applyingCameraSync) {
        if (view->isFallForSharingDone()) {
            view->setFallForSharingDone(false);
        } else {
            view->setStageMicState();
        }
    }
    const QSize big = PeerView::realPeerViewBigSizeForCanvas();
    // The maximum goes first, because Qt clamps resize() to the current maximum size.
    view->setMaximumSize(big);
    view->resize(big);
    // Entered before the publishing at the end, so the layout sent already contains this tile.
    m_peerViewSet.insert(uid, view);
    // One connection of each kind, however often the tile is reserved again.
    const auto unique = static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection);
    connect(view, &PeerView::removed, this, &CanvasView::onPeerViewRemoved, unique);
    connect(view, &PeerView::signal_raiseDone, this, &CanvasView::OnPeerViewRaiseDone, unique);
    connect(view, &PeerView::signal_restorePos, this, &CanvasView::OnPeerViewRestorePos, unique);
    connect(view, &MoveableWidget::moved, this, &CanvasView::onPeerViewMoved, unique);
    connect(view, &ScalableWidget::geometryChanged, this, &CanvasView::onPeerViewMoved, unique);
    if (!bSync) sendPeerViewKeySet(true);
}

// Moves a tile to a received position. Reserving comes first because it resets the tile to the
// default size, which the move then overrides. The microphone state is read before the move and
// put back after it; 0 means there is nothing to put back.
void CanvasView::onPeerViewDirectMove(PeerView* view, const QRect& rect) {
    if (!view) return;
    reservePeerView(view, true);
    const uint32_t micState = view->getLastMicState();
    view->moveToSyncGeometry(rect);
    if (micState != 0) view->setLastMicState(micState);
}

// Publishes the layout; on a client that is not the teacher's this is a no-op. With no tiles left
// the entry is deleted, and the remembered layout goes with it so that onNewPeerViewAdded does not
// replay it.
void CanvasView::sendPeerViewKeySet(bool withMicState) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    if (!bridge->IsSelfTeacher()) return;
    if (m_peerViewSet.isEmpty()) {
        bridge->KVDelete(kCameraSyncKey);
        m_lastCameraStateCmd.reset();
        return;
    }
    auto cmd = std::make_shared<UserCameraStateCmd>(makeCamreStateCmd(withMicState));
    bridge->KVSet(kCameraSyncKey, cmd.get());
    // Remembered on the sending side too, so that a tile created later can be put in its place.
    m_lastCameraStateCmd = std::move(cmd);
}

// Positions and sizes are converted from this canvas to reference units, because each client's
// canvas may have a different size; syncRectFor converts them back.
UserCameraStateCmd CanvasView::makeCamreStateCmd(bool withMicState) const {
    UserCameraStateCmd cmd;
    cmd.to_uid = 0;
    cmd.ver = 1;
    // QMap iterates in ascending key order, key 0 (the teacher's default tile) first.
    for (auto it = m_peerViewSet.constBegin(); it != m_peerViewSet.constEnd(); ++it) {
        const PeerView* view = it.value();
        if (!view) continue;
        UserCameraStateItem item;
        // The uid is read from the tile and not from the map key, which may still be 0 for the
        // teacher's default tile.
        item.uid = view->GetUserState().uid;
        item.x = TransformXToStandard(view->pos().x());
        item.y = TransformYToStandard(view->pos().y());
        item.index = view->positionInCameraView();
        // 0 tells the receiver to keep the microphone state it has, so a plain move does not
        // change it.
        item.state = withMicState ? static_cast<qint32>(view->getLastMicState()) : 0;
        const QSize standard = PeerView::transToStandardSize(view->size());
        item.width = standard.width();
        item.height = standard.height();
        cmd.data.append(item);
    }
    return cmd;
}

void CanvasView::raisePeerViews() {
    // Raised in ascending key order, so where tiles overlap the one with the highest uid ends on
    // top.
    for (PeerView* view : qAsConst(m_peerViewSet)) {
        if (view) view->raise();
    }
}

void CanvasView::ensurePeerViewSyncDependCanvas(PeerView* view) {
    // Positions are relative to the parent widget, so a tile lying directly on the class window is
    // put back on the canvas before its position is published. If the canvas is itself the window
    // there is nothing to do.
    if (view && view->parentWidget() == window() && window() != this) view->setParentToWidget(this);
}

void CanvasView::onPeerViewMoved() {
    // sender() is valid just while the slot runs from a signal. A direct call skips this step and
    // merely publishes.
    if (auto* view = qobject_cast<PeerView*>(sender())) ensurePeerViewSyncDependCanvas(view);
    sendPeerViewKeySet(false);
}

// Gives a tile back to the camera strip. It leaves the set first, so the layout published below no
// longer lists it.
void CanvasView::removePeerView(PeerView* view) {
    if (!view) return;
    const quint32 uid = view->GetUserState().uid;
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(uid));
    int removed = m_peerViewSet.remove(uid);
    // The teacher's tile may still be stored under key 0 if onRealTeacherAdded has not moved it to
    // the real uid.
    if (removed == 0 && view->isTeacher()) removed = m_peerViewSet.remove(0);
    disconnect(view, &PeerView::removed, this, &CanvasView::onPeerViewRemoved);
    disconnect(view, &PeerView::signal_raiseDone, this, &CanvasView::OnPeerViewRaiseDone);
    disconnect(view, &PeerView::signal_restorePos, this, &CanvasView::OnPeerViewRestorePos);
    disconnect(view, &MoveableWidget::moved, this, &CanvasView::onPeerViewMoved);
    disconnect(view, &ScalableWidget::geometryChanged, this, &CanvasView::onPeerViewMoved);
    sendPeerViewKeySet(false);
    // Last, after the disconnects, so that signals caused by the mode change no longer reach these
    // slots.
    view->SetMode(PeerView::CameraViewMode);
}

void CanvasView::onPeerViewRemoved() {
    if (auto* view = qobject_cast<PeerView*>(sender())) removePeerView(view);
}

namespace {
// Reports a tile's return with two people in it: uid is the owner of the tile, param1 the local
// user. The last field tells a raise ("1") from a restored position ("2").
void postTileBack(const PeerView* view, const char* how) {
    Statistic::EventData event;
    event.id = kTileBackEvent;
    event.uid = view->GetUserState().uid;
    event.param1 = QString::number(PLoginManager::getInstance()->getInfo().uid);
    event.param2 = QString::fromLatin1(how);
    Statistic::GetInstance()->PostEvent(event);
}
}  // namespace

void CanvasView::OnPeerViewRaiseDone(PeerView* view) {
    if (!view) return;
    removePeerView(view);
    postTileBack(view, "1");
}

void CanvasView::OnPeerViewRestorePos(PeerView* view) {
    if (!view) return;
    removePeerView(view);
    postTileBack(view, "2");
}

// Converts a published tile into a rectangle on this canvas: cap the size, scale it, fit it into
// the canvas, then clamp the position.
QRect CanvasView::syncRectFor(const UserCameraStateItem& item) const {
    // A layout from the room is outside input: the tile stays within the canvas whatever it says, and
    // no size is large enough to overflow the scaling (wider than a few canvases is the whole canvas).
    constexpr qint32 kMaxReferenceSide = 4 * PeerView::kStandardCanvasWidth;
    QSize size = PeerView::adjustPeerViewSizeForCanvas(
        QSize(qMin(item.width, kMaxReferenceSide), qMin(item.height, kMaxReferenceSide)));
    // A canvas without a size yet counts as one pixel, which keeps the bounds below in order.
    const int w = qMax(1, width());
    const int h = qMax(1, height());
    // Keeps the proportions: 1600x900 on an 800x600 canvas becomes 800x450. After this the size
    // fits, so neither upper bound below is negative.
    if (size.width() > w || size.height() > h) size = size.scaled(w, h, Qt::KeepAspectRatio);
    const double left = std::ceil(TransformXFromStandardReal(item.x));
    const double top = std::ceil(TransformYFromStandardReal(item.y));
    // Clamped as a double before the cast, because converting a double beyond the range of int is
    // undefined. With a canvas 800 wide and a tile 200 wide, 900 becomes 600 and -50 becomes 0.
    const int x = static_cast<int>(qBound(0.0, left, static_cast<double>(w - size.width())));
    const int y = static_cast<int>(qBound(0.0, top, static_cast<double>(h - size.height())));
    return QRect(QPoint(x, y), size);
}

// Makes the canvas match a received layout: listed tiles are moved or fetched from the strip,
// unlisted ones go back. With tiles 5 and 7 here and a layout of 7 and 9, tile 7 moves, 9 is
// fetched and 5 returns.
void CanvasView::HandlePeerViewSyncCmd(std::shared_ptr<UserCameraStateCmd> cmd) {
    if (!cmd) {
        RUV_LOG_WARNING(QStringLiteral("camera cmd unreadable: ignored"));
        return;
    }
    if (PCourseManager::getInstance()->isSharingScreen()) {
        RUV_LOG_INFO(QStringLiteral("is sharing screen,ignore camera cmd"));
        // Applied once the share ends, so the tiles do not stay out of step until the next move.
        m_pendingCameraStateCmd = std::move(cmd);
        return;
    }
    // This layout is newer than one still waiting, which must not be applied over it later.
    m_pendingCameraStateCmd.reset();
    // Read by reservePeerView, which is re-entered through signal_directMove in the loop below.
    m_applyingCameraSync = true;
    // Works on a copy: fetched tiles are inserted into m_peerViewSet during the loop, and what
    // remains in the copy afterwards is what the layout no longer contains.
    QMap<quint32, PeerView*> unmatched = m_peerViewSet;
    for (const UserCameraStateItem& item : qAsConst(cmd->data)) {
        const QRect rect = syncRectFor(item);
        if (PeerView* view = unmatched.value(item.uid)) {
            view->moveToSyncGeometry(rect);
            if (item.state != 0) view->setLastMicState(static_cast<uint32_t>(item.state));
            unmatched.remove(item.uid);
            continue;
        }
        PeerView* view = PeerViewManager::GetInstance()->peerViewForUid(item.uid);
        // The member may have no tile yet. onNewPeerViewAdded places it later from the layout
        // stored at the end.
        if (!view) continue;
        if (item.state != 0) view->setLastMicState(static_cast<uint32_t>(item.state));
        // Reaches onPeerViewDirectMove before the emit returns (strip, then class window, direct).
        if (view->GetMode() == PeerView::CameraViewMode) emit view->signal_directMove(view, rect);
    }
    for (PeerView* view : qAsConst(unmatched)) {
        if (view) view->raiseToCameraView();
    }
    // Stored last because tiles returned above can lead to sendPeerViewKeySet, which on the
    // teacher's client overwrites or clears this field.
    m_lastCameraStateCmd = std::move(cmd);
    m_applyingCameraSync = false;
}

void CanvasView::applyPendingCameraStateCmd() {
    if (!m_pendingCameraStateCmd || PCourseManager::getInstance()->isSharingScreen()) return;
    // Taken out of the member before the call, since HandlePeerViewSyncCmd resets that member and
    // would store the command again if a share were running.
    std::shared_ptr<UserCameraStateCmd> cmd = std::move(m_pendingCameraStateCmd);
    m_pendingCameraStateCmd.reset();
    RUV_LOG_INFO(QStringLiteral("apply the camera cmd received while sharing"));
    HandlePeerViewSyncCmd(std::move(cmd));
}

void CanvasView::raiseAllPeerView() {
    // A snapshot of guarded pointers: returning one tile can alter the set through removePeerView,
    // and a tile destroyed meanwhile reads as null.
    QList<QPointer<PeerView>> tiles;
    for (PeerView* view : qAsConst(m_peerViewSet)) tiles.append(view);
    for (const QPointer<PeerView>& view : qAsConst(tiles)) {
        if (view) view->raiseToCameraView();
    }
    // Cleared after the loop, because returning tiles may publish and store a layout again.
    // Without this a later tile would be placed by the old one.
    m_lastCameraStateCmd.reset();
    m_pendingCameraStateCmd.reset();
    m_peerViewSet.clear();
}

// Moves the default tile from key 0 to the teacher's real uid, so that a layout naming that uid
// finds it. The tile itself is not touched and nothing is published.
void CanvasView::onRealTeacherAdded(uint32_t uid) {
    RUV_LOG_DEBUG(QStringLiteral("CanvasView::onRealTeacherAdded uid :%1").arg(uid));
    if (!m_peerViewSet.contains(0)) return;
    PeerView* view = m_peerViewSet.take(0);
    m_peerViewSet.insert(uid, view);
}

void CanvasView::onNewPeerViewAdded(uint32_t uid, PeerView* view) {
    RUV_LOG_DEBUG(QStringLiteral("CanvasView::onNewPeerViewAdded uid :%1").arg(uid));
    if (!view || !m_lastCameraStateCmd) return;
    // This copy keeps the layout alive during the loop, as the signal may reach code that replaces
    // m_lastCameraStateCmd.
    const std::shared_ptr<UserCameraStateCmd> cmd = m_lastCameraStateCmd;
    for (const UserCameraStateItem& item : qAsConst(cmd->data)) {
        // A tile already on the canvas has its place and is not moved again.
        if (item.uid != uid || view->GetMode() == PeerView::CanvasMode) continue;
        emit view->signal_directMove(view, syncRectFor(item));
    }
}

}  // namespace Lyn
