#include "VoiceEngineImpl.h"

#include <chrono>
#include <cstring>

#include "AudioSpeed.h"
#include "CodecList.h"
#include "VoiceTrace.h"

namespace Parlo {
namespace Voice {

namespace {
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void copyName(char* dst, const std::string& src) {
    if (!dst) return;
    size_t n = std::min(src.size(), kDeviceNameCapacity - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}
}  // namespace

VoiceEngineImpl::VoiceEngineImpl(std::unique_ptr<AudioDevice> device)
    : device_(std::move(device)), device_buffer_(this) {}

VoiceEngineImpl::~VoiceEngineImpl() { Terminate(); }

int VoiceEngineImpl::Init() {
    std::lock_guard<std::mutex> lock(api_mutex_);
    if (initialised_) return 0;
    if (!device_) {
        VoiceTrace::Add(kTraceError, "Init: no audio device");
        return -1;
    }
    if (!capture_processing_.ok()) {
        VoiceTrace::Add(kTraceError, "Init: audio processing unavailable");
        return -1;
    }
    if (device_->Init(&device_buffer_, this) != 0) {
        VoiceTrace::Add(kTraceError, "Init: audio device failed to start");
        device_->Terminate();
        return -1;
    }
    initialised_ = true;
    return 0;
}

int VoiceEngineImpl::Terminate() {
    std::lock_guard<std::mutex> lock(api_mutex_);
    if (!initialised_) return 0;
    initialised_ = false;
    device_->StopRecording();
    device_->StopPlayout();
    device_->Terminate();
    std::lock_guard<std::mutex> channels(channels_mutex_);
    channels_.clear();
    return 0;
}

int VoiceEngineImpl::RegisterVoiceEngineObserver(VoiceEngineObserver& observer) {
    observer_.store(&observer);
    return 0;
}

int VoiceEngineImpl::DeRegisterVoiceEngineObserver() {
    observer_.store(nullptr);
    return 0;
}

int VoiceEngineImpl::RegisterDeviceObserver(AudioDeviceObserver* observer) {
    device_observer_.store(observer);
    return 0;
}

int VoiceEngineImpl::SetPlayoutSpeed(float speed) {
    AudioSpeed* instance = AudioSpeed::GetInstance(true);
    if (!instance) return -1;
    return instance->SetSpeed(speed);
}

std::shared_ptr<VoiceChannel> VoiceEngineImpl::Find(int channel) {
    std::lock_guard<std::mutex> lock(channels_mutex_);
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<VoiceChannel>> VoiceEngineImpl::Snapshot() {
    std::vector<std::shared_ptr<VoiceChannel>> v;
    std::lock_guard<std::mutex> lock(channels_mutex_);
    v.reserve(channels_.size());
    for (auto& kv : channels_) v.push_back(kv.second);
    return v;
}

int VoiceEngineImpl::CreateChannel() {
    std::lock_guard<std::mutex> lock(api_mutex_);
    if (!initialised_) return -1;
    std::lock_guard<std::mutex> channels(channels_mutex_);
    if (channels_.size() >= static_cast<size_t>(kMaxChannels)) {
        VoiceTrace::Add(kTraceError, "CreateChannel: %d channels exist", kMaxChannels);
        return -1;
    }
    while (channels_.count(next_channel_)) next_channel_ = (next_channel_ + 1) % (1 << 20);
    int id = next_channel_;
    next_channel_ = (next_channel_ + 1) % (1 << 20);
    channels_.emplace(id, std::make_shared<VoiceChannel>(id));
    return id;
}

int VoiceEngineImpl::DeleteChannel(int channel) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    std::shared_ptr<VoiceChannel> ch;
    {
        std::lock_guard<std::mutex> channels(channels_mutex_);
        auto it = channels_.find(channel);
        if (it == channels_.end()) return -1;
        ch = it->second;
        channels_.erase(it);
    }
    // A capture or playout pass that took the channel before it left the list still holds it.
    ch->SetSending(false);
    ch->SetPlaying(false);
    ch->SetReceiving(false);
    UpdateRecording();
    UpdatePlayout();
    return 0;
}

int VoiceEngineImpl::UpdateRecording() {
    bool want = false;
    for (auto& ch : Snapshot()) want = want || ch->sending();
    if (want && !device_->Recording()) return device_->StartRecording();
    if (!want && device_->Recording()) device_->StopRecording();
    return 0;
}

int VoiceEngineImpl::UpdatePlayout() {
    bool want = false;
    for (auto& ch : Snapshot()) want = want || ch->playing();
    if (want && !device_->Playing()) {
        device_buffer_.ClearPlayout();
        return device_->StartPlayout();
    }
    if (!want && device_->Playing()) device_->StopPlayout();
    return 0;
}

int VoiceEngineImpl::StartSend(int channel) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    auto ch = initialised_ ? Find(channel) : nullptr;
    if (!ch) return -1;
    if (ch->sending()) return 0;
    CodecInst codec;
    if (ch->GetSendCodec(codec) != 0) return -1;
    ch->SetSending(true);
    if (UpdateRecording() != 0) {
        ch->SetSending(false);
        VoiceTrace::Add(kTraceError, "StartSend: the recording device cannot start");
        return -1;
    }
    return 0;
}

int VoiceEngineImpl::StopSend(int channel) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    auto ch = Find(channel);
    if (!ch) return -1;
    ch->SetSending(false);
    UpdateRecording();
    return 0;
}

int VoiceEngineImpl::StartReceive(int channel) {
    auto ch = Find(channel);
    if (!ch) return -1;
    ch->SetReceiving(true);
    return 0;
}

int VoiceEngineImpl::StopReceive(int channel) {
    auto ch = Find(channel);
    if (!ch) return -1;
    ch->SetReceiving(false);
    return 0;
}

int VoiceEngineImpl::StartPlayout(int channel) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    auto ch = initialised_ ? Find(channel) : nullptr;
    if (!ch) return -1;
    if (ch->playing()) return 0;
    ch->SetPlaying(true);
    if (UpdatePlayout() != 0) {
        ch->SetPlaying(false);
        VoiceTrace::Add(kTraceError, "StartPlayout: the playout device cannot start");
        return -1;
    }
    return 0;
}

