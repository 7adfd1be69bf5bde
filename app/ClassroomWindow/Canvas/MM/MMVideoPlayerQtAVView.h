#pragma once

#include <memory>

#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/MM/MMAVPlayer.h"
#include "Common/SyncTypeConvert/MediaSyncCommand.h"

namespace Lyn {

class MMMaskLayer;
class MMVideoOutput;

// The audio and video courseware view: plays the file under the player overlay and keeps every member's
// player in step with the one who operates it. Explicit actions (play, pause, seek, loop switch, the end)
// go to the room as necessary records that everybody applies; while the teacher's player runs, the
// teacher also publishes the position once a second, which members present ignore and a member joining
// later applies. Between records each player runs on its own clock.
class MMVideoPlayerQtAVView : public CoursewareBaseWidget {
    Q_OBJECT
public:
    // Record flags.
    enum Flag { kPlay = 1, kPause = 2, kStop = 4, kSeek = 8, kLoop = 16 };

    MMVideoPlayerQtAVView(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~MMVideoPlayerQtAVView() override;

    void SetOperable(bool operable) override;
    void HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) override;
    void HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) override;
    void Sync() override;
    void Pause() override;
    void Resume() override;
    void SetSpeed(float speed) override;
    bool toolBarShouldFaded() const override { return true; }
    void OnCacheMiss() override;
    void OpenFileOnDownloadSucceed(const QString& path) override;

    void Sync(int state, int pos, bool forceSync);
    void SyncUnnecessary() { SyncImpl(false); }
    void SetLoopMode(bool loop);

    MMAVPlayer* player() const { return player_; }
    MMVideoOutput* videoOutput() const { return video_output_; }
    MMMaskLayer* maskLayer() const { return mask_layer_; }
    bool isStarted() const { return is_started_; }
    bool isLoop() const { return is_loop_; }
    int playerState() const { return state_; }
    bool hasPendingSyncCmd() const { return pending_sync_cmd_ != nullptr; }
    const MediaSyncCommand& lastSyncCmd() const { return last_sync_cmd_; }

public slots:
    void PlayOrPause();
    void OnSliderPositionChanged(int pos);
    void OnPlayerPosChanged(qint64 ms);
    void OnPlayerStarted();
    void OnPlayerStateChanged(Lyn::MMAVPlayer::State state);
    void HandleMediaSyncCmd(const Lyn::MediaSyncCommand* media_sync_cmd, bool init_cmd);
    void SyncImpl(bool forceSync);
    void OnPlayerError(const Lyn::MediaError& avError);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void publish(int flag, qint32 posMs, bool necessary);
    bool isSelfTeacher() const;

    bool is_started_ = false;
    bool is_applying_ = false;
    MMVideoOutput* video_output_ = nullptr;
    MMAVPlayer* player_ = nullptr;
    int state_ = MMAVPlayer::StoppedState;
    int last_second_ = 0;
    int time_unit_ = 1000;
    MMMaskLayer* mask_layer_ = nullptr;
    std::shared_ptr<BaseCmd> pending_sync_cmd_;
    bool is_loop_ = false;
    MediaSyncCommand last_sync_cmd_;
    // The player failed since its last start: the stop that follows is no end of playback.
    bool player_failed_ = false;
};

}  // namespace Lyn
