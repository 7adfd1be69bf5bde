// The replay of a recorded class in the class window: the overlay and its controls, the replayer's
// reports, the resume position, the play-record reports, and getting the recording onto disk.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/PWaterMark.h"
#include "ClassroomWindow/Replay/ReplayDownloadFailPanel.h"
#include "ClassroomWindow/Replay/ReplayDownloadPanel.h"
#include "ClassroomWindow/Replay/ReplayRecord.h"
#include "Common/Log/RuvLog.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/core/PPathManager.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CreatePlayRecordIdRequest.h"
#include "Http/Course/UpdatePlayRecordTimeRequest.h"
#include "Http/Download/DownloadHelper.h"
#include "Http/Statistic/Statistic.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"
#include "parlo/IReplayer.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

namespace {

// Every replay enters the recording under the same member id.
constexpr uint32_t kReplayUid = 88888888u;
// The replayer's states the play/pause toggle acts on.
constexpr uint32_t kReplayerPlaying = 2;
constexpr uint32_t kReplayerPaused = 4;
// Not a state the toggle acts on: StartReplay uses it to tell a seek that came too early from one
// that was refused for good.
constexpr uint32_t kReplayerReading = 1;
// Play positions reach the course service at most this often while playing.
constexpr qint64 kPlayRecordIntervalSecs = 300;
constexpr int kReplayUsageEvent = 10019;

// The clock lives in a function-local static, created at first use and shared by all class
// windows. While it is empty, ReplayNow reads the system time.
std::function<QDateTime()>& replayClock() {
    static std::function<QDateTime()> clock;
    return clock;
}

}  // namespace

// Passing an empty function brings the system time back.
void ClassroomWindow::SetReplayClock(std::function<QDateTime()> clock) { replayClock() = std::move(clock); }

