// Screen sharing from both sides: the sharer's window with the panels it takes in, and the viewers'
// shared-screen view fed by the session library's decoded pictures.
#include <QMutexLocker>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "ClassroomWindow/ScreenShareView.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/core/PPlatformUtils.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/HttpUiHooks.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"
#include "parlo/IZoneFrame.h"
#include "parlo/Rect.h"
#include "parlo/VideoFrame.h"

namespace Lyn {

namespace {
// Runs both ends of a screen share on the canvas. For the sharer, StartScreenShare asks the
// session library for the screen picture, OnVchStartRecord opens the sharing window, and the
// region chosen there starts the recorder and brings in chat, user list and camera strip;
// onShareWindowClosed takes them back. For a viewer, OnVchStartPlay and OnVchStopPlay create and
// remove the view that on_remote_video fills, with m_screenShareMutex guarding the view pointer
// and its uid. PCourseManager's two sharing flags tell StartScreenShare that a share is already
// running.
constexpr unsigned char kScreenPicture = 1;
constexpr int kShareToastMs = 3000;
constexpr int kStartShareEvent = 10023;
constexpr int kStopShareEvent = 10024;
constexpr int kLikesAnchorButton = 2;

// May be null, so callers test the result before using it; where a return code is expected, a
// missing interface counts as -1.
Parlo::IZoneFrame* zone() { return ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface(); }

// Null when there is no camera view or when the widget is of another type, since qobject_cast
// gives null for both.
CameraView* classroomCameraView() {
    return qobject_cast<CameraView*>(HttpUiHooks::cameraView(HttpUiHooks::currentClassroom()));
}
}  // namespace

// Answers with the window while it is visible; sharingWindow below also returns a hidden one.
ScreenShareSelectWnd* CanvasView::getCurrScreenShareWnd() const {
    return m_screenShareSelectWnd && m_screenShareSelectWnd->isVisible() ? m_screenShareSelectWnd : nullptr;
}

QWidget* CanvasView::sharingWindow() const { return m_screenShareSelectWnd; }

// Success here means just that the library accepted the request: the sharing window opens later,
// from OnVchStartRecord. The tests run from another member's share, through full screen mode, to a
// share of our own, and the last is logged without a toast.
void CanvasView::StartScreenShare() {
    PCourseManager* course = PCourseManager::getInstance();
    if (course->isOtherSharingScreen()) {
        ToastWidget::Display(this, Locale::Text("IDS_SCREEN_SHARING"), kShareToastMs);
        return;
    }
    if (m_fullScreenMode == 1) {
        ToastWidget::Display(this, Locale::Text("IDS_FULL_SCREEN_MODE_SCREEN_SHARE_TIP"), kShareToastMs);
        return;
    }
    // Both are tested because the flag is set after the window is created and cleared before the
    // pointer is, so either may be the one that still shows a share.
    if (course->isMeSharingScreen() || m_screenShareSelectWnd) {
        RUV_LOG_INFO(QStringLiteral("screen share already running"));
        return;
    }
    if (PPlatformUtils::isScreenRecordingAuthorized()) {
        Parlo::IZoneFrame* z = zone();
        const int rc = z ? z->start_local_video(kScreenPicture) : -1;
        // A share that can never start must say so instead of leaving the user waiting for the window.
        if (rc != 0) {
            RUV_LOG_WARNING(QStringLiteral("start_local_video(1) failed, ret=%1").arg(rc));
            ToastWidget::Display(this, Locale::Text("IDS_SCREEN_SHARE_START_FAILED"), kShareToastMs);
            return;
        }
        // Posted after the library has accepted, so a refused start leaves no start event; the
        // matching stop event comes from StopScreenShare.
        postStatistic(kStartShareEvent, QString());
        return;
    }
    // Without the system's permission nothing is started. The box leads to the settings page, and
    // the user has to ask for the share again afterwards.
    const QString text = Locale::Text("IDS_NEED_SCREEN_RECORD_AUTHORIZE") + QStringLiteral(",") +
                         Locale::Text("IDS_SCREEN_RECORD_AUTHORIZE_TOOPTIP");
    CustomMsgBox::InformationWithShow(
        window(), Locale::Text("IDS_TIP"), text, [] { PPlatformUtils::openScreenRecordingAuthorizeSettings(); }, {},
        CustomMsgBox::ConfirmOnly, Locale::Text("IDS_TO_SET_UP"), QString());
}

void CanvasView::OnVchStartRecord(uchar pic_id) {
    // The callback reports other pictures of the member too; they must not open the sharing
    // window.
    if (pic_id != kScreenPicture) return;
    if (m_screenShareSelectWnd) {
        // The share published again once the video channel came back after a loss, which stopped every
        // recorder: the screen recorder starts again on the region chosen, or students would see nothing
        // while the sharing window says it shares.
        if (m_screenShareSelectWnd->isSharing() && !m_shareRegion.isEmpty()) {
            RUV_LOG_INFO(QStringLiteral("screen share published again: the screen recorder starts again"));
            // The old recorder is stopped before the new start. The region kept in m_shareRegion
            // is already in pixels and cut to multiples of 4, so it goes in as it is, without
            // passing through onShareRegionChosen again.
            if (Parlo::IZoneFrame* z = zone()) z->stop_screen_recorder();
            startScreenRecorder(m_shareRegion);
            return;
        }
        RUV_LOG_INFO(QStringLiteral("screen share window already open"));
        return;
    }
    // Created without a parent, so no other widget deletes it: onShareWindowClosed has to do that.
    m_screenShareSelectWnd = new ScreenShareSelectWnd(nullptr);
    connect(m_screenShareSelectWnd, &ScreenShareSelectWnd::signal_startShare, this,
            [this](const ScreenShareSelectWnd::ShareRect& points) {
                // The window chose in points; the recorder counts the screen's pixels.
                const qreal ratio = m_screenShareSelectWnd ? m_screenShareSelectWnd->devicePixelRatioF() : 1.0;
                const ScreenShareSelectWnd::ShareRect r = ScreenShareSelectWnd::toDevicePixels(points, ratio);
                onShareRegionChosen(r.x, r.y, r.width, r.height);
            });
    // Stops the recorder alone. The published picture ends in StopScreenShare, which runs when the
    // window closes.
    connect(m_screenShareSelectWnd, &ScreenShareSelectWnd::signal_stopShare, this, [] {
        if (Parlo::IZoneFrame* z = zone()) z->stop_screen_recorder();
    });
    connect(m_screenShareSelectWnd, &ScreenShareSelectWnd::signal_closed, this, &CanvasView::onShareWindowClosed);
    window()->hide();
    m_screenShareSelectWnd->show();
    // The camera strip is still in the class window at this point, so classroomCameraView can find
    // it; it moves to the sharing window after a region has been chosen.
    MovePeerFromCanvasToCamera();
    PCourseManager::getInstance()->setMeSharingScreen(true);
}

// Takes device pixels, as converted by the signal's handler. A width of 1366 leaves 2 over and
// becomes 1364, while 768 stays. A side below 4 becomes 0, which startScreenRecorder treats as a
// failed start.
void CanvasView::onShareRegionChosen(int x, int y, int width, int height) {
    // Down to a multiple of 4, so the region never reaches past the screen's edge.
    const int w = width - width % 4;
    const int h = height - height % 4;
    RUV_LOG_INFO(QStringLiteral("capture_rect.x=%1,capture_rect.y=%2,capture_rect.width=%3,capture_rect.height=%4")
                     .arg(x)
                     .arg(y)
                     .arg(w)
                     .arg(h));
    // The panels move after the recorder has started. On failure startScreenRecorder has already
    // asked the window to close, so there is nothing left to fill.
    if (!startScreenRecorder(QRect(x, y, w, h))) return;
    if (!m_screenShareSelectWnd) return;
    if (m_chatView) MoveChatViewToScreenShare();
    MoveUserListViewToScreenShare();
    MoveCameraViewToScreenShare();
}

// Remembers the region so that OnVchStartRecord can start the recorder on it again. An empty
// region or a missing interface gives -1 and takes the same failure path as a refusal by the
// library.
bool CanvasView::startScreenRecorder(const QRect& region) {
    m_shareRegion = region;
    Parlo::Rect rect;
    rect.x = region.x();
    rect.y = region.y();
    rect.width = region.width();
    rect.height = region.height();
    Parlo::IZoneFrame* z = zone();
    const int rc = (z && rect.width > 0 && rect.height > 0) ? z->start_screen_recorder(rect) : -1;
    if (rc == 0) return true;
    RUV_LOG_WARNING(QStringLiteral("start_screen_recorder failed, ret=%1").arg(rc));
    // Cleared before the window is told to stop, so a later publish cannot restart the recorder on
    // a region that failed.
    m_shareRegion = QRect();
    // The class window comes back through the close; the toast goes where the user will look.
    if (m_screenShareSelectWnd) m_screenShareSelectWnd->StopScreenShare();
    ToastWidget::Display(this, Locale::Text("IDS_SCREEN_SHARE_START_FAILED"), kShareToastMs);
    return false;
}

// The single place where the sharer's state is undone. The Move...Back calls need
// m_screenShareSelectWnd to detach their panels, so the pointer is cleared after them; once it is
// null, a repeated close signal returns at the first test.
void CanvasView::onShareWindowClosed() {
    ScreenShareSelectWnd* wnd = m_screenShareSelectWnd;
    if (!wnd) return;
    StopScreenShare();
    MoveChatViewBack();
    MoveUserListViewBack();
    PCourseManager::getInstance()->setMeSharingScreen(false);
    MoveCameraViewBack();
    MoveHandUpViewViewBack();
    MoveGiveLikesViewViewBack();
    window()->show();
    MovePeerFromCameraToCanvas();
    m_screenShareSelectWnd = nullptr;
    m_shareRegion = QRect();
    // Closed from inside its own close handler: it goes once that has returned.
    wnd->deleteLater();
    applyPendingCameraStateCmd();
}

// Ends the published picture and posts the event but leaves window and panels alone. It is a step
// of onShareWindowClosed; to end a share from code, call StopScreenShare on the sharing window
// instead.
void CanvasView::StopScreenShare() {
    if (Parlo::IZoneFrame* z = zone()) z->stop_local_video(kScreenPicture);
    postStatistic(kStopShareEvent, QString());
}

void CanvasView::MoveChatViewToScreenShare() {
    if (!m_screenShareSelectWnd || !m_chatView) return;
    m_chatView->setParent(nullptr);
    m_screenShareSelectWnd->SetChatView(m_chatView);
    m_chatView->hide();
}

void CanvasView::MoveChatViewBack() {
    if (!m_chatView || !m_screenShareSelectWnd) return;
    m_chatView->setParent(window());
    m_screenShareSelectWnd->SetChatView(nullptr);
    m_chatView->hide();
    if (m_bottombarView) m_bottombarView->clearChatCount();
    AdjustChatView();
}

void CanvasView::MoveUserListViewToScreenShare() {
    if (!m_screenShareSelectWnd) return;
    // The dialog is made on first use, so it may not exist yet; after this call user_list_view_
    // can be used unchecked.
    createUserListView();
    m_screenShareSelectWnd->SetUserListview(user_list_view_);
    user_list_view_->hide();
}

void CanvasView::MoveUserListViewBack() {
    if (!m_screenShareSelectWnd) return;
    m_screenShareSelectWnd->SetUserListview(nullptr);
    if (user_list_view_) user_list_view_->hide();
}

void CanvasView::MoveCameraViewToScreenShare() {
    if (!m_screenShareSelectWnd) return;
    QWidget* classroom = HttpUiHooks::currentClassroom();
    QWidget* taken = HttpUiHooks::takeCameraView(classroom);
    auto* strip = qobject_cast<CameraView*>(taken);
    if (!strip) {
        // The hook has already taken the widget out of the class window, so one that is not a
        // CameraView is handed back before leaving.
        if (taken) HttpUiHooks::returnCameraView(classroom, taken);
        RUV_LOG_INFO(QStringLiteral("no camera strip to move into the sharing window"));
        return;
    }
    strip->setParent(m_screenShareSelectWnd);
    strip->setDirection(CameraView::Vertical);
    m_screenShareSelectWnd->SetCameraView(strip);
}

void CanvasView::MoveCameraViewBack() {
    if (!m_screenShareSelectWnd) return;
    if (CameraView* strip = m_screenShareSelectWnd->GetCameraView()) {
        HttpUiHooks::returnCameraView(HttpUiHooks::currentClassroom(), strip);
        // Nobody took it back: it must not go down with the sharing window.
        if (strip->parentWidget() == m_screenShareSelectWnd) {
            RUV_LOG_WARNING(QStringLiteral("camera strip not returned to a class window"));
            strip->hide();
            strip->setParent(nullptr);
        }
    }
    // Runs whether or not a strip was found, so the window drops its pointer before it is deleted.
    m_screenShareSelectWnd->SetCameraView(nullptr);
}

void CanvasView::MoveHandUpViewToScreenShare() {
    if (!m_screenShareSelectWnd || !m_handupView) return;
    m_handupView->setParent(m_screenShareSelectWnd);
    m_screenShareSelectWnd->SetHandUpView(m_handupView);
}

// Works without a sharing window too. The view becomes a child of the canvas again, and
// UpdateToolbarStateByState puts it back under the tab bar.
void CanvasView::MoveHandUpViewViewBack() {
    if (!m_handupView) return;
    if (m_screenShareSelectWnd) m_screenShareSelectWnd->SetHandUpView(nullptr);
    m_handupView->setParent(this);
    m_handupView->hide();
    UpdateToolbarStateByState();
}

void CanvasView::MoveGiveLikesViewToScreenShare() {
    if (!m_screenShareSelectWnd || !m_giveLikesView) return;
    m_giveLikesView->setParent(m_screenShareSelectWnd);
    m_screenShareSelectWnd->SetGiveLikesView(m_giveLikesView);
}

void CanvasView::MoveGiveLikesViewViewBack() {
    if (!m_giveLikesView) return;
    if (m_screenShareSelectWnd) m_screenShareSelectWnd->SetGiveLikesView(nullptr);
    m_giveLikesView->setParent(window());
    m_giveLikesView->hide();
    if (m_bottombarView) m_giveLikesView->adjustPos(m_bottombarView->mapButtonPosition(kLikesAnchorButton, nullptr));
}

void CanvasView::OnVchStartPlay(uint uid, uchar pic_id) {
    if (pic_id != kScreenPicture) return;
    {
        QMutexLocker lock(&m_screenShareMutex);
        // One screen is shown at a time: while a view exists, another uid is turned away. The same
        // uid passes, and OnStartScreenShare then reuses its view.
        if (m_screenShareView && m_screenShareUid != uid) {
            RUV_LOG_WARNING(
                QStringLiteral("screen of uid=%1 while uid=%2 shares: ignored").arg(uid).arg(m_screenShareUid));
            return;
        }
        m_screenShareUid = uid;
    }
    OnStartScreenShare();
}

void CanvasView::OnStartScreenShare() {
    if (!m_screenShareView) {
        auto* view = new ScreenShareView(this);
        // Leaves 50 pixels free on the left and right: a canvas 1280 wide gives a display area
        // 1180 wide, starting at x 50.
        view->SetDisplayRect(QRect(50, 0, width() - 100, height()));
        view->AdjustSizeAndPos();
        // The view is sized before the pointer is published under the lock, so on_remote_video
        // finds either no view or a finished one. The filter is added after that, when there is
        // something to draw on.
        QMutexLocker lock(&m_screenShareMutex);
        m_screenShareView = view;
    }
    if (Parlo::IZoneFrame* z = zone()) z->add_remote_video_filter(this);
    m_screenShareView->show();
    m_screenShareView->raise();
    MovePeerFromCanvasToCamera();
    PCourseManager::getInstance()->setOtherSharingScreen(true);
    if (CameraView* strip = classroomCameraView()) strip->ajustBtn();
}

void CanvasView::OnVchStopPlay(uint uid, uchar pic_id) {
    if (pic_id != kScreenPicture) return;
    {
        QMutexLocker lock(&m_screenShareMutex);
        // A stop from a member whose screen was turned away must not close the view of the one
        // being shown.
        if (!m_screenShareView || uid != m_screenShareUid) {
            RUV_LOG_INFO(QStringLiteral("screen stop of uid=%1 ignored").arg(uid));
            return;
        }
    }
    OnStopScreenShare();
}

void CanvasView::OnStopScreenShare() {
    // The filter goes first, so pictures stop being asked for. The delete waits on the lock, so a
    // picture that is just being drawn is finished before its view disappears.
    if (Parlo::IZoneFrame* z = zone()) z->remove_remote_video_filter(this);
    {
        QMutexLocker lock(&m_screenShareMutex);
        delete m_screenShareView;
        m_screenShareView = nullptr;
        m_screenShareUid = 0;
    }
    PCourseManager::getInstance()->setOtherSharingScreen(false);
    MovePeerFromCameraToCanvas();
    applyPendingCameraStateCmd();
}

void CanvasView::on_remote_video(unsigned int uid, unsigned char pic, const Parlo::VideoFrame& frame) {
    if (pic != kScreenPicture) return;
    // Held through the drawing call as well, which keeps the view alive until the planes have been
    // used.
    QMutexLocker lock(&m_screenShareMutex);
    // Only the member whose share opened the view is shown.
    if (!m_screenShareView || uid != m_screenShareUid) return;
    const unsigned char* planes[3] = {frame.data_y, frame.data_u, frame.data_v};
    const int strides[3] = {frame.stride_y, frame.stride_u, frame.stride_v};
    m_screenShareView->OnScreenShareData(planes, strides, static_cast<int>(frame.width),
                                         static_cast<int>(frame.height));
}

// Raises the big heads into the camera strip when a share begins, on the sharer's side and on the
// viewer's. The sharing mark is set around the move and taken off at the end.
void CanvasView::MovePeerFromCanvasToCamera() {
    const QList<uint> bigHeads = PUserManager::getInstance()->getBigHeadUserIdList();
    RUV_LOG_INFO(
        QStringLiteral("bigHeadList.size()=%1,m_peerViewSet.size()=%2").arg(bigHeads.size()).arg(m_peerViewSet.size()));
    CameraView* strip = classroomCameraView();
    for (uint uid : bigHeads) {
        PeerView* view = PeerViewManager::GetInstance()->peerViewForUid(uid);
        if (!view) continue;
        // The calls below may delete the view. QPointer then becomes null, and the later steps are
        // skipped instead of touching freed memory.
        QPointer<PeerView> guard(view);
        view->setRaiseForSharing(true);
        view->setBigHeadIconVisible(true);
        view->addPositon();
        removePeerView(view);
        if (strip && guard) strip->onPeerViewRaiseDone(guard);
        if (guard) view->setRaiseForSharing(false);
    }
}

// Asks for the big heads afresh instead of keeping the list from the start, so a change made
// during the share is respected. Members without a view are passed over.
void CanvasView::MovePeerFromCameraToCanvas() {
    for (uint uid : PUserManager::getInstance()->getBigHeadUserIdList()) {
        PeerView* view = PeerViewManager::GetInstance()->peerViewForUid(uid);
        if (!view) continue;
        view->setBigHeadIconVisible(false);
        view->setFallForSharingDone(true);
        view->fall();
    }
}

// Ends both roles without knowing which one is active: deleting a null view does nothing, and the
// sharer's part runs if its window exists. Unlike OnStopScreenShare, the viewer's part neither
// moves peer views back nor applies a pending camera command.
void CanvasView::closeScreenShareForRebuild() {
    if (Parlo::IZoneFrame* z = zone()) z->remove_remote_video_filter(this);
    {
        QMutexLocker lock(&m_screenShareMutex);
        delete m_screenShareView;
        m_screenShareView = nullptr;
        m_screenShareUid = 0;
    }
    PCourseManager::getInstance()->setOtherSharingScreen(false);
    if (ScreenShareSelectWnd* wnd = m_screenShareSelectWnd) wnd->StopScreenShare();
}

}  // namespace Lyn
