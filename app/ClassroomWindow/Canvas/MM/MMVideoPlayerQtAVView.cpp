/*
 * Plays a video courseware and keeps its playback in step with the room through MediaSyncCommand
 * records. Local actions on the mask layer drive the player and publish a record; records from the
 * room are applied to the player by HandleMediaSyncCmd(). Records that arrive before playback has
 * begun wait in pending_sync_cmd_, where the newest replaces the earlier one, until
 * OnPlayerStarted() applies them. state_ follows the player's own reports, is_loop_ goes into each
 * published record, and player_failed_ tells a failed stop from a real end.
 */
#include "ClassroomWindow/Canvas/MM/MMVideoPlayerQtAVView.h"

#include <QResizeEvent>
#include <algorithm>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "ClassroomWindow/Canvas/MM/MMVideoOutput.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/SecretMasker.h"

namespace Lyn {

MMVideoPlayerQtAVView::MMVideoPlayerQtAVView(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : CoursewareBaseWidget(mode, info, parent) {
    last_sync_cmd_.cw_id = 0;
    last_sync_cmd_.cw_zorder = 0;
    last_sync_cmd_.cw_sync_type = 0;
    // Without the kPlay bit Resume() does nothing until a record from the room has asked for
    // playback.
    last_sync_cmd_.flag = 0;
    last_sync_cmd_.necessary = true;

    player_ = new MMAVPlayer(this);
    video_output_ = new MMVideoOutput(this);
    player_->setRenderer(video_output_);
    SetContentWidget(video_output_);

    mask_layer_ = new MMMaskLayer(true, this, false);
    mask_layer_->SetControllable(cw_info_.operable);
    mask_layer_->SetEndTip(Locale::Text("IDS_VIDEO_END_TIP"));
    if (mode_ == ClassModeReplay) mask_layer_->hide();

    connect(mask_layer_, &MMMaskLayer::signal_play, this, &MMVideoPlayerQtAVView::PlayOrPause);
    connect(mask_layer_, &MMMaskLayer::signal_pause, this, &MMVideoPlayerQtAVView::PlayOrPause);
    connect(mask_layer_, &MMMaskLayer::signal_posChanged, this, &MMVideoPlayerQtAVView::OnSliderPositionChanged);
    // Clicking the button while it shows loop mode turns the mode off; the other signal turns it
    // on. Both publish, as the room shares the mode.
    connect(mask_layer_, &MMMaskLayer::signal_loopClicked, this, [this] {
        is_loop_ = false;
        mask_layer_->SetLoopState(false);
        RUV_LOG_INFO(QStringLiteral("Sync on signal_loopClicked"));
        Sync();
    });
    connect(mask_layer_, &MMMaskLayer::signal_notLoopClicked, this, [this] {
        is_loop_ = true;
        mask_layer_->SetLoopState(true);
        RUV_LOG_INFO(QStringLiteral("Sync on signal_notLoopClicked"));
        Sync();
    });
    connect(player_, &MMAVPlayer::positionChanged, this, &MMVideoPlayerQtAVView::OnPlayerPosChanged);
    connect(player_, &MMAVPlayer::started, this, &MMVideoPlayerQtAVView::OnPlayerStarted);
    connect(player_, &MMAVPlayer::stateChanged, this, &MMVideoPlayerQtAVView::OnPlayerStateChanged);
    connect(player_, &MMAVPlayer::error, this, &MMVideoPlayerQtAVView::OnPlayerError);

    // Comes last, since playback started from here relies on the mask layer and the connections
    // above.
    tryOpenCacheFile();
}

MMVideoPlayerQtAVView::~MMVideoPlayerQtAVView() { pending_sync_cmd_.reset(); }

bool MMVideoPlayerQtAVView::isSelfTeacher() const { return ZoneFrameWrapper::GetInstance()->IsSelfTeacher(); }

void MMVideoPlayerQtAVView::OpenFileOnDownloadSucceed(const QString& path) {
    // An empty path starts nothing, but the base class is still told.
    if (!path.isEmpty()) {
        player_failed_ = false;
        player_->play(path);
    }
    CoursewareBaseWidget::OpenFileOnDownloadSucceed(path);
}

// Without a cached file the medium is played straight from its original address.
void MMVideoPlayerQtAVView::OnCacheMiss() {
    const QString url = cw_info_.original_file_url;
    if (url.isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("no media to play for cw id=%1").arg(cw_info_.id));
        return;
    }
    // The address comes from a record any member may write: played only from the service's own hosts.
    if (!ServerConfig::GetInstance().isFileHostUrl(url)) {
        RUV_LOG_WARNING(QStringLiteral("media address refused") + QStringLiteral(":") +
                        QStringLiteral("url=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(url))));
        return;
    }
    player_failed_ = false;
    player_->play(url);
}

void MMVideoPlayerQtAVView::OnPlayerStarted() {
    // The duration is known only once playback has begun, so the total time cannot be set earlier.
    mask_layer_->SetTotalTime(static_cast<int>(player_->duration() / time_unit_));
    is_started_ = true;
    if (pending_sync_cmd_) {
        // While the flag is up, a Sync() set off by the changes below republishes the pending
        // record instead of a half-applied local state. The record must therefore be reset only
        // after it has been applied.
        is_applying_ = true;
        if (auto* media = dynamic_cast<const MediaSyncCommand*>(pending_sync_cmd_.get())) HandleMediaSyncCmd(media, true);
        pending_sync_cmd_.reset();
        is_applying_ = false;
    }
}

// The player may report several positions within a second, but the teacher publishes only when the
// whole second goes up. These records are not marked necessary, so members already playing skip
// them and they serve those who join. After a jump back from 13 to 5 the counter drops to 5
// without publishing, and the next record goes out at 6.
void MMVideoPlayerQtAVView::OnPlayerPosChanged(qint64 ms) {
    const int seconds = static_cast<int>(ms / time_unit_);
    mask_layer_->SetCurrTime(seconds);
    if (seconds < last_second_) {
        last_second_ = seconds;
    } else if (seconds > last_second_ && isSelfTeacher()) {
        last_second_ = seconds;
        SyncImpl(false);
    }
}

void MMVideoPlayerQtAVView::OnPlayerStateChanged(MMAVPlayer::State state) {
    // Stored before the switch, as the Sync() call below reads it to choose the flag.
    state_ = state;
    switch (state) {
    case MMAVPlayer::PausedState:
        mask_layer_->SetState(MMMaskLayer::Paused);
        break;
    case MMAVPlayer::PlayingState:
        mask_layer_->SetState(MMMaskLayer::Playing);
        break;
    case MMAVPlayer::StoppedState:
        // A player that failed stops without having reached the end: restarting it in loop mode would
        // fail again for ever, and the room must not be told the medium ended.
        if (player_failed_) break;
        if (is_loop_) {
            // In loop mode the end is neither shown nor published; the medium just starts over.
            player_->play();
            break;
        }
        mask_layer_->SetState(MMMaskLayer::Ended);
        // The time is set to 0 before Sync(), which takes its position from the mask layer, so the
        // room receives a stop at 0.
        mask_layer_->SetCurrTime(0);
        if (isSelfTeacher()) Sync();
        break;
    }
}

// Serves both the play and the pause signal and decides by state_, not by which one came. The flag
// to publish is given explicitly because state_ changes only when the player reports back, which
// may be after the call returns.
void MMVideoPlayerQtAVView::PlayOrPause() {
    switch (state_) {
    case MMAVPlayer::StoppedState:
        player_failed_ = false;
        player_->play();
        Sync(kPlay, 0, true);
        break;
    case MMAVPlayer::PlayingState:
        player_->pause(true);
        Sync(kPause, mask_layer_->GetCurrTime(), true);
        break;
    case MMAVPlayer::PausedState:
        player_->pause(false);
        Sync(kPlay, mask_layer_->GetCurrTime(), true);
        break;
    }
}

void MMVideoPlayerQtAVView::OnSliderPositionChanged(int pos) {
    RUV_LOG_INFO(QStringLiteral("pos=%1").arg(pos));
    switch (state_) {
    case MMAVPlayer::StoppedState:
        player_failed_ = false;
        player_->play();
        Sync(kPlay | kSeek, 0, true);
        break;
    case MMAVPlayer::PausedState:
        player_->pause(false);
        // Moving the slider of a paused medium also resumes it: from a pause at 10, a move to 40
        // plays on from 40, and the record carries kPlay and kSeek so the room does the same.
        player_->seek(static_cast<qint64>(pos) * time_unit_);
        Sync(kPlay | kSeek, pos, true);
        break;
    case MMAVPlayer::PlayingState:
        // kSeek is what moves members who already play; the position in a live record without that
        // bit is not applied.
        player_->seek(static_cast<qint64>(pos) * time_unit_);
        Sync(kPlay | kSeek, pos, true);
        break;
    }
}

void MMVideoPlayerQtAVView::SetLoopMode(bool loop) {
    is_loop_ = loop;
    mask_layer_->SetLoopState(loop);
}

void MMVideoPlayerQtAVView::Sync() { SyncImpl(true); }

void MMVideoPlayerQtAVView::Sync(int state, int pos, bool forceSync) {
    RUV_LOG_DEBUG(QStringLiteral("send video sync cmd, state: %1").arg(state) + QStringLiteral(", pos%1").arg(pos));
    // Multiplied in 64 bits and then clamped, since the record holds a 32-bit position: a negative
    // time becomes 0 and a product above INT32_MAX stops there instead of wrapping.
    publish(state, static_cast<qint32>(std::clamp<qint64>(static_cast<qint64>(pos) * time_unit_, 0, INT32_MAX)),
            forceSync);
}

// Publishes the state as it stands, with the mask layer's time as the position. While a pending
// record is being applied, that record's own flag and position go out instead.
void MMVideoPlayerQtAVView::SyncImpl(bool forceSync) {
    if (is_applying_) {
        auto* pending = dynamic_cast<const MediaSyncCommand*>(pending_sync_cmd_.get());
        // The pending record is of another kind or gone, so there is nothing to repeat.
        if (!pending) return;
        RUV_LOG_INFO(QStringLiteral("Sync pending_sync_cmd_") + QStringLiteral(":") +
                     QStringLiteral("GetId()=%1").arg(GetId()) + QStringLiteral(",") +
                     QStringLiteral("pending_sync_cmd->pos=%1").arg(pending->pos) + QStringLiteral(",") +
                     QStringLiteral("pending_sync_cmd->flag=%1").arg(pending->flag));
        publish(pending->flag, pending->pos, forceSync);
        return;
    }
    int bits = 0;
    switch (state_) {
    case MMAVPlayer::StoppedState:
        bits = kStop;
        break;
    case MMAVPlayer::PlayingState:
        bits = kPlay;
        break;
    case MMAVPlayer::PausedState:
        bits = kPause;
        break;
    }
    RUV_LOG_DEBUG(QStringLiteral("MMVideoPlayerQtAVView::Sync") + QStringLiteral(":") +
                  QStringLiteral("state_=%1").arg(state_));
    Sync(bits, mask_layer_->GetCurrTime(), forceSync);
}

// Writes the record under the courseware's id. The necessary mark decides whether members already
// playing act on it or drop it.
void MMVideoPlayerQtAVView::publish(int flag, qint32 posMs, bool necessary) {
    MediaSyncCommand cmd;
    cmd.to_uid = 0;
    cmd.ver = 1;
    cmd.cw_id = cw_info_.id;
    cmd.cw_zorder = cw_info_.zorder;
    cmd.cw_sync_type = 0;
    cmd.pos = posMs;
    // The loop bit always reflects the local mode: a pending record's own loop bit is replaced.
    cmd.flag = (flag & ~kLoop) | (is_loop_ ? kLoop : 0);
    cmd.necessary = necessary;
    ZoneFrameWrapper::GetInstance()->KVSet(cw_info_.id, &cmd);
}

// Applies a record to the player. An initial one, for a member who has just joined, counts even
// when it is not marked necessary and always seeks; a live one is dropped unless necessary, so the
// teacher's once-a-second positions do not disturb playback.
void MMVideoPlayerQtAVView::HandleMediaSyncCmd(const MediaSyncCommand* media_sync_cmd, bool init_cmd) {
    if (!media_sync_cmd) return;
    const MediaSyncCommand& cmd = *media_sync_cmd;
    RUV_LOG_DEBUG(QStringLiteral("recv video sync cmd, state: %1").arg(cmd.flag) +
                  QStringLiteral(" ,pos:%1").arg(cmd.pos));
    // The position comes from another member: kept within the medium.
    qint64 pos = std::max<qint64>(0, cmd.pos);
    // With a duration of 60000 a position of 90000 becomes 60000. A duration of 0 sets no upper
    // limit.
    if (player_->duration() > 0) pos = std::min(pos, player_->duration());
    if (init_cmd) {
        last_sync_cmd_ = cmd;
        player_->seek(pos);
    } else {
        if (!cmd.necessary) return;
        last_sync_cmd_ = cmd;
    }
    // The bits are tested one by one, as a record may combine them: kPlay with kSeek first resumes
    // or starts the player and then moves it. A player that is already playing needs nothing for
    // kPlay.
    if (cmd.flag & kPlay) {
        if (state_ == MMAVPlayer::PausedState) {
            player_->pause(false);
        } else if (state_ == MMAVPlayer::StoppedState) {
            mask_layer_->SetCurrTime(0);
            player_failed_ = false;
            player_->play();
        }
    }
    if (cmd.flag & kPause) player_->pause(true);
    if (cmd.flag & kStop) player_->stop();
    if (cmd.flag & kSeek) player_->seek(pos);
    // Taken from each applied record, so one without the loop bit turns a local loop off.
    is_loop_ = (cmd.flag & kLoop) != 0;
    mask_layer_->SetLoopState(is_loop_);
}

// Before playback has begun there is no duration to limit the position by, so the record waits for
// OnPlayerStarted(). The base class gets the call in either case, with a null record too.
void MMVideoPlayerQtAVView::HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    if (cmd) {
        if (!is_started_) {
            pending_sync_cmd_ = cmd;
        } else if (auto* media = dynamic_cast<const MediaSyncCommand*>(cmd.get())) {
            HandleMediaSyncCmd(media, true);
        }
    }
    CoursewareBaseWidget::HandleInitSyncCmd(cmd);
}

void MMVideoPlayerQtAVView::HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    // A null command or one of another kind gives null here and goes only to the base class.
    if (auto* media = dynamic_cast<const MediaSyncCommand*>(cmd.get())) {
        if (is_started_) {
            HandleMediaSyncCmd(media, false);
        } else {
            // Newer than the record kept from the join: the player starts where the room is now.
            pending_sync_cmd_ = cmd;
        }
    }
    CoursewareBaseWidget::HandleSyncCmd(cmd);
}

// Leaves last_sync_cmd_ as it is, so Resume() can still tell whether the room's last applied
// record wanted playback. Only the teacher's pause is published; a member's stays local.
void MMVideoPlayerQtAVView::Pause() {
    player_->pause(true);
    if (isSelfTeacher()) Sync(kPause, mask_layer_->GetCurrTime(), true);
}

void MMVideoPlayerQtAVView::Resume() {
    // Media that its last record left paused stays paused.
    if (!(last_sync_cmd_.flag & kPlay)) return;
    player_->pause(false);
    if (isSelfTeacher()) Sync(kPlay, mask_layer_->GetCurrTime(), true);
}

void MMVideoPlayerQtAVView::SetSpeed(float speed) { player_->setSpeed(speed); }

void MMVideoPlayerQtAVView::SetOperable(bool operable) {
    mask_layer_->SetControllable(operable);
    CoursewareBaseWidget::SetOperable(operable);
}

void MMVideoPlayerQtAVView::resizeEvent(QResizeEvent* event) {
    mask_layer_->resize(event->size());
    // The mask layer must lie above the picture to be seen and to receive the clicks.
    mask_layer_->raise();
    CoursewareBaseWidget::resizeEvent(event);
}

void MMVideoPlayerQtAVView::OnPlayerError(const MediaError& avError) {
    // Makes the stop handling in OnPlayerStateChanged() skip both the loop and the published end.
    // The next play that the user, a record or a newly opened file starts clears it.
    player_failed_ = true;
    RUV_LOG_WARNING(QStringLiteral("AVPlayer On Error") + avError.string() +
                    QString::number(static_cast<int>(avError.error())));
}

}  // namespace Lyn