QDateTime ClassroomWindow::ReplayNow() {
    const std::function<QDateTime()>& clock = replayClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

// Builds the overlay and the store of resume positions. The overlay stays hidden until
// StartReplay, once the recording has been read and its length is known.
void ClassroomWindow::InitReplay() {
    mask_layer_ = new MMMaskLayer(false, this, true);
    mask_layer_->SetEndTip(Locale::Text("IDS_CLASS_REPLAY_OVER"));
    connect(mask_layer_, &MMMaskLayer::signal_play, this, &ClassroomWindow::OnReplayMaskPlayClicked);
    connect(mask_layer_, &MMMaskLayer::signal_pause, this, &ClassroomWindow::OnReplayMaskPauseClicked);
    connect(mask_layer_, &MMMaskLayer::signal_posChanged, this, &ClassroomWindow::OnReplayMaskPosChanged);
    connect(mask_layer_, &MMMaskLayer::sigStageChanged, this,
            [this](MMMaskLayer::PlayStatus status) { onReplayStageChanged(static_cast<int>(status)); });
    connect(mask_layer_, &MMMaskLayer::sigSpeedChanged, this, &ClassroomWindow::onReplaySpeedChanged);
    mask_layer_->hide();
    replay_record_ = new ReplayRecord(this);
    replay_record_->Init();
}

// An empty result means that there is no usable path. StartDownloadReplayFile then closes the
// class with a notice, and OnReplayUnreadable leaves the disk alone.
QString ClassroomWindow::ReplayFilePath() const {
    if (!IsSafeCourseId(m_courseInfo.course_id)) return QString();
    const QString path =
        PPathManager::getInstance()->getUserReplayPath(m_courseInfo.course_id + QStringLiteral(".rec"));
    // The name is already plain; the check keeps the file inside the replays folder whatever the
    // folder's own path holds.
    const QString folder = QDir::cleanPath(QFileInfo(PPathManager::getInstance()->getUserReplayPath(QString())).absoluteFilePath());
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The direct parent has to be the replays folder itself: with the folder /u/replays,
    // /u/replays/c1.rec passes, while /u/replays/x/c1.rec has the parent /u/replays/x and gives an
    // empty path.
    if (QFileInfo(cleaned).absolutePath() != folder) return QString();
    return cleaned;
}

// Size is the only test. When the course gives none (0 or less), any regular file counts as
// complete, and damaged content shows only later, as a negative read report.
bool ClassroomWindow::IsReplayFileComplete(const QString& path) const {
    const QFileInfo file(path);
    if (!file.isFile()) return false;
    if (m_courseInfo.record_file_size > 0 && file.size() != m_courseInfo.record_file_size) {
        RUV_LOG_WARNING(QStringLiteral("replay file size %1, the course gives %2: fetched again")
                            .arg(file.size())
                            .arg(m_courseInfo.record_file_size));
        return false;
    }
    return true;
}

void ClassroomWindow::EnterRoomReplay(const QString& path) {
    Parlo::ConnectRoomInfo info;
    ConstructConnectRoomInfo(m_courseInfo, QString(), info);
    info.uid = kReplayUid;
    // Keeps the low byte of the flags and sets the high byte to 1: 0x0203 becomes 0x0103.
    info.connect_flag = static_cast<uint16_t>((info.connect_flag & 0x00FFu) | 0x0100u);
    // The path goes over as bytes in the encoding the platform uses for file names, so names
    // outside ASCII still find their file.
    info.replay_path = QFile::encodeName(path).toStdString();
    replayer_ = m_zoneFrame ? m_zoneFrame->enter_room_replay(info) : nullptr;
    // Without a replayer the room is left again and the class is closed with a notice, but the
    // method runs on: the mark and the usage event below come in both cases.
    if (!replayer_) {
        RUV_LOG_WARNING(QStringLiteral("enter_room_replay failed"));
        if (m_zoneFrame) m_zoneFrame->leave_room();
        LatchClosing(Locale::Text("IDS_ENTER_CLASSROOM_FAILED"), false);
    }
    // The viewer's own mark drifts over every replay, also one that could not start.
    if (!m_waterMark) m_waterMark = new PWaterMark(this);
    if (auto* mark = qobject_cast<PWaterMark*>(m_waterMark.data())) {
        // The bound names the last pixel inside the window, hence the minus one: a window of 800
        // by 600 gives (799, 599).
        mark->setBound(QPoint(0, 0), QPoint(width() - 1, height() - 1));
        mark->show();
        mark->raise();
    }
    Statistic::EventData event;
    event.id = kReplayUsageEvent;
    event.uid = PLoginManager::getInstance()->getInfo().uid;
    Statistic::GetInstance()->PostEvent(event);
}

// The replayer's report that the recording has been read. A negative replay_times is an error
// code; otherwise it is the length in milliseconds, and the replay starts from here.
void ClassroomWindow::OnReplayReadNotify(int replay_times, qlonglong replay_start_ts) {
    RUV_LOG_INFO(QStringLiteral("replay_times=%1,course_info_.course_time=%2,replay_start_ts=%3")
                     .arg(replay_times)
                     .arg(m_courseInfo.course_time)
                     .arg(replay_start_ts));
    if (!mask_layer_) return;
    if (replay_times < 0) {
        OnReplayUnreadable(replay_times);
        return;
    }
    // Whole seconds, cut and not rounded: 90500 ms gives 90.
    mask_layer_->SetTotalTime(static_cast<int>(replay_times / 1000.0));
    // The second of the recording at which the class was scheduled to start; out-of-range values (a bad
    // record) show no mark rather than wrapping.
    const qint64 key = m_courseInfo.course_time - replay_start_ts;
    // With the class scheduled at second 1000 and the recording begun at 940, the mark stands at
    // 60. A recording begun at 1000 or later gives -1, no mark.
    mask_layer_->setToolBarKeyTime(key > 0 && key < std::numeric_limits<int>::max() ? static_cast<int>(key) : -1);
    mask_layer_->setReplayKeyTimeTip();
    StartReplay();
}

void ClassroomWindow::OnReplayUnreadable(int result) {
    // The replayer stays in its reading state for good: it neither plays nor seeks, so no overlay is shown
    // over it. Kept, the file would be taken again at every entry whenever the course gives no size to
    // check it by, and the course's replay could never be fetched again.
    RUV_LOG_WARNING(QStringLiteral("replay file unreadable (read report %1): left, file dropped").arg(result));
    // Cleared before the room is left, so a click or seek that follows finds no replayer and does
    // nothing.
    replayer_ = nullptr;
    if (m_zoneFrame) m_zoneFrame->leave_room();
    const QString path = ReplayFilePath();
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path)) {
        RUV_LOG_WARNING(QStringLiteral("unreadable replay file could not be removed"));
    }
    // The panel's reload signal leads to OnReDownloadReplayFile, which fetches the recording anew.
    ShowReplayFailPanel();
}

