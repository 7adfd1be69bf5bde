// The audio half of the session facade. The voice engine is the audio layer's; until this library has
// one, init_webrtc fails and every operation answers as it does while the engine is not running: no
// devices, levels 0, volume queries -1, and channels that cannot be created, so recorders, players and
// device tests fail to start. Received room audio is counted and dropped.
#include <cstring>

#include "CTrack.h"
#include "ZoneFrame.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include "api_zone.h"
#pragma GCC diagnostic pop
#include "parlo/SdkLog.h"

namespace Parlo {

namespace {
// What an engine call gives while the engine is not running.
constexpr int kEngineNotRunning = -1;
// Speech levels run 0..32767; the facade reports 0..100.
constexpr int kSpeechLevelFullRange = 32767;

int scaledLevel(int level) { return level * 100 / kSpeechLevelFullRange; }
}  // namespace

// ---- the engine

ServerConfig::Config WBZoneFrame::AudioSettingsBeforeEnter() {
    ServerConfig::Config c;
    c.audio_codec = 120;
    c.enable_combine = false;
    c.enable_vad = false;
    c.vad_mode = 0;
    c.enable_agc = true;
    c.agc_mode = 2;
    c.enable_ns = true;
    c.ns_mode = 2;
    c.enable_ec_headset_on = true;
    c.ec_mode_headset_on = 1;
    c.enable_ec_headset_off = true;
    c.ec_mode_headset_off = 1;
    c.enable_builtin_aec = true;
    return c;
}

int WBZoneFrame::init_webrtc() { return kEngineNotRunning; }

void WBZoneFrame::release_webrtc() {}

int WBZoneFrame::speechInputLevel() { return 0; }

int WBZoneFrame::speechOutputLevel() { return 0; }

int WBZoneFrame::firstPlayerJitterMs() { return 0; }

// ---- devices

int WBZoneFrame::get_audio_in_dev_count() { return 0; }

int WBZoneFrame::get_audio_in_dev_name(int index, char* name) {
    (void)index;
    (void)name;
    return kEngineNotRunning;
}

int WBZoneFrame::get_audio_out_dev_count() { return 0; }

int WBZoneFrame::get_audio_out_dev_name(int index, char* name) {
    (void)index;
    (void)name;
    return kEngineNotRunning;
}

std::string WBZoneFrame::get_curr_use_mic() { return curr_mic_; }

std::string WBZoneFrame::get_curr_use_speaker() { return curr_speaker_; }

// A null name, an empty prefix or no listed device fails; the engine lists none while it is not running.
int WBZoneFrame::set_audio_in_device(const char* name, unsigned int len) {
    (void)name;
    (void)len;
    return -1;
}

int WBZoneFrame::set_audio_ou_device(const char* name, unsigned int len) {
    (void)name;
    (void)len;
    return -1;
}

// ---- levels and volumes

int WBZoneFrame::get_in_audio_level() {
    if (input_enable_.load() != 1) return 0;
    return scaledLevel(speechInputLevel());
}

int WBZoneFrame::get_out_audio_level() {
    if (output_enable_.load() != 1) return 0;
    return scaledLevel(speechOutputLevel());
}

int WBZoneFrame::get_out_audio_level(unsigned int uid) {
    // 0 unless output is enabled and the uid has a player: no player exists without the engine.
    (void)uid;
    return 0;
}

int WBZoneFrame::get_mic_volume() { return kEngineNotRunning; }

int WBZoneFrame::get_speaker_volume() { return kEngineNotRunning; }

int WBZoneFrame::set_mic_volume(unsigned int volume) {
    (void)volume;
    return kEngineNotRunning;
}

int WBZoneFrame::set_speaker_volume(unsigned int volume) {
    (void)volume;
    return kEngineNotRunning;
}

void WBZoneFrame::set_in_audio_enable(int on) { input_enable_.store(on); }

void WBZoneFrame::set_out_audio_enable(int on) { output_enable_.store(on); }

void WBZoneFrame::set_audio_codec(int payload_type) {
    // Kept for the send channel the next start_audio_recorder creates.
    audio_settings_.audio_codec = payload_type;
}

void WBZoneFrame::set_denoise_level(int level) {
    Info("set_denoise_level: %d", level);
    // Applied to the channel of every current player: there is none while the engine is not running.
}

// ---- send channel and players

int WBZoneFrame::start_audio_recorder() {
    if (local_channel_ >= 0) {
        Error("start_audio_recorder: failed, local chl=%d", local_channel_);
        return -1;
    }
    Info("start_audio_recorder: start");
    Error("start_audio_recorder: failed, no channel, ret=%d", kEngineNotRunning);
    track(kTrackStepAudioRecorderStart, get_audio_in_dev_count() > 0 ? 1 : 8);
    return kEngineNotRunning;
}

int WBZoneFrame::stop_audio_recorder() {
    if (local_channel_ < 0) return 0;
    Info("stop_audio_recorder: local channel=%d", local_channel_);
    api_zone_stop_record();
    local_channel_ = -1;
    track(kTrackStepAudioRecorderStop, 0);
    return 0;
}

int WBZoneFrame::start_audio_player(unsigned int uid) {
    if (audio_players_.count(uid)) {
        Error("start_audio_player: uid already exist, remote_uid=%u", uid);
        return -1;
    }
    Error("start_audio_player: failed, no channel, remote_uid=%u, ret=%d", uid, kEngineNotRunning);
    TrackMarkUid header;
    header.uid = uid;
    track(kTrackStepAudioPlayerStart, get_audio_out_dev_count() > 0 ? 1 : 9, &header);
    return kEngineNotRunning;
}

int WBZoneFrame::stop_audio_player(unsigned int uid) {
    auto it = audio_players_.find(uid);
    if (it == audio_players_.end()) return 0;
    Info("stop_audio_player, uid=%d", int(uid));
    api_zone_stop_player(uid);
    audio_players_.erase(it);
    trackUid(kTrackStepAudioPlayerStop, 0, uid);
    return 0;
}

void WBZoneFrame::stop_audio_players() {
    while (!audio_players_.empty()) stop_audio_player(audio_players_.begin()->first);
}

int WBZoneFrame::get_jitter_info(unsigned int uid, NetworkStatistics& stats) {
    (void)stats;
    if (audio_players_.find(uid) == audio_players_.end()) return -1;
    return kEngineNotRunning;
}

// ---- device tests

int WBZoneFrame::start_detect_mic(bool loopback) {
    mic_test_loopback_ = loopback;
    Error("start_detect_mic: no channel, ret=%d", kEngineNotRunning);
    return kEngineNotRunning;
}

int WBZoneFrame::stop_detect_mic() {
    if (!mic_test_running_) return 0;
    mic_test_running_ = false;
    mic_test_loopback_ = false;
    mic_test_channel_ = -1;
    return 0;
}

int WBZoneFrame::start_detect_speaker(const char* file) {
    if (!file) {
        Error("start_detect_speaker: file name is null");
        return -1;
    }
    Error("start_detect_speaker: no channel, ret=%d", kEngineNotRunning);
    return kEngineNotRunning;
}

int WBZoneFrame::stop_detect_speaker() {
    speaker_test_channel_ = -1;
    return 0;
}

// ---- received audio

void WBZoneFrame::on_audio_data(int channel, const uint8_t* data, uint32_t len) {
    (void)channel;
    (void)data;
    sums_.audio_received_bytes.fetch_add(len);
    // With output enabled the packet would go to that channel of the engine.
}

// ---- device events and engine errors

void WBZoneFrame::on_dev_state_changed(const char* name, EndpointDevState state) {
    if (dev_event_) dev_event_->on_dev_state_changed(name, state);
}

void WBZoneFrame::on_dev_added(const char* name) {
    if (dev_event_) dev_event_->on_dev_added(name);
}

void WBZoneFrame::on_dev_removed(const char* name) {
    if (dev_event_) dev_event_->on_dev_removed(name);
}

void WBZoneFrame::on_default_device_changed(const char* name, EndpointDevFlow flow, EndpointDevRole role) {
    const std::string device = name ? name : "";
    // Stopping and restarting the send channel and the players around a switch concerns the engine's
    // channels, which do not exist while it is not running.
    if (flow == kEndpointDevFlowRender && !device.empty() && device != curr_speaker_) {
        Info("on_default_device_changed: speaker-%s", device.c_str());
        set_audio_ou_device(device.c_str(), unsigned(device.size()));
        if (inRoom()) track(kTrackStepSpeakerSwitched, 0);
    } else if (flow == kEndpointDevFlowCapture && !device.empty() && device != curr_mic_) {
        Info("on_default_device_changed: mic=%s", device.c_str());
        set_audio_in_device(device.c_str(), unsigned(device.size()));
        if (inRoom()) track(kTrackStepMicrophoneSwitched, 0);
    } else if (flow == kEndpointDevFlowRender && device.empty()) {
        curr_speaker_.clear();
        Info("on_default_device_changed: no default speaker");
        if (inRoom()) {
            track(kTrackStepSpeakerSwitched, 0);
            track(kTrackStepDeviceError, 9);
        }
    } else if (flow == kEndpointDevFlowCapture && device.empty()) {
        curr_mic_.clear();
        Info("on_default_device_changed: no default mic");
        if (inRoom()) {
            track(kTrackStepMicrophoneSwitched, 0);
            track(kTrackStepDeviceError, 8);
        }
    }
    if (dev_event_) dev_event_->on_default_device_changed(name, flow, role);
}

void WBZoneFrame::on_open_mic_failed() {
    if (dev_event_) dev_event_->on_open_mic_failed();
}

void WBZoneFrame::on_open_speaker_failed() {
    if (dev_event_) dev_event_->on_open_speaker_failed();
}

void WBZoneFrame::on_recording_error() {
    Error("error occurs when recording voice");
    if (dev_event_) dev_event_->on_recording_error();
    track(kTrackStepDeviceError, 5);
}

void WBZoneFrame::on_playing_error() {
    Error(" error occurs when playing voice");
    if (dev_event_) dev_event_->on_playing_error();
    track(kTrackStepDeviceError, 6);
}

void WBZoneFrame::CallbackOnError(int channel, int err_code) {
    Error("CallbackOnError: voe error, channel=%d, errCode=%d", channel, err_code);
    if (err_code == webrtc::kVoiceEngineRecordingError)
        on_recording_error();
    else if (err_code == webrtc::kVoiceEnginePlayoutError)
        on_playing_error();
}

}  // namespace Parlo
