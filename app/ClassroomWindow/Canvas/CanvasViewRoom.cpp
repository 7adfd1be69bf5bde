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

}  // namespace Lyn
