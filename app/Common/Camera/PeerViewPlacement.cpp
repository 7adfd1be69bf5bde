/*
 * Moves a tile between the camera strip and the canvas, and keeps its mode, canvas cell, size
 * limits, camera resolution and microphone in step. A fall, whether from a call, a double click or
 * a drag, first needs the big head granted through askBigHead, then enters canvas mode and claims
 * a cell from the shared PeerViewArea. The way back returns the cell and restores the microphone
 * state saved on entry. The rest carries a tile's position across parent changes, canvas resizes
 * and synchronised geometry.
 */
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QMovie>
#include <QTimer>
#include <QMouseEvent>
#include <QtMath>

#include "Common/Camera/PeerView.h"
#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Camera/PeerIconView.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourseManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"
#include "parlo/IZoneFrame.h"
#include "parlo/Rect.h"

namespace Lyn {

namespace {
const char kHeadFailed[] = "PStageManager::getInstance()->setUserHeadState failed";

bool selfTeacher() { return PUserManager::getInstance()->IsSelfTeacher(); }
bool sharing() { return PCourseManager::getInstance()->isSharingScreen(); }
// Multiples of four stay as they are and other positive values go up to the next one: 136 stays
// 136, 133 becomes 33 * 4 + 4 = 136.
int roundUpTo4(int v) { return v % 4 == 0 ? v : (v / 4) * 4 + 4; }
}  // namespace

bool PeerView::animating() const { return m_animation && m_animation->aniStarted(); }

// Changes the mode and what follows from it, but claims no cell and starts no animation; callers
// do that afterwards. The result is false without a user or when the big head is refused.
bool PeerView::SetMode(Mode mode) {
    if (!m_pUser) return false;
    const uint uid = m_pUser->uid();
    if (mode == CanvasMode) {
        // Refused: the tile stays where it was, in its old mode.
        if (!askBigHead()) return false;
        enterCanvasMode();
        return true;
    }
    mode_ = CameraViewMode;
    // A tile in the strip holds no canvas cell.
    returnAreaPosition();
    const QSize normal = realPeerViewNormalSize(window());
    setMaximumSize(normal);
    adjustNameTextWidth(normal.width());
    changeResolutionRatio(normal);
    // Only the teacher's client clears the head state, and not while m_raiseForSharing is set, so
    // a raise made for screen sharing leaves the room's state alone.
    if (selfTeacher() && !m_raiseForSharing) PStageManager::getInstance()->setUserHeadState(uid, false);
    applyMovable();
    return true;
}

// Does not ask the room for anything, so the caller must already have the big head granted.
void PeerView::enterCanvasMode() {
    mode_ = CanvasMode;
    const QSize big = realPeerViewBigSizeForCanvas();
    setMaximumSize(big);
    adjustNameTextWidth(big.width());
    changeResolutionRatio(big);
    // Saved so setMicStateToLast can put the microphone back on the way to the strip; 0 counts as
    // nothing saved.
    last_user_state_ = m_pUser ? m_pUser->getInfo().state_bits : 0;
    applyMovable();
}

void PeerView::takeAreaPosition() {
    // The old cell goes back first, so a tile never holds two.
    returnAreaPosition();
    m_areaPosition = PeerViewArea::getInstance()->nextPosition();
    if (!m_areaPosition) RUV_LOG_INFO(QStringLiteral("no free canvas cell: the tile lies on the top-left one"));
}

void PeerView::returnAreaPosition() {
    if (!m_areaPosition) return;
    // Copied and cleared before the cell is handed back, so a repeated call finds nothing to
    // return and the area does not get the same cell twice.
    const PeerViewArea::PeerViewAreaPosition held = *m_areaPosition;
    m_areaPosition.reset();
    PeerViewArea::getInstance()->addPosition(held);
}

// Only the teacher's client sends a request, and only for a member who does not have the big head
// yet. In the other cases with a user the answer is yes without asking.
bool PeerView::askBigHead() {
    if (!m_pUser) return false;
    if (!selfTeacher() || m_pUser->IsBigHead()) return true;
    const bool ok = PStageManager::getInstance()->setUserHeadState(m_pUser->uid(), true);
    if (!ok) RUV_LOG_INFO(QStringLiteral("\"%1\"=%2").arg(QString::fromLatin1(kHeadFailed), QString::fromLatin1(kHeadFailed)));
    return ok;
}

bool PeerView::canBigHead() { return askBigHead(); }

// With no canvas width to scale by, a 180x135 tile gives 180x136.
QSize PeerView::captureSizeFor(const QSize& tileSize) {
    const QSize standard = transToStandardSize(tileSize);
    return QSize(roundUpTo4(standard.width()), roundUpTo4(standard.height()));
}

void PeerView::changeResolutionRatio(const QSize& size) {
    if (size.width() < 0 || size.height() < 0 || !m_pUser) return;
    // The resolution belongs to the local camera, so only the local member's own tile may change
    // it.
    if (m_pUser->uid() != PLoginManager::getInstance()->getInfo().uid) return;
    const QSize capture = captureSizeFor(size);
    qDebug() << "change ratio:" << capture;
    Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    if (!zone) return;
    Parlo::Rect rect;
    rect.width = capture.width();
    rect.height = capture.height();
    zone->change_camera_recorder_res(rect);
}

void PeerView::onScaled() { changeResolutionRatio(size()); }

// The room is asked for the big head once per fall: here, or by the drag's first move (onMoveOut).
void PeerView::fall() {
    if (!getMoveableState() || !m_animation || animating() || mode_ != CameraViewMode) return;
    if (canBigHead()) {
        // Sent before the mode changes, so directly connected listeners still see the tile in
        // strip mode.
        emit signal_dragged(this);
        fallIntoNextCell();
    }
}

// Unlike fall, this neither checks that the tile may be moved nor emits signal_dragged. A tile
// already on the canvas skips the request and is turned away in fallIntoNextCell.
void PeerView::fallInAreaPosition() {
    if (mode_ != CanvasMode && !askBigHead()) return;
    fallIntoNextCell();
}

void PeerView::fallIntoNextCell() {
    RUV_LOG_INFO(QStringLiteral("this->mode_=%1").arg(RuvDebugString(int(mode_))));
    if (mode_ == CanvasMode) {
        RUV_LOG_INFO(QStringLiteral("UnReachable"));
        return;
    }
    enterCanvasMode();
    // The cell must be claimed before the animation starts, since its target point is computed
    // from areaPosition().
    takeAreaPosition();
    if (m_animation) {
        m_animation->startFallAni(
            QRect(PeerViewArea::getInstance()->pointForPosition(areaPosition()), realPeerViewBigSizeForCanvas()));
    }
}

void PeerView::onFallAniFinished() {
    move(getPosInBoundRect());
    emit signal_fallDone(this);
}

// Clamps the tile into its bound: at x 600, a 320 px wide tile in an 800 px bound moves to 480. A
// tile larger than the bound goes to 0, because qMax keeps the upper limit from turning negative.
// A bound without width leaves the position alone.
QPoint PeerView::getPosInBoundRect() const {
    const QRect bound = BoundRect();
    if (bound.width() <= 0) return pos();
    const int x = qBound(0, pos().x(), qMax(0, bound.width() - width()));
    const int y = qBound(0, pos().y(), qMax(0, bound.height() - height()));
    return QPoint(x, y);
}

void PeerView::raiseToCameraView() {
    if (!m_pUser) return;
    RUV_LOG_INFO(QStringLiteral("m_pUser->getInfo().uid=%1").arg(RuvDebugString(m_pUser->uid())));
    // While the screen is shared the tile is not animated from here; only the member's head state
    // is dropped, and only if it is set.
    if (sharing()) {
        QSharedPointer<PUser> user = PUserManager::getInstance()->getUser(m_pUser->uid());
        if (user && user->IsBigHead()) PStageManager::getInstance()->setUserHeadState(user->uid(), false);
        return;
    }
    raiseToCameraViewImp();
}

// Leaves mode_ at CanvasMode; the change to strip mode is made by SetMode. signal_readyForRaise
// comes before the animation, so a listener can still supply the target through setRaiseEndRect.
void PeerView::raiseToCameraViewImp() {
    if (mode_ != CanvasMode) return;
    CloseFunctionView();
    emit signal_readyForRaise(this);
    returnAreaPosition();
    setMicStateToLast();
    if (!m_animation) return;
    m_animation->stopAll();
    m_animation->startRaiseAni();
}

void PeerView::setRaiseEndRect(const QRect& rect) {
    if (m_animation) m_animation->setRaiseEndRect(rect);
}

void PeerView::setMicStateToLast() {
    if (!m_pUser) return;
    // The lowest bit of the saved state is the microphone: 5 turns it on, 4 turns it off, and 0
    // means nothing was saved, so the microphone is left as it is.
    if (getMoveableState() && last_user_state_ != 0) {
        PUserManager::getInstance()->setUserMicState(m_pUser->uid(), (last_user_state_ & 1u) != 0);
        return;
    }
    RUV_LOG_INFO(QStringLiteral("getMoveableState()=%1,last_user_state_=%2")
                     .arg(RuvDebugString(getMoveableState()), RuvDebugString(last_user_state_)));
}

void PeerView::setStageMicState() {
    if (m_pUser && getMoveableState()) PUserManager::getInstance()->setUserMicState(m_pUser->uid(), true);
}

void PeerView::addPositon() { returnAreaPosition(); }

void PeerView::onCrossUpBound() { setParentToTopLevel(); }

void PeerView::onMoveOut() {
    if (mode_ == CanvasMode || !m_pUser) return;
    // The drag asked for the big head at its first move (its answer let it move): it is not asked again.
    if (m_dragAllowed) {
        enterCanvasMode();
    } else if (!SetMode(CanvasMode)) {
        return;
    }
    takeAreaPosition();
    // The tile grows to canvas size where the drag has brought it, not at the cell it has just
    // claimed.
    if (m_animation) m_animation->startFallAni(QRect(pos(), realPeerViewBigSizeForCanvas()));
}

void PeerView::onMoveIn() {
    if (!m_pUser || !m_pUser->isVisible()) return;
    SetMode(CameraViewMode);
    // Runs after SetMode, which leaves last_user_state_ untouched, so the value saved on entering
    // the canvas is still there.
    setMicStateToLast();
    OnUserMicStateChange(m_pUser->IsMicOpen());
    emit signal_restorePos(this);
}

void PeerView::setParentToTopLevel() {
    QWidget* parent = parentWidget();
    if (!parent) {
        RUV_LOG_WARNING(QStringLiteral("\"PeerView parent is null\"=%1").arg(QStringLiteral("PeerView parent is null")));
        return;
    }
    QWidget* top = parent->window();
    // Mapped before setParent, because pos() is relative to the parent and would mean another
    // place afterwards. Qt hides a widget when its parent changes, hence the show() below.
    const QPoint at = parent->mapTo(top, pos());
    setParent(top);
    move(at);
    show();
    if (QWidget* classroom = HttpUiHooks::currentClassroom()) {
        SetEventedBound(HttpUiHooks::cameraViewSize(classroom).height() + HttpUiHooks::titleBarSize(classroom).height());
    }
    SetBoundRect(QRect(0, 0, top->width(), top->height()));
    Adjust();
}

void PeerView::setParentToWidget(QWidget* w) {
    if (!parentWidget() || !w) return;
    QWidget* top = window();
    QPoint at(0, 0);
    // Coordinates can be mapped only when w lies in the tile's current window; otherwise the tile
    // starts at the top-left corner of w. The result is then clamped: with w 640 px wide and a 320
    // px tile, x 500 becomes 320.
    if (top->isAncestorOf(w)) at = w->mapFrom(top, mapTo(top, QPoint(0, 0)));
    setParent(w);
    at.setX(qBound(0, at.x(), qMax(0, w->width() - width())));
    at.setY(qBound(0, at.y(), qMax(0, w->height() - height())));
    move(at);
    show();
    SetBoundRect(QRect(0, 0, w->width(), w->height()));
    RUV_LOG_INFO(QStringLiteral("w->objectName()=%1,w->rect().width()=%2,w->rect().height()=%3")
                     .arg(RuvDebugString(w->objectName()), RuvDebugString(w->rect().width()),
                          RuvDebugString(w->rect().height())));
    SetEventedBound(height() / 2);
    Adjust();
}

void PeerView::Adjust() {
    // The function view is a child of the window, not of the tile, so it has to follow when the
    // tile ends up in another window.
    if (m_functionView && m_functionView->parentWidget() != window()) m_functionView->setParent(window());
}

void PeerView::moveToSyncGeometry(const QRect& rect) {
    if (geometry() == rect) return;
    if (mode_ == CanvasMode) {
        // A tile already on the canvas changes the camera resolution only when its size differs; a
        // plain move leaves the camera alone.
        if (rect.size() != size()) changeResolutionRatio(rect.size());
    } else {
        if (!SetMode(CanvasMode)) return;
        resize(realPeerViewBigSizeForCanvas());
        takeAreaPosition();
    }
    if (rect.width() > width() && rect.height() > height()) setMaximumSize(rect.size());
    if (!m_animation) return;
    // A fall or raise still running would compete with this move for the tile's geometry.
    m_animation->stopAll();
    m_animation->startMoveAni(rect);
}

void PeerView::onCanvasRectChanged(const QRect& rect) { SetBoundRect(rect); }

void PeerView::adjustCanvasSize(const QSize& now, const QSize& before) {
    if (width() < 0 || height() < 0 || now.width() < 0 || now.height() < 0 || before.width() < 0 ||
        before.height() < 0)
        return;
    // Nothing to scale from before the canvas had a size.
    if (before.width() == 0) return;
    // Multiplied before dividing to keep precision: a 320 px tile on a canvas going from 1200 to
    // 900 becomes 240x180. The height follows from the new width, so the 4:3 shape holds however
    // the canvas height changes.
    const int w = width() * now.width() / before.width();
    const QSize target(w, w * 3 / 4);
    setMaximumSize(target);
    resize(target);
}

void PeerView::adjustCanvasPosition(const QSize& now, const QSize& before) {
    if (mode_ != CanvasMode || now.width() < 0 || now.height() < 0 || before.width() <= 0 || before.height() <= 0)
        return;
    // The axes are scaled separately, so the tile keeps its relative place: x 100 on a canvas
    // going from 1200 to 900 becomes 75.
    const int x = qRound(double(pos().x()) * now.width() / before.width());
    const int y = qRound(double(pos().y()) * now.height() / before.height());
    move(x, y);
}

void PeerView::onDirectionChanged(int direction, int bound) {
    if (direction == m_direction) return;
    m_direction = direction;
    if (direction == 0) {
        SetEventMode(EventsOn);
        if (m_functionView) m_functionView->setVertical(false);
        // In direction 0 the vertical bound check holds only for strip tiles, while direction 1
        // applies it in both modes.
        setYBoundCheckEnabled(mode_ == CameraViewMode);
    } else if (direction == 1) {
        SetEventMode(EventsOff);
        if (m_functionView) m_functionView->setVertical(true);
        setYBoundCheckEnabled(true);
    } else {
        setYBoundCheckEnabled(mode_ == CameraViewMode);
    }
    SetEventedBound(bound);
    applyMovable();
}

void PeerView::mousePressEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    // Forgets the previous drag's answer, so the first move of this one asks again.
    m_dragAsked = false;
    m_dragAllowed = false;
    if (getMoveableState()) raise();
    MoveableWidget::mousePressEvent(event);
}

