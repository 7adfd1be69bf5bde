// The class window's replay, ending, smart-pen and rebuild sections do nothing in the window fuzzer: it
// drives the room traffic the window dispatches (control, store, graph, state reports, session notices),
// and those sections' own services (replayer, course service, pen engine, room connect) are not linked.
#include <QWidget>
#include <QDir>
#include <QFileInfo>
#include <limits>
#include <QTimer>
#include <string>
#include <vector>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMovie>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <algorithm>
#include "ClassroomWindow/ClassroomWindow.h"
#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassOverNotificationWidget.h"
#include "Common/Log/RuvLog.h"
#include "Common/TimeCalibrator.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Course/CourseBaseResponse.h"
#include "Http/Course/CourseCommonRequest.h"
#include "Http/Course/CourseHttpHelper.h"
#include "MainWindow/Schedule/Object/CourseCountdownInfo.h"
#include "model/course/PCourse.h"
#include "model/course/PCourseManager.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/PWaterMark.h"
#include "ClassroomWindow/Replay/ReplayDownloadFailPanel.h"
#include "ClassroomWindow/Replay/ReplayDownloadPanel.h"
#include "ClassroomWindow/Replay/ReplayRecord.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/core/PPathManager.h"
#include "Http/Course/CreatePlayRecordIdRequest.h"
#include "Http/Course/UpdatePlayRecordTimeRequest.h"
#include "Http/Download/DownloadHelper.h"
#include "Http/Statistic/Statistic.h"
#include "PLogin/PLoginManager.h"
#include "model/user/PUserManager.h"
#include "parlo/IReplayer.h"
#include "parlo/IZoneFrame.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "Common/Device/BlePenView.h"
#include "Common/Device/RobotPenMac.h"
#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"
#include "Common/Camera/CameraView.h"
#include "Common/ui/MovieLabel.h"
#include "Http/Global/HttpRoomServiceErrorCode.h"
#include "Http/Room/QtHttpRoomService.h"

