// Room events, peer views, screen sharing, file input, board data files and class tools of the canvas.
// Until their handlers arrive each writes one log line, so the wiring can be followed in the log.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/AnswerCardSyncCmd.h"
#include "Common/SyncTypeConvert/UserCameraStateCmd.h"
#include "Http/FileSystem/FSFileResponse.h"
#include "MainWindow/FileSystem/FileItem.h"

namespace Lyn {

namespace {
void pending(const char* what, const QString& detail = QString()) {
    RUV_LOG_INFO(QStringLiteral("canvas %1 not handled yet %2").arg(QString::fromLatin1(what), detail));
}
}  // namespace

void CanvasView::Pause() {
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) view->Pause();
}

void CanvasView::Resume() {
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) view->Resume();
}

void CanvasView::SetSpeed(float speed) {
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) view->SetSpeed(speed);
}

void CanvasView::DoReplayPause(bool pause) {
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) view->DoReplayPause(pause);
}

void CanvasView::HandlePeerViewSyncCmd(std::shared_ptr<UserCameraStateCmd> cmd) {
    m_lastCameraStateCmd = std::move(cmd);
    pending("peer view layout");
}
void CanvasView::raiseAllPeerView() { pending("raise peer views"); }
void CanvasView::reservePeerView(PeerView*, int sync) { pending("reserve peer view", QString::number(sync)); }
void CanvasView::onPeerViewDirectMove(PeerView*, const QRect& rect) {
    pending("move peer view", QStringLiteral("%1,%2").arg(rect.x()).arg(rect.y()));
}
ScreenShareSelectWnd* CanvasView::getCurrScreenShareWnd() const { return nullptr; }

void CanvasView::on_remote_video(unsigned int uid, unsigned char pic, const Parlo::VideoFrame&) {
    // Library thread: no shared-screen view exists yet, so nothing to hand the picture to.
    Q_UNUSED(uid);
    Q_UNUSED(pic);
}

void CanvasView::OnVchStartRecord(uchar pic_id) { pending("record start", QString::number(pic_id)); }
void CanvasView::OnVchStartPlay(uint uid, uchar pic_id) { pending("play start", QStringLiteral("%1 %2").arg(uid).arg(pic_id)); }
void CanvasView::OnVchStopPlay(uint uid, uchar pic_id) { pending("play stop", QStringLiteral("%1 %2").arg(uid).arg(pic_id)); }
void CanvasView::onRealTeacherAdded(uint32_t uid) { pending("real teacher tile", QString::number(uid)); }
void CanvasView::onNewPeerViewAdded(uint32_t uid, PeerView*) { pending("new tile", QString::number(uid)); }


}  // namespace Lyn