// Needs mask_layer_, which OnReplayReadNotify has checked. It swaps the loading panels for the
// overlay, resumes at the stored position if there is one, and asks the service for a play record.
void ClassroomWindow::StartReplay() {
    delete download_panel_;
    // The pointer must be null after the delete, since OnReplayReading and StartDownloadReplayFile
    // create a panel only when they find none.
    download_panel_ = nullptr;
    delete download_fail_panel_;
    download_fail_panel_ = nullptr;
    mask_layer_->show();
    mask_layer_->raise();
    AdjustReplayPanelsPos();

    int position = 0;
    QHash<QString, ReplayRecord::Record> records;
    if (replay_record_ && replay_record_->GetRecords(records)) {
        // A course without a stored record yields a default one. Position 0 needs no seek, as the
        // replay begins there anyway.
        position = records.value(m_courseInfo.course_id).pos;
        if (position != 0) {
            // There is no earlier overlay state to return to here, so this one is filled in by
            // hand: if the seek fails, OnReplaySeekNotify puts the overlay from Loading to Playing
            // with its controls free.
            seek_prev_state_ = MMMaskLayer::Playing;
            seek_prev_controllable_ = true;
            mask_layer_->SetState(MMMaskLayer::Loading);
            const int result = ReplaySeek(position);
            if (result != 0 && result != kSeekDropped) {
                // The replayer exists at this point, because ReplaySeek answers kSeekDropped
                // without one. An accepted seek needs nothing more here: its outcome comes through
                // OnReplaySeekNotify.
                if (replayer_->get_state() == kReplayerReading) {
                    // Still reading: asked again at the first playing report, the overlay loading meanwhile.
                    pending_resume_seek_ = position;
                } else {
                    // A refusal is passed on by hand as a failed seek, which takes the overlay out
                    // of Loading.
                    OnReplaySeekNotify(static_cast<uint>(result));
                }
            }
        }
    }
    CreatePlayRecordIdRequest request;
    request.courseId = m_courseInfo.course_id;
    // The position in seconds the replay is meant to resume from, or 0 for a start at the
    // beginning.
    request.playProgress = position;
    m_courseHttpHelper->creatPlayRecordId(request);
}

void ClassroomWindow::OnReplayReading(uint process) {
    if (!download_panel_) {
        download_panel_ = new ReplayDownloadPanel(this);
        download_panel_->show();
        AdjustReplayPanelsPos();
    }
    // The report counts in thousandths and the panel in percent: 455 shows as 45, and 1000 as 100.
    download_panel_->SetProgress(static_cast<int>(process / 10));
    download_panel_->SetTip(Locale::Text("IDS_REPLAY_LOADING"));
}

// The replayer's running position in milliseconds. It drives the time bar, the position kept for
// the next visit and the throttled report to the service.
void ClassroomWindow::OnReplayPlaying(uint curr_time) {
    if (pending_resume_seek_ > 0 && !is_seeking_) {
        // The replayer now plays: the resume seek it refused while reading is asked again.
        const int position = pending_resume_seek_;
        // Cleared before the seek is asked again, so a second refusal is final and is not repeated
        // at every playing report.
        pending_resume_seek_ = -1;
        const int result = ReplaySeek(position);
        if (result != 0 && result != kSeekDropped) OnReplaySeekNotify(static_cast<uint>(result));
    }
    // While a seek is under way the reports may still carry the old position; taking them would
    // throw the time bar back and store the wrong second. This also ends the call when the resume
    // seek above was accepted.
    if (is_seeking_) return;
    const int seconds = static_cast<int>(curr_time / 1000);
    if (mask_layer_) mask_layer_->SetCurrTime(seconds);
    replay_pos_ = seconds;
    updatePlayRecordRime(true);
}