namespace Lyn {

// Gives the class window's ending, replay, pen and rebuild members bodies that only satisfy the
// linker. Each one is empty or returns a fixed value, so a call changes no state of the window,
// starts no request or timer and shows nothing. None of them can therefore latch the closing that
// ends the fuzzer's step loop. A member may have only one definition in a program, so this file
// takes the place of the real sections and cannot be linked beside them.
void ClassroomWindow::OnClassOver() {}
void ClassroomWindow::OnFinishClass() {}
// The response is never dereferenced, so a null, failed or successful one makes no difference.
void ClassroomWindow::onFinishClassResponse(const QSharedPointer<CourseBaseResponse>& response) {}
void ClassroomWindow::onFinishClassNetError(int code, const QString& msg) {}
void ClassroomWindow::slotForceLogout() {}
void ClassroomWindow::onCourseCountDown(const CourseCountdownInfo& info) {}
// No notice is created and no countdown is kept for any value of secs, which leaves
// ResumePendingCountdown nothing to resume.
void ClassroomWindow::ShowClassOverNotice(int secs) {}
void ClassroomWindow::ResumePendingCountdown() {}
// The clock is taken by value and destroyed on return, so ReplayNow never consults it.
void ClassroomWindow::SetReplayClock(std::function<QDateTime()> clock) {}
// A default QDateTime is invalid, so a caller has to test isValid() before it calculates with the
// result.
QDateTime ClassroomWindow::ReplayNow() { return {}; }
void ClassroomWindow::InitReplay() {}
QString ClassroomWindow::ReplayFilePath() const { return {}; }
// Answers no for whatever path is asked about, so no recording ever counts as ready to play.
bool ClassroomWindow::IsReplayFileComplete(const QString& path) const { return false; }
void ClassroomWindow::EnterRoomReplay(const QString& path) {}
void ClassroomWindow::OnReplayReadNotify(int replay_times, qlonglong replay_start_ts) {}
void ClassroomWindow::StartReplay() {}
void ClassroomWindow::OnReplayReading(uint process) {}
void ClassroomWindow::OnReplayPlaying(uint curr_time) {}
void ClassroomWindow::OnReplaySeeking(uint) {}
// Returns 0 whatever is asked: a seek to 90 gives the same result as a seek to 0.
int ClassroomWindow::ReplaySeek(int seconds) { return 0; }
void ClassroomWindow::OnReplayMaskPosChanged(int pos) {}
void ClassroomWindow::OnReplaySeekNotify(uint result) {}
void ClassroomWindow::OnReplayFinishedNotify() {}
void ClassroomWindow::OnReplayMaskPlayClicked() {}
void ClassroomWindow::OnReplayMaskPauseClicked() {}
void ClassroomWindow::ResumeOrPauseReplay() {}
void ClassroomWindow::onReplayStageChanged(int status) {}
void ClassroomWindow::onReplaySpeedChanged(float speed) {}
void ClassroomWindow::UpdateReplayRecord() {}
void ClassroomWindow::updatePlayRecordRime(bool throttled) {}
// No download begins here, so the progress, success and error handlers below are never reached
// through this call.
void ClassroomWindow::StartDownloadReplayFile(const QString& url) {}
void ClassroomWindow::OnDownloadReplayFileProgress(QString, qint64 bytes_sents, qint64 bytes_total) {}
void ClassroomWindow::OnDownloadReplayFileSucceed(QString file_path) {}
void ClassroomWindow::OnDownloadReplayFileNetError(QString, int code, QString msg) {}
void ClassroomWindow::OnReDownloadReplayFile() {}
void ClassroomWindow::AdjustReplayPanelsPos() {}
// The result is a null pointer, so a caller must check it before using the timer.
QTimer* ClassroomWindow::penSearchTimer() const { return {}; }
void ClassroomWindow::InitPen() {}
void ClassroomWindow::SearchBlePen(bool auto_connect) {}
// The timer is neither stopped nor deleted, so it stays entirely with whoever passed it in.
void ClassroomWindow::OnPenSearchEnd(QTimer* timer, bool auto_connect) {}
void ClassroomWindow::ConnectBlePen(int index) {}
void ClassroomWindow::SetPenRowState(int index, BlePenState state) {}
void ClassroomWindow::OnBleViewSearchClick() {}
void ClassroomWindow::OnBlePenSelected(int index) {}
void ClassroomWindow::OnBlePenClicked(const QPoint& btn_pos, const QSize& size) {}
// The parameters are unnamed because they are unused, but their types must still match the class
// declaration or the definition does not compile.
void ClassroomWindow::OnSPCDPenConnected(const std::string&, int, unsigned long long, const std::string&, unsigned short) {}
void ClassroomWindow::OnSPCDPenDisconnected(const std::string&, int, unsigned long long) {}
void ClassroomWindow::OnSPCDPenData(const PenData& data) {}
void ClassroomWindow::OnSPCDPenUp() {}
void ClassroomWindow::OnSPCDPenDown() {}
void ClassroomWindow::OnRobotPenFound(const std::string& name) {}
void ClassroomWindow::OnRobotPenConnected(const std::string&) {}
void ClassroomWindow::OnRobotPenConnectFailed() {}
void ClassroomWindow::OnRobotPenDisConnected() {}
void ClassroomWindow::OnRobotPenUpdateProgress(int) {}
void ClassroomWindow::OnRobotPenDown(int, int) {}
void ClassroomWindow::OnRobotPenUp(int, int) {}
void ClassroomWindow::OnRobotPenData(const PenData& data) {}
void ClassroomWindow::OnRobotPenChanged(DeviceStatus status) {}
void ClassroomWindow::slotOnSPCDPenConnected() {}
void ClassroomWindow::slotOnSPCDPenDisconnected() {}
void ClassroomWindow::slotOnRobotPenFound(const QString& dev_name) {}
void ClassroomWindow::slotOnRobotPenConnected() {}
void ClassroomWindow::slotOnRobotPenConnectFailed() {}
void ClassroomWindow::slotOnRobotPenDisconnected() {}
void ClassroomWindow::slotOnRobotPenChanged(int status) {}
// Both delays are dropped, so even a first_ms above max_ms has no effect.
void ClassroomWindow::SetRebuildRetryDelays(int first_ms, int max_ms) {}
// This is not the canvas's own PrepareRebuild. The fuzzer's join step calls that one and Rebuild
// directly on the canvas view, so the canvas is still rebuilt there although the window's version
// does nothing.
void ClassroomWindow::PrepareRebuild() {}
// Sends no request, so neither of the two outcomes below follows from it and no retry is
// scheduled.
void ClassroomWindow::PostRebuildConnect() {}
void ClassroomWindow::OnRebuildConnectNetError(int code, const QString& msg) {}
void ClassroomWindow::OnRebuildConnectResponse(const QSharedPointer<ConnectRoomResponse>& response) {}
// No mask is created, so HideRebuildMask has nothing to undo and the two may be called in any
// order or number.
void ClassroomWindow::ShowRebuildMask() {}
void ClassroomWindow::HideRebuildMask() {}
void ClassroomWindow::ProcessRebuild() {}
void ClassroomWindow::ProcessCameraViewRebuild() {}

}  // namespace Lyn
