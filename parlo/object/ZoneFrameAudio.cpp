// The audio half of the session facade over the voice engine (parlo/object/voice): device lists and the
// devices in use, levels and volumes, the local send channel whose packets go into the room, one receive
// channel per remote speaker, the microphone and speaker tests, device events and engine errors.
#include <strings.h>

#include <cstring>
#include <mutex>

#include "AudioSpeed.h"
#include "CTrack.h"
#include "CombinedAudioPacket.h"
#include "VoiceEngine.h"
#include "ZoneFrame.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include "api_zone.h"
#pragma GCC diagnostic pop
#include "parlo/SdkLog.h"

namespace Parlo {

namespace {
// Warning, error and critical lines of the engine.
constexpr unsigned kTraceFilter = Voice::kTraceWarning | Voice::kTraceError | Voice::kTraceCritical;
// What an engine call gives while the engine is not running.
constexpr int kEngineNotRunning = -1;
// Speech levels run 0..32767; the facade reports 0..100.
constexpr int kSpeechLevelFullRange = 32767;
// The microphone test's codec (Opus at 16 kHz).
constexpr int kMicTestPayloadType = 103;

// The multiplication comes before the integer division, so small levels are not lost early, and
// the largest input, 32767 * 100, still fits an int. The result is cut, not rounded: 32767 gives
// 100, 16384 gives 50, 328 gives 1 and 327 gives 0.
int scaledLevel(unsigned level) { return static_cast<int>(level) * 100 / kSpeechLevelFullRange; }

// One engine per process, shared by its users and deleted by the last.
std::mutex g_engine_mutex;
// Set only after Init has succeeded, so a session that finds it non-null can attach without
// starting anything. Read and written under g_engine_mutex.
Voice::VoiceEngine* g_engine = nullptr;
// Raised by init_webrtc and lowered by release_webrtc. With two sessions attached it is 2: the
// first release brings it to 1 and leaves the engine running, the second brings it to 0 and
// deletes it.
int g_engine_users = 0;

// Walks the engine's codec list and hands the first entry with this payload type to the channel. A
// type that is not in the list also gives 0 and leaves the channel with the codec it already had,
// so 0 does not prove that the codec was changed.
int sendCodecByPayloadType(Voice::VoiceEngine* voe, int channel, int payload_type) {
    int n = voe->NumOfCodecs();
    for (int i = 0; i < n; ++i) {
        Voice::CodecInst codec;
        if (voe->GetCodec(i, codec) != 0) continue;
        if (codec.pltype == payload_type) return voe->SetSendCodec(channel, codec);
    }
    return 0;
}
}  // namespace

// Packets the engine has encoded leave through here. on_audio_send decides by the channel number
// whether they go to the loopback, the room or nowhere.
int WBZoneFrame::VoiceTransportAdapter::SendPacket(int channel, const void* data, size_t len) {
    return owner->on_audio_send(channel, data, len);
}

void WBZoneFrame::DeviceEventAdapter::OnDeviceAdded(const char* name) { owner->on_dev_added(name); }
void WBZoneFrame::DeviceEventAdapter::OnDeviceRemoved(const char* name) { owner->on_dev_removed(name); }
// Flow and role are converted by their numeric value, so the facade's enums must keep the same
// numbering as the engine's. A value added to one side needs the same number on the other.
void WBZoneFrame::DeviceEventAdapter::OnDefaultDeviceChanged(const char* name, Voice::DeviceFlow flow, int role) {
    owner->on_default_device_changed(name, static_cast<EndpointDevFlow>(flow), static_cast<EndpointDevRole>(role));
}

// ---- the engine

ServerConfig::Config WBZoneFrame::AudioSettingsBeforeEnter() {
    ServerConfig::Config c;
    // A payload type, not an index: start_audio_recorder looks it up in the engine's codec list
    // through sendCodecByPayloadType.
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
    // This switch reaches beyond echo cancelling itself: with it on, the local send channel is
    // also started for playout, so a speaker that cannot be opened makes the recorder's start
    // fail, and a change of speaker restarts the local channel.
    c.enable_builtin_aec = true;
    return c;
}

int WBZoneFrame::init_webrtc() {
    // Held for the whole start, so two sessions entering together cannot both create an engine,
    // and a release in another session cannot delete the engine while this one attaches to it.
    std::lock_guard<std::mutex> lock(g_engine_mutex);
    if (!g_engine) {
        Voice::VoiceEngine::SetTraceFilter(kTraceFilter);
        // The trace callback first, so that a failing start says why.
        Voice::VoiceEngine::SetTraceCallback(this);
        Voice::VoiceEngine* engine = Voice::VoiceEngine::Create();
        // A failed Create is given the same kind of error code as a failed Init, so the branch
        // below handles both and returns a value other than 0.
        int err = engine ? engine->Init() : kEngineNotRunning;
        if (!engine || err != 0) {
            if (engine) Voice::VoiceEngine::Delete(engine);
            Voice::VoiceEngine::SetTraceCallback(nullptr);
            return err != 0 ? err : kEngineNotRunning;
        }
        g_engine = engine;
    }
    // Counted once an engine is certain to exist. The failure path above returns before this line,
    // so a session whose start failed holds no share that would have to be given back.
    ++g_engine_users;
    {
        // The exclusive lock publishes the pointer to the threads that read voe_ under a shared
        // lock. It is dropped before the registrations below, so callbacks that take the shared
        // lock are not blocked by this thread.
        std::unique_lock<std::shared_mutex> sole(voe_mutex_);
        voe_ = g_engine;
    }
    // Both owners are set before the adapters are registered, because the adapters dereference
    // owner without a check and the engine may call them as soon as it knows them.
    transport_adapter_.owner = this;
    device_adapter_.owner = this;
    voe_->RegisterExternalTransport(&transport_adapter_);
    voe_->RegisterVoiceEngineObserver(*this);
    voe_->RegisterDeviceObserver(&device_adapter_);
    Voice::VoiceEngine::SetTraceCallback(this);
    Info("init_webrtc: succeed");
    return 0;
}

// Detaches this session in a fixed order: first voe_ is taken away from the other threads, then
// the callbacks are removed, and only then is the share in the engine given up. Both locks are
// taken in the same order as in init_webrtc.
void WBZoneFrame::release_webrtc() {
    std::lock_guard<std::mutex> lock(g_engine_mutex);
    // Keeps the engine reachable for the deregistrations after voe_ has been cleared.
    Voice::VoiceEngine* voe = nullptr;
    {
        // Waits for the uses on the room and capture threads; later ones find no engine.
        std::unique_lock<std::shared_mutex> sole(voe_mutex_);
        voe = voe_;
        voe_ = nullptr;
    }
    // A session that never started, or was released already, stops here. Without this a second
    // release would lower the user count again and take the engine from another session.
    if (!voe) return;
    voe->DeRegisterExternalTransport();
    voe->DeRegisterVoiceEngineObserver();
    voe->RegisterDeviceObserver(nullptr);
    if (--g_engine_users > 0) return;
    Voice::VoiceEngine::Delete(g_engine);
    Voice::VoiceEngine::SetTraceCallback(nullptr);
}

// The three below run on the room thread (the state report).
int WBZoneFrame::speechInputLevel() {
    // A shared lock lets several threads use the engine at once, while release_webrtc, which needs
    // the exclusive lock, waits until this call has returned.
    std::shared_lock<std::shared_mutex> use(voe_mutex_);
    unsigned level = 0;
    // A missing engine or a failed query reads as silence. The result is the raw level up to
    // 32767; get_in_audio_level scales it to 100, while the state report sums it unscaled.
    if (!voe_ || voe_->GetSpeechInputLevelFullRange(level) != 0) return 0;
    return static_cast<int>(level);
}

int WBZoneFrame::speechOutputLevel() {
    std::shared_lock<std::shared_mutex> use(voe_mutex_);
    unsigned level = 0;
    // The channel argument is -1 here because no particular speaker is meant; get_out_audio_level
    // with a uid passes that speaker's own channel instead.
    if (!voe_ || voe_->GetSpeechOutputLevelFullRange(-1, level) != 0) return 0;
    return static_cast<int>(level);
}

int WBZoneFrame::firstPlayerJitterMs() {
    // Players may come and go meanwhile.
    std::lock_guard<std::mutex> lock(players_mutex_);
    // Taken after players_mutex_; code that needs both locks must keep this order, or two threads
    // could wait for each other. stop_audio_player removes a player from the map before deleting
    // its channel, so a channel found here under players_mutex_ has not been deleted by it.
    std::shared_lock<std::shared_mutex> use(voe_mutex_);
    // One player stands for all: the report carries the preferred buffer size of whichever player
    // comes first in the map, and 0 when nobody is being played.
    if (!voe_ || audio_players_.empty()) return 0;
    Voice::NetworkStatistics stats;
    if (voe_->GetNetworkStatistics(audio_players_.begin()->second, stats) != 0) return 0;
    return stats.preferred_buffer_size_ms;
}

void WBZoneFrame::resetPlayoutSpeed() {
    // Only a speed that was ever set has an instance to reset.
    if (voe_ && Voice::AudioSpeed::GetInstance(false)) voe_->SetPlayoutSpeed(1.0f);
}

// ---- the transport

int WBZoneFrame::on_audio_send(int channel, const void* data, size_t len) {
    // The microphone test with loopback: the user hears the microphone, the room hears nothing.
    if (mic_test_running_.load() && mic_test_loopback_.load() && channel == mic_test_channel_.load()) {
        // The packet goes back into the receive side of the channel that produced it, which
        // start_detect_mic has started for receiving and playout.
        std::shared_lock<std::shared_mutex> use(voe_mutex_);
        if (voe_) voe_->ReceivedRTPPacket(channel, data, len);
    }
    // Test packets fail this comparison because the test has a channel of its own. Packets sent
    // while start_audio_recorder is still starting its channel fail it too, since local_channel_
    // is set only at the end of a successful start.
    if (inRoom() && channel == local_channel_.load()) {
        // Counted before the mute check, so the byte total in the state report grows with what the
        // engine encodes, even while input_enable_ keeps it from the room.
        sums_.audio_sent_bytes.fetch_add(len);
        if (input_enable_.load() == 1) api_zone_send_audio(channel, data, static_cast<uint32_t>(len));
    }
    // The full length is returned even for packets that were dropped, so muting does not look like
    // a transport error to the engine.
    return static_cast<int>(len);
}

// One packet from the room may hold several audio packets. Split calls the lambda for the parts,
// and the shared lock is held until the last one is handed over, so the engine cannot be released
// halfway through a packet.
void WBZoneFrame::deliver_audio(int channel, const uint8_t* data, size_t len) {
    std::shared_lock<std::shared_mutex> use(voe_mutex_);
    Voice::VoiceEngine* voe = voe_;
    if (!voe) return;
    Voice::CombinedAudioPacket::Split(data, len, [voe, channel](const uint8_t* part, size_t n) {
        voe->ReceivedRTPPacket(channel, part, n);
    });
}

void WBZoneFrame::on_audio_data(int channel, const uint8_t* data, uint32_t len) {
    // Received bytes are counted even when the output is switched off; only the delivery to the
    // engine depends on output_enable_.
    sums_.audio_received_bytes.fetch_add(len);
    if (output_enable_.load() == 1) deliver_audio(channel, data, len);
}

// ---- devices

int WBZoneFrame::get_audio_in_dev_count() { return voe_ ? voe_->GetNumOfRecordingDevices() : 0; }

// No buffer size is passed on, so name needs room for kDeviceNameCapacity characters, the size
// switchDevice uses for the same call. The device's guid is fetched because the engine call
// requires it, and then dropped.
int WBZoneFrame::get_audio_in_dev_name(int index, char* name) {
    if (!voe_ || !name) return kEngineNotRunning;
    char guid[Voice::kDeviceNameCapacity];
    return voe_->GetRecordingDeviceName(index, name, guid);
}

int WBZoneFrame::get_audio_out_dev_count() { return voe_ ? voe_->GetNumOfPlayoutDevices() : 0; }

int WBZoneFrame::get_audio_out_dev_name(int index, char* name) {
    if (!voe_ || !name) return kEngineNotRunning;
    char guid[Voice::kDeviceNameCapacity];
    return voe_->GetPlayoutDeviceName(index, name, guid);
}

// Returns a copy made under the lock, so the caller's string stays valid when a device event
// replaces the name on another thread.
std::string WBZoneFrame::currentDevice(EndpointDevFlow flow) {
    std::lock_guard<std::mutex> lock(devices_mutex_);
    return flow == kEndpointDevFlowCapture ? curr_mic_ : curr_speaker_;
}

// Only records the name; the engine is switched in switchDevice. An empty name stands for no
// default device, as on_default_device_changed uses it.
void WBZoneFrame::setCurrentDevice(EndpointDevFlow flow, const std::string& name) {
    std::lock_guard<std::mutex> lock(devices_mutex_);
    (flow == kEndpointDevFlowCapture ? curr_mic_ : curr_speaker_) = name;
}

std::string WBZoneFrame::get_curr_use_mic() { return currentDevice(kEndpointDevFlowCapture); }

std::string WBZoneFrame::get_curr_use_speaker() { return currentDevice(kEndpointDevFlowRender); }

// Picks the first device whose name begins with the given text, ignoring case, and returns the
// engine's result for it. For example, "usb" with length 3 selects "USB Headset" if that comes
// before other names starting the same way. Without a match the device in use stays and the result
// is -1.
int WBZoneFrame::switchDevice(EndpointDevFlow flow, const char* name, unsigned int len) {
    if (!name || len == 0 || !voe_) return -1;
    const bool capture = flow == kEndpointDevFlowCapture;
    int count = capture ? voe_->GetNumOfRecordingDevices() : voe_->GetNumOfPlayoutDevices();
    if (count <= 0) return -1;
    // The name may lack a terminator within len characters, or end earlier than len says; the
    // shorter of the two lengths is compared.
    const size_t prefix = strnlen(name, len);
    for (int index = 0; index < count; ++index) {
        char device[Voice::kDeviceNameCapacity] = {};
        char guid[Voice::kDeviceNameCapacity] = {};
        int rc = capture ? voe_->GetRecordingDeviceName(index, device, guid)
                         : voe_->GetPlayoutDeviceName(index, device, guid);
        if (rc != 0 || strlen(device) < prefix || strncasecmp(device, name, prefix) != 0) continue;
        int result = capture ? voe_->SetRecordingDevice(index, Voice::kStereoBoth) : voe_->SetPlayoutDevice(index);
        // The engine's complete name is stored, not the prefix the caller gave, because
        // on_default_device_changed compares this value for equality with the name in an event.
        setCurrentDevice(flow, device);
        Info(capture ? "set_audio_in_device: %s" : "set_audio_ou_device: %s", device);
        if (cur_event_) cur_event_->on_current_audio_device_changed(device, flow, index);
        return result;
    }
    return -1;
}

int WBZoneFrame::set_audio_in_device(const char* name, unsigned int len) {
    return switchDevice(kEndpointDevFlowCapture, name, len);
}

int WBZoneFrame::set_audio_ou_device(const char* name, unsigned int len) {
    return switchDevice(kEndpointDevFlowRender, name, len);
}

// ---- levels and volumes

int WBZoneFrame::get_in_audio_level() {
    // Switching the input off does not stop the engine from measuring, so the level is forced to 0
    // here; otherwise a muted user would still see the meter move.
    if (input_enable_.load() != 1) return 0;
    return scaledLevel(static_cast<unsigned>(speechInputLevel()));
}

int WBZoneFrame::get_out_audio_level() {
    if (output_enable_.load() != 1) return 0;
    return scaledLevel(static_cast<unsigned>(speechOutputLevel()));
}

int WBZoneFrame::get_out_audio_level(unsigned int uid) {
    // When a replayer is present it answers for the speaker, as it also does in start_audio_player
    // and stop_audio_player; the engine and the player map are not consulted.
    if (replayer_) return replayer_->get_out_audio_level(uid);
    if (output_enable_.load() != 1 || !voe_) return 0;
    int channel = -1;
    {
        // The lock covers just the lookup. The channel number is copied out so that the engine is
        // queried without blocking the starts and stops of other players.
        std::lock_guard<std::mutex> lock(players_mutex_);
        auto it = audio_players_.find(uid);
        if (it == audio_players_.end()) return 0;
        channel = it->second;
    }
    unsigned level = 0;
    if (voe_->GetSpeechOutputLevelFullRange(channel, level) != 0) return 0;
    return scaledLevel(level);
}

int WBZoneFrame::get_mic_volume() {
    unsigned volume = 0;
    // Failure is -1 here and not 0, because 0 is a possible volume; the level queries use 0 for
    // both silence and failure.
    if (!voe_ || voe_->GetMicVolume(volume) != 0) return -1;
    return static_cast<int>(volume);
}

int WBZoneFrame::get_speaker_volume() {
    unsigned volume = 0;
    if (!voe_ || voe_->GetSpeakerVolume(volume) != 0) return -1;
    return static_cast<int>(volume);
}

int WBZoneFrame::set_mic_volume(unsigned int volume) { return voe_ ? voe_->SetMicVolume(volume) : kEngineNotRunning; }

int WBZoneFrame::set_speaker_volume(unsigned int volume) {
    return voe_ ? voe_->SetSpeakerVolume(volume) : kEngineNotRunning;
}

// Only the value 1 counts as on, since the readers compare with 1. The send channel keeps running
// when this is off, so switching it on again needs no restart of the microphone.
void WBZoneFrame::set_in_audio_enable(int on) { input_enable_.store(on); }

void WBZoneFrame::set_out_audio_enable(int on) { output_enable_.store(on); }

void WBZoneFrame::set_audio_codec(int payload_type) {
    // Stored before the channel is looked at, so the choice also holds for the next
    // start_audio_recorder; a channel that is already sending gets the new codec at once.
    audio_settings_.audio_codec = payload_type;
    int channel = local_channel_.load();
    if (voe_ && channel >= 0) sendCodecByPayloadType(voe_, channel, payload_type);
}

void WBZoneFrame::set_denoise_level(int level) {
    Info("set_denoise_level: %d", level);
    // Kept for the players started later too.
    denoise_level_.store(level);
    // Without an engine the level is still kept above, and start_audio_player reads it for each
    // engine player it creates.
    if (!voe_) return;
    std::lock_guard<std::mutex> lock(players_mutex_);
    for (auto& player : audio_players_) voe_->SetRxDenoiseLevel(player.second, level);
}

// ---- send channel and players

int WBZoneFrame::startLocalChannel(int channel) {
    // With built-in echo cancelling the local channel must play as well as send, so playout is
    // started first and its failure ends the start before the microphone is opened.
    if (audio_settings_.enable_builtin_aec) {
        int rc = voe_->StartPlayout(channel);
        if (rc != 0) {
            on_open_speaker_failed();
            Error("start_audio_recorder_internal: voe_channel_start_playout failed, ret=%d", rc);
            return rc;
        }
    }
    int rc = voe_->StartSend(channel);
    if (rc == 0) return 0;
    // A first failure gets one more attempt after the channel has been stopped in both directions.
    // Only the second failure is logged and told to the listener, so a device that was briefly
    // unavailable raises no message.
    voe_->StopPlayout(channel);
    voe_->StopSend(channel);
    rc = voe_->StartSend(channel);
    if (rc == 0) return 0;
    voe_->StopSend(channel);
    on_open_mic_failed();
    Error("start_audio_recorder_internal: voe_channel_start_send failed, ret=%d", rc);
    return rc;
}

int WBZoneFrame::start_audio_recorder() {
    // There is at most one send channel per session. Starting over a running one would overwrite
    // its number, and stop_audio_recorder could no longer find it.
    if (local_channel_.load() >= 0) {
        Error("start_audio_recorder: failed, local chl=%d", local_channel_.load());
        return -1;
    }
    Info("start_audio_recorder: start");
    int channel = voe_ ? voe_->CreateChannel() : kEngineNotRunning;
    if (channel < 0) {
        Error("start_audio_recorder: failed, no channel, ret=%d", channel);
        // The tracking code tells a machine without a recording device (8) from one whose device
        // could not be used (1).
        track(kTrackStepAudioRecorderStart, get_audio_in_dev_count() > 0 ? 1 : 8);
        return channel;
    }
    // The settings are applied between creating the channel and starting it, so its first packets
    // already have the chosen codec and processing. Only voice detection and codec take the
    // channel as an argument; gain, noise, combining and echo settings go to the engine as a
    // whole.
    const ServerConfig::Config& s = audio_settings_;
    voe_->SetVADStatus(channel, s.enable_vad, s.vad_mode, !s.enable_vad);
    sendCodecByPayloadType(voe_, channel, s.audio_codec);
    voe_->SetAgcStatus(s.enable_agc, s.agc_mode);
    voe_->SetNsStatus(s.enable_ns, s.ns_mode);
    voe_->SetCombineStatus(s.enable_combine);
    // The echo mode is chosen from headset_ at the moment of the start.
    if (headset_)
        voe_->SetEcStatus(s.enable_ec_headset_on, s.ec_mode_headset_on);
    else
        voe_->SetEcStatus(s.enable_ec_headset_off, s.ec_mode_headset_off);
    int rc = startLocalChannel(channel);
    if (rc != 0) {
        // local_channel_ has not been set at this point, so after the channel is deleted a later
        // call can simply try again.
        voe_->DeleteChannel(channel);
        track(kTrackStepAudioRecorderStart, get_audio_in_dev_count() > 0 ? 1 : 8);
        return rc;
    }
    // The room client is told before local_channel_ is set, because on_audio_send begins handing
    // it packets as soon as the channel number matches.
    api_zone_start_record(static_cast<uint32_t>(channel));
    local_channel_.store(channel);
    Info("start_audio_recorder: succeed");
    track(kTrackStepAudioRecorderStart, 0);
    return 0;
}

int WBZoneFrame::stop_audio_recorder() {
    int channel = local_channel_.load();
    if (channel < 0) return 0;
    Info("stop_audio_recorder: local channel=%d", channel);
    api_zone_stop_record();
    // The engine may have been released already; then there is no channel left to stop, but the
    // number must still be cleared below or the next start would be refused.
    if (voe_) {
        voe_->StopPlayout(channel);
        voe_->StopSend(channel);
        voe_->DeleteChannel(channel);
    }
    local_channel_.store(-1);
    track(kTrackStepAudioRecorderStop, 0);
    return 0;
}

int WBZoneFrame::start_audio_player(unsigned int uid) {
    if (replayer_) return replayer_->open_audio(uid);
    {
        std::lock_guard<std::mutex> lock(players_mutex_);
        // A second channel for the same uid would replace the first in the map, leaving the first
        // playing with nothing that could stop it.
        if (audio_players_.count(uid)) {
            Error("start_audio_player: uid already exist, remote_uid=%u", uid);
            return -1;
        }
    }
    int channel = voe_ ? voe_->CreateChannel() : kEngineNotRunning;
    if (channel < 0) {
        Error("start_audio_player: failed, no channel, remote_uid=%u, ret=%d", uid, channel);
        trackUid(kTrackStepAudioPlayerStart, get_audio_out_dev_count() > 0 ? 1 : 9, uid);
        return channel;
    }
    voe_->SetRxAgcStatus(channel, false, 1);
    int level = denoise_level_.load();
    // A negative level means that there is none to apply, so the new channel keeps the engine's
    // own setting.
    if (level >= 0) voe_->SetRxDenoiseLevel(channel, level);
    voe_->StartReceive(channel);
    int rc = voe_->StartPlayout(channel);
    if (rc != 0) {
        voe_->StopReceive(channel);
        voe_->StopPlayout(channel);
        on_open_speaker_failed();
        Error("start_audio_player_internal: voe_channel_start_playout failed, ret=%d", rc);
        voe_->DeleteChannel(channel);
        trackUid(kTrackStepAudioPlayerStart, get_audio_out_dev_count() > 0 ? 1 : 9, uid);
        return rc;
    }
    // The room client learns of the channel only once it is playing, so a player that failed to
    // start leaves nothing to undo there.
    api_zone_start_player(uid, static_cast<uint32_t>(channel));
    {
        std::lock_guard<std::mutex> lock(players_mutex_);
        audio_players_[uid] = channel;
    }
    Info("start_audio_player: succeed");
    trackUid(kTrackStepAudioPlayerStart, 0, uid);
    return 0;
}

int WBZoneFrame::stop_audio_player(unsigned int uid) {
    if (replayer_) return replayer_->close_audio(uid);
    int channel = -1;
    {
        std::lock_guard<std::mutex> lock(players_mutex_);
        auto it = audio_players_.find(uid);
        if (it == audio_players_.end()) return 0;
        channel = it->second;
        // Erased under the lock before the channel is deleted, so other threads cannot look up a
        // channel that is going away, and of two simultaneous stops for one uid only one gets the
        // channel to delete.
        audio_players_.erase(it);
    }
    Info("stop_audio_player, uid=%d", static_cast<int>(uid));
    api_zone_stop_player(uid);
    if (voe_) {
        voe_->StopReceive(channel);
        voe_->StopPlayout(channel);
        voe_->DeleteChannel(channel);
    }
    trackUid(kTrackStepAudioPlayerStop, 0, uid);
    return 0;
}

void WBZoneFrame::stop_audio_players() {
    if (replayer_) {
        replayer_->close_all_audio();
        return;
    }
    // Takes one uid at a time and releases the lock before stopping it, since stop_audio_player
    // locks the same non-recursive mutex. Each pass removes a player, so the loop ends when the
    // map is empty, even if players are stopped elsewhere meanwhile.
    for (;;) {
        uint32_t uid;
        {
            std::lock_guard<std::mutex> lock(players_mutex_);
            if (audio_players_.empty()) return;
            uid = audio_players_.begin()->first;
        }
        stop_audio_player(uid);
    }
}

int WBZoneFrame::get_jitter_info(unsigned int uid, NetworkStatistics& stats) {
    int channel = -1;
    {
        std::lock_guard<std::mutex> lock(players_mutex_);
        auto it = audio_players_.find(uid);
        if (it == audio_players_.end()) return -1;
        channel = it->second;
    }
    Voice::NetworkStatistics s;
    int rc = voe_ ? voe_->GetNetworkStatistics(channel, s) : kEngineNotRunning;
    // stats is written only after the engine has answered, so on an unknown uid (-1) or an engine
    // error the caller's values stay as they were.
    if (rc != 0) return rc;
    stats.current_buffer_size_ms = s.current_buffer_size_ms;
    stats.preferred_buffer_size_ms = s.preferred_buffer_size_ms;
    stats.jitter_peaks_found = s.jitter_peaks_found;
    stats.current_packet_loss_rate = s.current_packet_loss_rate;
    stats.current_discard_rate = s.current_discard_rate;
    stats.current_expand_rate = s.current_expand_rate;
    stats.current_speech_expand_rate = s.current_speech_expand_rate;
    stats.current_preemptive_rate = s.current_preemptive_rate;
    stats.current_accelerate_rate = s.current_accelerate_rate;
    stats.current_secondary_decoded_rate = s.current_secondary_decoded_rate;
    stats.clock_drift_ppm = s.clock_drift_ppm;
    stats.mean_waiting_time_ms = s.mean_waiting_time_ms;
    stats.median_waiting_time_ms = s.median_waiting_time_ms;
    stats.min_waiting_time_ms = s.min_waiting_time_ms;
    stats.max_waiting_time_ms = s.max_waiting_time_ms;
    stats.added_samples = s.added_samples;
    return 0;
}

// ---- device tests

int WBZoneFrame::start_detect_mic(bool loopback) {
    // A test still running would keep its channel with nothing left to stop it.
    stop_detect_mic();
    // Set before the channel exists because on_audio_send reads it on the engine's side; the
    // loopback itself waits for mic_test_running_.
    mic_test_loopback_.store(loopback);
    int channel = voe_ ? voe_->CreateChannel() : kEngineNotRunning;
    if (channel < 0) {
        Error("start_detect_mic: voe_channel_start_send failed, ret=%d", channel);
        return channel;
    }
    sendCodecByPayloadType(voe_, channel, kMicTestPayloadType);
    // Known before the first packet, so that none of the test's packets can reach the room.
    mic_test_channel_.store(channel);
    int rc = voe_->StartSend(channel);
    if (rc != 0) {
        Error("start_detect_mic: voe_channel_start_send failed, ret=%d", rc);
        mic_test_channel_.store(-1);
        voe_->DeleteChannel(channel);
        return rc;
    }
    if (loopback) {
        // Loopback needs the channel's receive side and playout as well, since on_audio_send feeds
        // its packets back in. Without loopback the channel only sends.
        voe_->StartReceive(channel);
        rc = voe_->StartPlayout(channel);
        if (rc != 0) {
            voe_->StopReceive(channel);
            voe_->StopSend(channel);
            Error("start_detect_mic: voe_channel_start_playout failed, ret=%d", rc);
            mic_test_channel_.store(-1);
            voe_->DeleteChannel(channel);
            return rc;
        }
    }
    // Set last, when everything has started: on_audio_send then begins the loopback and
    // stop_detect_mic has a test to end. The failure paths above clean up for themselves because
    // stop_detect_mic does nothing while this is false.
    mic_test_running_.store(true);
    return 0;
}

int WBZoneFrame::stop_detect_mic() {
    if (!mic_test_running_.load()) return 0;
    int channel = mic_test_channel_.load();
    if (voe_) {
        voe_->StopSend(channel);
        if (mic_test_loopback_.load()) {
            voe_->StopReceive(channel);
            voe_->StopPlayout(channel);
        }
        voe_->DeleteChannel(channel);
    }
    mic_test_loopback_.store(false);
    mic_test_running_.store(false);
    mic_test_channel_.store(-1);
    return 0;
}

int WBZoneFrame::start_detect_speaker(const char* file) {
    if (!file) {
        Error("start_detect_speaker: file name is null");
        return -1;
    }
    // Ends an earlier test first; its channel number would be overwritten below and its file would
    // go on playing.
    stop_detect_speaker();
    int channel = voe_ ? voe_->CreateChannel() : kEngineNotRunning;
    if (channel < 0) {
        Error("start_detect_speaker: voe_channel_start_playout failed, ret=%d", channel);
        return channel;
    }
    int rc = voe_->StartPlayout(channel);
    if (rc != 0) {
        Error("start_detect_speaker: voe_channel_start_playout failed, ret=%d", rc);
        voe_->DeleteChannel(channel);
        return rc;
    }
    rc = voe_->StartPlayingFileLocally(channel, file, true, Voice::kFileFormatWavFile, 1.0f, 0, 0);
    if (rc != 0) {
        voe_->StopPlayout(channel);
        Error("start_detect_speaker: voe_channel_start_play_file failed, ret=%d", rc);
        voe_->DeleteChannel(channel);
        return rc;
    }
    // Stored only after playout and file are both running, so a value of 0 or more means that
    // stop_detect_speaker has a complete test to undo.
    speaker_test_channel_ = channel;
    return 0;
}

int WBZoneFrame::stop_detect_speaker() {
    if (speaker_test_channel_ < 0) return 0;
    if (voe_) {
        voe_->StopPlayingFileLocally(speaker_test_channel_);
        voe_->StopPlayout(speaker_test_channel_);
        voe_->DeleteChannel(speaker_test_channel_);
    }
    speaker_test_channel_ = -1;
    return 0;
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

// Stops the sound but keeps the channels and their map entries, so on_default_device_changed can
// restart the same players later. It uses voe_ unchecked: the caller must have made sure that
// there is an engine.
void WBZoneFrame::stopPlayersPlayout() {
    std::lock_guard<std::mutex> lock(players_mutex_);
    for (auto& player : audio_players_) {
        voe_->StopReceive(player.second);
        voe_->StopPlayout(player.second);
    }
}

// Moves the running audio to a new default device. A new name stops the affected channels,
// switches the device and starts them again; a missing name stops them and leaves them stopped. An
// event that names the device already in use restarts nothing and is merely passed on.
void WBZoneFrame::on_default_device_changed(const char* name, EndpointDevFlow flow, EndpointDevRole role) {
    const std::string device = name ? name : "";
    const int local = local_channel_.load();
    const bool aec = audio_settings_.enable_builtin_aec;
    if (voe_ && flow == kEndpointDevFlowRender && !device.empty() && device != currentDevice(kEndpointDevFlowRender)) {
        // The local channel plays only with built-in echo cancelling, so only then does a change
        // of speaker concern it.
        if (aec && local >= 0) {
            voe_->StopPlayout(local);
            voe_->StopSend(local);
        }
        // The players are stopped before the switch and restarted below on the same channels, so
        // the channel numbers given to the room client stay valid.
        stopPlayersPlayout();
        Info("on_default_device_changed: speaker-%s", device.c_str());
        set_audio_ou_device(device.c_str(), static_cast<unsigned>(device.size()));
        if (aec && local >= 0) startLocalChannel(local);
        {
            std::lock_guard<std::mutex> lock(players_mutex_);
            for (auto& player : audio_players_) {
                voe_->StartReceive(player.second);
                int rc = voe_->StartPlayout(player.second);
                if (rc != 0) {
                    // A player that cannot restart is stopped but stays in the map, so
                    // stop_audio_player still finds its channel, and the loop goes on with the
                    // others.
                    voe_->StopReceive(player.second);
                    voe_->StopPlayout(player.second);
                    on_open_speaker_failed();
                    Error("start_audio_player_internal: voe_channel_start_playout failed, ret=%d", rc);
                }
            }
        }
        if (inRoom()) track(kTrackStepSpeakerSwitched, 0);
    } else if (voe_ && flow == kEndpointDevFlowCapture && !device.empty() && device != currentDevice(kEndpointDevFlowCapture)) {
        // A change of microphone restarts the send channel with or without echo cancelling; the
        // remote speakers' channels are left alone.
        if (local >= 0) {
            voe_->StopPlayout(local);
            voe_->StopSend(local);
        }
        Info("on_default_device_changed: mic=%s", device.c_str());
        set_audio_in_device(device.c_str(), static_cast<unsigned>(device.size()));
        if (local >= 0) startLocalChannel(local);
        if (inRoom()) track(kTrackStepMicrophoneSwitched, 0);
    } else if (voe_ && flow == kEndpointDevFlowRender && device.empty()) {
        // Clearing the name makes the return of the same device count as a change: after "A",
        // none, "A", the last event compares "A" with an empty name and restarts the channels.
        // Left at "A", it would match and the sound would stay off.
        setCurrentDevice(kEndpointDevFlowRender, std::string());
        if (aec && local >= 0) {
            voe_->StopPlayout(local);
            voe_->StopSend(local);
        }
        stopPlayersPlayout();
        Info("on_default_device_changed: no default speaker");
        if (inRoom()) {
            track(kTrackStepSpeakerSwitched, 0);
            track(kTrackStepDeviceError, 9);
        }
    } else if (voe_ && flow == kEndpointDevFlowCapture && device.empty()) {
        setCurrentDevice(kEndpointDevFlowCapture, std::string());
        if (local >= 0) {
            voe_->StopPlayout(local);
            voe_->StopSend(local);
        }
        Info("on_default_device_changed: no default mic");
        if (inRoom()) {
            track(kTrackStepMicrophoneSwitched, 0);
            track(kTrackStepDeviceError, 8);
        }
    }
    // The listener is told last, when the channels have already been moved, and it gets the name
    // as it arrived, which may be null.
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
    // Only recording and playout errors go further, to the listener and to tracking (codes 5 and
    // 6); other engine errors end with the log line above.
    if (err_code == Voice::kVoiceRecordingError)
        on_recording_error();
    else if (err_code == Voice::kVoicePlayoutError)
        on_playing_error();
}

}  // namespace Parlo