int VoiceEngineImpl::StopPlayout(int channel) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    auto ch = Find(channel);
    if (!ch) return -1;
    ch->SetPlaying(false);
    UpdatePlayout();
    return 0;
}

int VoiceEngineImpl::RegisterExternalTransport(VoiceTransport* transport) {
    std::lock_guard<std::recursive_mutex> lock(transport_mutex_);
    transport_ = transport;
    return 0;
}

int VoiceEngineImpl::DeRegisterExternalTransport() {
    // Waits for a send in progress: the caller may free the transport once this returns.
    std::lock_guard<std::recursive_mutex> lock(transport_mutex_);
    transport_ = nullptr;
    return 0;
}

int VoiceEngineImpl::ReceivedRTPPacket(int channel, const void* data, size_t length) {
    if (!data) return -1;
    auto ch = Find(channel);
    if (!ch) return -1;
    return ch->ReceivePacket(static_cast<const uint8_t*>(data), length, nowMs());
}

int VoiceEngineImpl::NumOfCodecs() { return CodecList::NumOfCodecs(); }
int VoiceEngineImpl::GetCodec(int index, CodecInst& codec) { return CodecList::GetCodec(index, codec); }

int VoiceEngineImpl::SetSendCodec(int channel, const CodecInst& codec) {
    auto ch = Find(channel);
    if (!ch) return -1;
    if (ch->SetSendCodec(codec) != 0) {
        VoiceTrace::Add(kTraceError, "SetSendCodec: codec pltype=%d pacsize=%d rate=%d refused", codec.pltype,
                        codec.pacsize, codec.rate);
        return -1;
    }
    return 0;
}

int VoiceEngineImpl::GetSendCodec(int channel, CodecInst& codec) {
    auto ch = Find(channel);
    return ch ? ch->GetSendCodec(codec) : -1;
}