void PeerView::mouseReleaseEvent(QMouseEvent* event) {
    m_dragAsked = false;
    ScalableWidget::mouseReleaseEvent(event);
}

void PeerView::mouseMoveEvent(QMouseEvent* event) {
    if (!getMoveableState() || animating() || !(event->buttons() & Qt::LeftButton)) return;
    // Moves arrive in a stream, so the room is asked at the first one and the answer is reused for
    // the rest of the drag. After a refusal the later moves only stop the animation.
    if (!m_dragAsked) {
        m_dragAsked = true;
        m_dragAllowed = canBigHead();
    }
    if (m_dragAllowed) {
        emit signal_dragged(this);
        CloseFunctionView();
        ScalableWidget::mouseMoveEvent(event);
    } else if (m_animation) {
        m_animation->stopAll();
    }
}

void PeerView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    if (getMoveableState() && !animating()) {
        if (mode_ == CameraViewMode) {
            if (!canBigHead()) return;
            emit signal_dragged(this);
            fallIntoNextCell();
        } else {
            raiseToCameraView();
        }
    }
    QWidget::mouseDoubleClickEvent(event);
}

void PeerView::onMouseHoverMove(QMouseEvent* event) {
    // The resize cursor goes first; the move cursor would otherwise hide that the edge can be
    // dragged.
    if (isShouldShowSizeCursor()) {
        ScalableWidget::onMouseHoverMove(event);
        return;
    }
    setCursor(getMoveableState() ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

bool PeerView::isShouldScale() const { return ScalableWidget::isShouldScale() && isShouldShowSizeCursor(); }

}  // namespace Lyn