void ClassroomWindow::OnReplaySeeking(uint) {}

// One seek at a time. Returns 0 when the replayer took it, kSeekDropped when nothing was asked, or
// the replayer's own code for a refusal.
int ClassroomWindow::ReplaySeek(int seconds) {
    if (is_seeking_ || !replayer_) return kSeekDropped;
    // Raised before the call, so a report that arrives during it already sees the seek. A refusal
    // lowers it below; an accepted seek keeps it up until OnReplaySeekNotify.
    is_seeking_ = true;
    const int result = replayer_->seek(static_cast<uint32_t>(seconds) * 1000u);
    if (result != 0) {
        RUV_LOG_WARNING(QStringLiteral("seek to %1 s refused: %2").arg(seconds).arg(result));
        is_seeking_ = false;
    }
    return result;
}

void ClassroomWindow::OnReplayMaskPosChanged(int pos) {
    // Tested here although ReplaySeek tests the same: a dropped seek brings no outcome, and the
    // overlay would already have been put into Loading with its controls locked.
    if (!replayer_ || is_seeking_) return;
    // State and controls are saved before Loading overwrites them, since a failed seek has to
    // bring both back.
    seek_prev_state_ = mask_layer_->GetState();
    seek_prev_controllable_ = mask_layer_->IsControllable();
    mask_layer_->SetState(MMMaskLayer::Loading);
    mask_layer_->SetControllable(false);
    const int result = ReplaySeek(pos);
    if (result != 0 && result != kSeekDropped) OnReplaySeekNotify(static_cast<uint>(result));
}

// Ends a seek, called by the replayer or by this class for a refusal. Failure restores the saved
// overlay; success clears what belonged to the old position and starts the views afresh.
void ClassroomWindow::OnReplaySeekNotify(uint result) {
    RUV_LOG_INFO(QStringLiteral("result=%1").arg(result));
    if (result != 0) {
        // A refused or failed seek leaves the replay where it was, still controllable.
        is_seeking_ = false;
        if (mask_layer_) {
            mask_layer_->SetControllable(seek_prev_controllable_);
            mask_layer_->SetState(static_cast<MMMaskLayer::PlayStatus>(seek_prev_state_));
        }
        // Back to the defaults, so the state saved for this seek cannot leak into a later one.
        seek_prev_state_ = MMMaskLayer::Playing;
        seek_prev_controllable_ = true;
        return;
    }
    // Users, sharing flags, camera views and canvas still show the class as it was at the old
    // position, so they are reset before the overlay says Playing.
    PUserManager::getInstance()->uninitialize();
    PCourseManager::getInstance()->setMeSharingScreen(false);
    PCourseManager::getInstance()->setOtherSharingScreen(false);
    is_seeking_ = false;
    // Seeking back after the end makes the replay unfinished again; otherwise UpdateReplayRecord
    // would delete the resume position instead of storing it.
    is_replay_finished_ = false;
    PeerViewManager::Destroy();
    ProcessCameraViewRebuild();
    if (m_canvasView) m_canvasView->Rebuild();
    if (mask_layer_) {
        mask_layer_->SetControllable(true);
        // Always Playing after a successful seek, even when the overlay was paused before: the
        // saved state serves failures only.
        mask_layer_->SetState(MMMaskLayer::Playing);
    }
    seek_prev_state_ = MMMaskLayer::Playing;
    seek_prev_controllable_ = true;
}

void ClassroomWindow::OnReplayFinishedNotify() {
    if (mask_layer_) mask_layer_->SetState(MMMaskLayer::Ended);
    // Only noted here; the stored position is removed when UpdateReplayRecord runs.
    is_replay_finished_ = true;
}

