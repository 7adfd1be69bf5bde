// Replay control of the canvas: pause, resume, speed and the replay's own pause reach every courseware view.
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

// Passes each replay command on unchanged to every courseware view in m_cwWidgetMap. The four
// methods are the same loop and store nothing, so a view that enters the map later learns nothing
// here of an earlier pause or speed. The pointers are used unchecked, so the map must hold no
// null. qAsConst keeps the loop from detaching the shared Qt container.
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