int VoiceEngineImpl::SetVADStatus(int channel, bool enable, int mode, bool disable_dtx) {
    auto ch = Find(channel);
    if (!ch || mode < 0 || mode > 3) return -1;
    ch->SetVad(enable, disable_dtx);
    return capture_processing_.SetVad(enable, mode);
}

int VoiceEngineImpl::SetNsStatus(bool enable, int mode) { return capture_processing_.SetNs(enable, mode); }
int VoiceEngineImpl::SetAgcStatus(bool enable, int mode) { return capture_processing_.SetAgc(enable, mode); }
int VoiceEngineImpl::SetEcStatus(bool enable, int mode) { return capture_processing_.SetEc(enable, mode); }

int VoiceEngineImpl::SetRxAgcStatus(int channel, bool enable, int mode) {
    auto ch = Find(channel);
    return ch ? ch->SetRxAgc(enable, mode) : -1;
}

int VoiceEngineImpl::SetRxDenoiseLevel(int channel, int level) {
    auto ch = Find(channel);
    return ch ? ch->SetRxDenoiseLevel(level) : -1;
}

int VoiceEngineImpl::SetCombineStatus(bool enable) {
    combine_.store(enable);
    return 0;
}

int VoiceEngineImpl::GetNumOfRecordingDevices() {
    std::lock_guard<std::mutex> lock(api_mutex_);
    return initialised_ ? static_cast<int>(device_->DeviceList(kFlowCapture).size()) : 0;
}

int VoiceEngineImpl::GetNumOfPlayoutDevices() {
    std::lock_guard<std::mutex> lock(api_mutex_);
    return initialised_ ? static_cast<int>(device_->DeviceList(kFlowPlayout).size()) : 0;
}

int VoiceEngineImpl::DeviceName(DeviceFlow flow, int index, char* name, char* guid) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    if (!initialised_ || !name) return -1;
    auto list = device_->DeviceList(flow);
    if (index < 0 || index >= static_cast<int>(list.size())) return -1;
    copyName(name, list[static_cast<size_t>(index)].name);
    copyName(guid, list[static_cast<size_t>(index)].id);
    return 0;
}

int VoiceEngineImpl::GetRecordingDeviceName(int index, char* name, char* guid) {
    return DeviceName(kFlowCapture, index, name, guid);
}

int VoiceEngineImpl::GetPlayoutDeviceName(int index, char* name, char* guid) {
    return DeviceName(kFlowPlayout, index, name, guid);
}

int VoiceEngineImpl::SetRecordingDevice(int index, StereoChannel /*channel: capture is mono*/) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    return initialised_ ? device_->SetDevice(kFlowCapture, index) : -1;
}

int VoiceEngineImpl::SetPlayoutDevice(int index) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    return initialised_ ? device_->SetDevice(kFlowPlayout, index) : -1;
}

int VoiceEngineImpl::GetMicVolume(unsigned& volume) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    return initialised_ ? device_->MicVolume(volume) : -1;
}

int VoiceEngineImpl::SetMicVolume(unsigned volume) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    if (!initialised_ || volume > 255) return -1;
    int r = device_->SetMicVolume(volume);
    if (r == 0) analog_level_.store(static_cast<int>(volume));
    return r;
}

int VoiceEngineImpl::GetSpeakerVolume(unsigned& volume) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    return initialised_ ? device_->SpeakerVolume(volume) : -1;
}

int VoiceEngineImpl::SetSpeakerVolume(unsigned volume) {
    std::lock_guard<std::mutex> lock(api_mutex_);
    if (!initialised_ || volume > 255) return -1;
    return device_->SetSpeakerVolume(volume);
}

int VoiceEngineImpl::GetSpeechInputLevelFullRange(unsigned& level) {
    level = input_level_.LevelFullRange();
    return 0;
}

int VoiceEngineImpl::GetSpeechOutputLevelFullRange(int channel, unsigned& level) {
    if (channel == -1) {
        level = output_level_.LevelFullRange();
        return 0;
    }
    auto ch = Find(channel);
    if (!ch) return -1;
    level = ch->OutputLevel();
    return 0;
}

