// The replay of a recorded class in the class window: set-up, file, position and keys. Until the replay
// itself is built, each call only says in the log that a replay was asked for.
#include "ClassroomWindow/ClassroomWindow.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
void replayPending(const char* what, const QString& detail = QString()) {
    RUV_LOG_INFO(QStringLiteral("replay: %1 not available yet %2").arg(QLatin1String(what), detail));
}
}  // namespace

void ClassroomWindow::InitReplay() { replayPending("set-up"); }
void ClassroomWindow::EnterRoomReplay(const QString& path) { replayPending("playing the recording", path); }
void ClassroomWindow::StartDownloadReplayFile(const QString& url) {
    replayPending("download", QString::number(url.size()));
}
void ClassroomWindow::UpdateReplayRecord() { replayPending("position record"); }
void ClassroomWindow::updatePlayRecordRime(bool playing) { replayPending("position report", QString::number(playing)); }
void ClassroomWindow::AdjustReplayPanelsPos() {}
void ClassroomWindow::ResumeOrPauseReplay() { replayPending("pause and resume"); }
void ClassroomWindow::OnReplayReadNotify(int replay_times, qlonglong replay_start_ts) {
    replayPending("read", QStringLiteral("%1 %2").arg(replay_times).arg(replay_start_ts));
}
void ClassroomWindow::OnReplayReading(uint process) { replayPending("reading", QString::number(process)); }
void ClassroomWindow::OnReplayPlaying(uint curr_time) { Q_UNUSED(curr_time); }
void ClassroomWindow::OnReplaySeeking(uint process) { replayPending("seeking", QString::number(process)); }
void ClassroomWindow::OnReplaySeekNotify(uint result) { replayPending("seek", QString::number(result)); }
void ClassroomWindow::OnReplayFinishedNotify() { replayPending("end"); }

}  // namespace Lyn
