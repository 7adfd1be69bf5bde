#pragma once
// The replay of a recorded class as the main program holds it: drives the replay reader through its C
// interface and turns the reader's callbacks into the same IWBZoneEvent calls a live room makes, plus the
// replay notices; plays replayed audio through voice-engine channels and replayed video through one
// VideoReplayer per stream. Every reader callback runs on the reader's thread, many with its mutex held:
// the sink must not wait for a video player from inside one.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "parlo/ConnectRoomInfo.h"
#include "parlo/IRemoteVideoFilter.h"
#include "parlo/IReplayer.h"
#include "parlo/IWBZoneEvent.h"
#include "parlo/UserInfo.h"
#include "parlo/VideoFrame.h"

namespace Parlo {

namespace Voice {
class VoiceEngine;
}

class VideoReplayer;

class ReplayerFrame : public IReplayer {
public:
    enum State : uint32_t { kIdle = 0, kReading = 1, kPlaying = 2, kSeeking = 3, kPaused = 4, kFinished = 5 };

    // `voe` plays the replayed audio and carries the playout speed; none: no audio and no speed.
    explicit ReplayerFrame(IWBZoneEvent* event, Voice::VoiceEngine* voe = nullptr);
    ~ReplayerFrame() override;
    ReplayerFrame(const ReplayerFrame&) = delete;
    ReplayerFrame& operator=(const ReplayerFrame&) = delete;

    int start(const ConnectRoomInfo& info);
    void stop();

    int seek(uint32_t position_ms) override;
    int pause() override;
    int resume() override;
    uint32_t get_state() override { return state_.load(); }
    int set_speed(float speed) override;

    int open_audio(uint32_t uid);
    int close_audio(uint32_t uid);
    void close_all_audio();
    int open_video(uint32_t uid, uint8_t pic_id);
    int close_video(uint32_t uid, uint8_t pic_id);
    void close_all_video();
    int get_out_audio_level(uint32_t uid);
    int get_local_user_info(UserInfo& info);
    int get_remote_user_info(std::map<uint32_t, UserInfo>& users);
    int get_remote_user_info(uint32_t uid, UserInfo& info);
    uint32_t get_room_mode() const { return room_mode_.load(); }
    uint32_t get_room_state() const { return room_state_.load(); }

    bool add_filter(IRemoteVideoFilter* filter);
    bool remote_filter(IRemoteVideoFilter* filter);
    void output(uint32_t uid, uint8_t pic_id, const VideoFrame& frame);

    void on_zone_notify(int code, uint64_t argument, void* record);
    void on_replay_notify(int code, int value, int64_t value64);
    void on_vch_notify(int code, uint32_t uid, uint8_t pic_id);
    void on_audio(int channel, const uint8_t* data, uint32_t length);

private:
    void process_connect_notify(const void* record);
    void process_user_notify(const void* record);
    void process_mic_list_notify(const void* record);
    void process_open_mic_notify(uint32_t uid);
    void process_close_mic_notify(uint32_t uid);
    void process_text_notify(uint64_t argument, const void* record);
    void process_publish_notify(const void* record);
    void process_kv_op_notify(const void* record);
    void process_kv_sync_notify(uint64_t argument, const void* record);
    void process_pen_notify(const void* record);
    void process_pen_sync_notify(uint64_t argument, const void* record);
    void process_usrstat_notify(const void* record);
    void process_chat_notify(const void* record);
    void process_reading_notify(int value);
    void process_read_notify(int value, int64_t value64);
    void process_seeking_notify(int value);
    void process_seek_notify(int value);
    void process_playing_notify(int value);
    void process_play_finished_notify();
    void process_vch_start_play(uint32_t uid, uint8_t pic_id);
    void process_stop_play(uint32_t uid, uint8_t pic_id);
    static uint64_t videoKey(uint32_t uid, uint8_t pic_id) { return (uint64_t(uid) << 32) | pic_id; }

    IWBZoneEvent* event_;
    Voice::VoiceEngine* voe_;
    ConnectRoomInfo info_;
    std::atomic<uint32_t> state_{kIdle};
    std::atomic<uint32_t> room_mode_{1};
    std::atomic<uint32_t> room_state_{2};
    UserInfo local_;
    std::mutex filters_mutex_;
    std::vector<IRemoteVideoFilter*> filters_;
    std::map<uint64_t, std::unique_ptr<VideoReplayer>> video_players_;
    std::map<uint32_t, int> audio_players_;
    std::mutex members_mutex_;
    std::map<uint32_t, UserInfo> members_;
};

}  // namespace Parlo