int VoiceEngineImpl::StartPlayingFileLocally(int channel, const char* file, bool loop, FileFormat format,
                                             float volume_scaling, int start_ms, int stop_ms) {
    auto ch = Find(channel);
    if (!ch || !file || format != kFileFormatWavFile || volume_scaling < 0.0f || volume_scaling > 10.0f) return -1;
    return ch->StartPlayingFile(file, loop, volume_scaling, start_ms, stop_ms);
}

int VoiceEngineImpl::StopPlayingFileLocally(int channel) {
    auto ch = Find(channel);
    if (!ch) return -1;
    ch->StopPlayingFile();
    return 0;
}

int VoiceEngineImpl::IsPlayingFileLocally(int channel) {
    auto ch = Find(channel);
    if (!ch) return -1;
    return ch->PlayingFile() ? 1 : 0;
}

int VoiceEngineImpl::GetNetworkStatistics(int channel, NetworkStatistics& stats) {
    auto ch = Find(channel);
    return ch ? ch->GetNetworkStatistics(stats) : -1;
}

void VoiceEngineImpl::ProcessCaptured(const int16_t* block, int64_t /*capture_time_us*/) {
    std::vector<std::shared_ptr<VoiceChannel>> sending;
    for (auto& ch : Snapshot())
        if (ch->sending()) sending.push_back(std::move(ch));
    if (sending.empty()) return;
    int16_t processed[kDeviceFramesPer10Ms];
    std::memcpy(processed, block, sizeof(processed));
    int analog = analog_level_.load();
    capture_processing_.Process(processed, device_->DelayMs(), &analog);
    if (capture_processing_.agc_analog() && analog != analog_level_.load()) {
        analog_level_.store(analog);
        device_->SetMicVolume(static_cast<unsigned>(analog));
    }
    input_level_.Compute(processed, kDeviceFramesPer10Ms);
    bool combine = combine_.load();
    VoiceChannel::Packets packets;
    for (auto& ch : sending) {
        packets.clear();
        ch->Encode(processed, combine, &packets);
        // Only the transport's own lock is held here: the transport may hand packets back (the microphone
        // test), or replace itself from inside its call (the lock is recursive).
        std::lock_guard<std::recursive_mutex> lock(transport_mutex_);
        for (auto& p : packets) {
            VoiceTransport* transport = transport_;
            if (!transport) break;
            if (ch->sending()) transport->SendPacket(ch->id(), p.data(), p.size());
        }
    }
}

void VoiceEngineImpl::MixPlayout(int16_t* block) {
    int16_t channel_block[kDeviceFramesPer10Ms];
    int16_t mono[kDeviceFramesPer10Ms];
    int64_t now = nowMs();
    mixer_.Begin(kDeviceFramesPer10Ms);
    for (auto& ch : Snapshot()) {
        if (!ch->playing()) continue;
        ch->GetPlayoutBlock(channel_block, now);
        mixer_.Add(channel_block);
    }
    mixer_.Finish(mono);
    output_level_.Compute(mono, kDeviceFramesPer10Ms);
    capture_processing_.AnalyzeRender(mono);
    for (int i = 0; i < kDeviceFramesPer10Ms; ++i) block[2 * i] = block[2 * i + 1] = mono[i];
}

void VoiceEngineImpl::DeviceError(int code) {
    VoiceTrace::Add(kTraceError, "audio device error %d", code);
    if (VoiceEngineObserver* o = observer_.load()) o->CallbackOnError(-1, code);
}

void VoiceEngineImpl::OnDeviceAdded(const char* name) {
    if (AudioDeviceObserver* o = device_observer_.load()) o->OnDeviceAdded(name);
}

void VoiceEngineImpl::OnDeviceRemoved(const char* name) {
    if (AudioDeviceObserver* o = device_observer_.load()) o->OnDeviceRemoved(name);
}

void VoiceEngineImpl::OnDefaultDeviceChanged(const char* name, DeviceFlow flow, int role) {
    if (AudioDeviceObserver* o = device_observer_.load()) o->OnDefaultDeviceChanged(name, flow, role);
}

}  // namespace Voice
}  // namespace Parlo