// Both buttons end in the same toggle, which goes by the replayer's state and not by the button
// pressed.
void ClassroomWindow::OnReplayMaskPlayClicked() { ResumeOrPauseReplay(); }

void ClassroomWindow::OnReplayMaskPauseClicked() { ResumeOrPauseReplay(); }

// Acts in two states only, paused and playing. In any other, such as reading, a click changes
// nothing. Replayer, canvas and overlay are switched together so that they stay in step.
void ClassroomWindow::ResumeOrPauseReplay() {
    if (!replayer_ || !mask_layer_) return;
    const uint32_t state = replayer_->get_state();
    if (state == kReplayerPaused) {
        replayer_->resume();
        if (m_canvasView) m_canvasView->Resume();
        // The chosen speed is kept in PCourseManager and set again on each resume, for replayer
        // and canvas alike, so that both run at one rate.
        const float speed = PCourseManager::getInstance()->getCurrentReplaySpeed();
        replayer_->set_speed(speed);
        if (m_canvasView) m_canvasView->SetSpeed(speed);
        mask_layer_->SetState(MMMaskLayer::Playing);
    } else if (state == kReplayerPlaying) {
        replayer_->pause();
        if (m_canvasView) m_canvasView->Pause();
        mask_layer_->SetState(MMMaskLayer::Paused);
    }
}

void ClassroomWindow::onReplayStageChanged(int status) {
    RUV_LOG_INFO(QStringLiteral("status=%1").arg(status));
    // The canvas runs in the Playing stage only; Loading, Paused and Ended all hold it.
    if (m_canvasView) m_canvasView->DoReplayPause(status != MMMaskLayer::Playing);
}

void ClassroomWindow::onReplaySpeedChanged(float speed) {
    RUV_LOG_INFO(QStringLiteral("speed=%1").arg(static_cast<double>(speed)));
    // Without a replayer the choice is not stored either, so the kept speed remains the last one
    // that was applied.
    if (!replayer_) return;
    replayer_->set_speed(speed);
    if (m_canvasView) m_canvasView->SetSpeed(speed);
    PCourseManager::getInstance()->setCurrentReplaySpeed(speed);
}

// A replay seen to its end loses its record, so the next visit starts from the beginning. Any
// other keeps its last second: left at 125, it resumes at 125.
void ClassroomWindow::UpdateReplayRecord() {
    if (!replay_record_) return;
    if (is_replay_finished_) {
        replay_record_->DeleteRecord(m_courseInfo.course_id);
    } else {
        replay_record_->AddOrUpdateRecord(ReplayRecord::Record{m_courseInfo.course_id, replay_pos_});
    }
}

void ClassroomWindow::updatePlayRecordRime(bool throttled) {
    // An id of -1 means there is no play record to update.
    if (m_playRecordId == -1) return;
    const QDateTime now = ReplayNow();
    // With a last report at 10:00:00, a throttled call at 10:04:59 is dropped (299 s) and one at
    // 10:05:00 goes out. The first call has no valid earlier time and goes at once, as does an
    // unthrottled one.
    if (throttled && m_lastPlayRecordReportTime.isValid() &&
        m_lastPlayRecordReportTime.secsTo(now) < kPlayRecordIntervalSecs) {
        return;
    }
    UpdatePlayRecordTimeRequest request;
    request.playRecordId = m_playRecordId;
    request.courseId = m_courseInfo.course_id;
    request.playProgress = replay_pos_;
    m_courseHttpHelper->updatePlayRecordTime(request);
    // Unthrottled reports count too, so the next interval runs from whichever was sent last.
    m_lastPlayRecordReportTime = now;
}

