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

void CanvasView::HandlePKUserInfoPackageData(int group, const QByteArray& data) {
    pending("contest package", QString::number(group) + QLatin1Char(' ') + QString::number(data.size()));
}
void CanvasView::HandlePKMetaData(const std::shared_ptr<BaseCmd>&) { pending("contest meta"); }
void CanvasView::HandlePraiseRankingState() { pending("praise ranking"); }
void CanvasView::handleAnswerSheetCommand(const std::shared_ptr<BaseCmd>&) { pending("answer sheet"); }
void CanvasView::setPKButtonState(bool running) { pending("contest button", QString::number(running)); }
void CanvasView::updateForAnswerSheet() { pending("answer sheet toolbar"); }
void CanvasView::addGameEventData(int gameType, bool open) {
    if (gameType == 0) return;
    pending("game statistics", QStringLiteral("%1 %2").arg(gameType).arg(open));
}

void CanvasView::onToolbarButtonClicked(int id) {
    // The drawing tools map onto board actions; the rest come with the class tools.
    static const int kActions[] = {0, 1, 13, 11, 12, 2, 3};
    if (id >= 0 && id <= 6) {
        BoardViewManager::getInstance()->setAction(static_cast<BoardAction>(kActions[id]));
        return;
    }
    switch (id) {
        case 106: StartScreenShare(); return;
        case 107: doSaveDataRequested(); return;
        case 108: doLoadDataRequested(); return;
        case 700: doUndoRequested(true); return;
        case 701: doUndoRequested(false); return;
        default: break;
    }
    pending("toolbar button", QString::number(id));
}
void CanvasView::onBottombarButtonClicked(int id) { pending("bottom bar button", QString::number(id)); }
void CanvasView::onChatProhibitButtonClicked(bool prohibit) { pending("chat prohibit", QString::number(prohibit)); }
void CanvasView::setPKWidgetUnderTabbar() { pending("contest widget under tab bar"); }
void CanvasView::OnSyncAnswerCard(const AnswerCardSyncCmd&) { pending("answer card"); }
void CanvasView::onAnswerSheetAuthorizationError() { pending("answer sheet authorisation"); }


}  // namespace Lyn