void ClassroomWindow::StartDownloadReplayFile(const QString& url) {
    const QString path = ReplayFilePath();
    if (path.isEmpty()) {
        LatchClosing(Locale::Text("IDS_ENTER_CLASSROOM_FAILED"), false);
        return;
    }
    if (!download_panel_) download_panel_ = new ReplayDownloadPanel(this);
    // Helper and connections are made once and reused for a retry; connecting again for each
    // download would handle every report several times.
    if (!download_helper_) {
        download_helper_ = new DownloadHelper(this);
        connect(download_helper_, &DownloadHelper::signal_downloadFileProgress, this,
                &ClassroomWindow::OnDownloadReplayFileProgress);
        connect(download_helper_, &DownloadHelper::signal_downloadFileSucceed, this,
                &ClassroomWindow::OnDownloadReplayFileSucceed);
        connect(download_helper_, &DownloadHelper::signal_downloadFileNetError, this,
                &ClassroomWindow::OnDownloadReplayFileNetError);
    }
    // The transfer goes to a side file that replaces the recording only once complete, so whatever is
    // at the path stays until then and a broken transfer never becomes the recording.
    download_helper_->setCoverExisted(true);
    download_helper_->DownloadFile(url, path);
    download_panel_->SetTip(Locale::Text("IDS_REPLAY_DOWNLOADING"));
    download_panel_->show();
    download_panel_->raise();
    AdjustReplayPanelsPos();
}

void ClassroomWindow::OnDownloadReplayFileProgress(QString, qint64 bytes_sents, qint64 bytes_total) {
    // A total of 0 gives no percentage and would divide by zero. Otherwise 30 of 120 bytes shows
    // as 25.
    if (bytes_total == 0 || !download_panel_) return;
    download_panel_->SetProgress(static_cast<int>(bytes_sents * 100 / bytes_total));
}

void ClassroomWindow::OnDownloadReplayFileSucceed(QString file_path) {
    // A transfer that ended well but has the wrong size is treated like a network error, so the
    // user gets the same panel with its reload.
    if (!IsReplayFileComplete(file_path)) {
        OnDownloadReplayFileNetError(file_path, -1, QStringLiteral("size differs from the course record"));
        return;
    }
    EnterRoomReplay(file_path);
    if (download_panel_) download_panel_->hide();
}

void ClassroomWindow::OnDownloadReplayFileNetError(QString, int code, QString msg) {
    RUV_LOG_WARNING(QStringLiteral("replay download failed: %1 %2").arg(code).arg(msg));
    ShowReplayFailPanel();
}

// The common end of a failed download and an unreadable recording. The panel is created once and
// shown again on later failures, so its reload signal stays connected once.
void ClassroomWindow::ShowReplayFailPanel() {
    if (!download_fail_panel_) {
        download_fail_panel_ = new ReplayDownloadFailPanel(this);
        connect(download_fail_panel_, &ReplayDownloadFailPanel::signal_reload, this,
                &ClassroomWindow::OnReDownloadReplayFile);
    }
    if (download_panel_) download_panel_->hide();
    download_fail_panel_->show();
    download_fail_panel_->raise();
    AdjustReplayPanelsPos();
}

void ClassroomWindow::OnReDownloadReplayFile() {
    // The panel is reused and would otherwise start the new transfer at the percentage where the
    // last one broke off.
    if (download_panel_) download_panel_->SetProgress(0);
    StartDownloadReplayFile(m_courseInfo.recordurl);
    if (download_fail_panel_) download_fail_panel_->hide();
    if (download_panel_) download_panel_->show();
}

// Gives every panel that exists the whole area below the title bar: a window of 1000 by 700 with a
// bar of 40 yields 1000 by 660 at (0, 40). It is called after a panel is created or shown, as a
// new one has no place yet.
void ClassroomWindow::AdjustReplayPanelsPos() {
    const int top = m_titleBar ? TitleBarWidget()->height() : 0;
    const QRect area(0, top, width(), height() - top);
    for (QWidget* panel : {static_cast<QWidget*>(download_panel_), static_cast<QWidget*>(download_fail_panel_),
                           static_cast<QWidget*>(mask_layer_)}) {
        if (panel) panel->setGeometry(area);
    }
}

}  // namespace Lyn
