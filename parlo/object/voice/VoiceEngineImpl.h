#pragma once
// The voice engine over one backend: the capture thread processes each microphone block once and gives
// it to every sending channel, whose packets go to the external transport; the playout thread mixes the
// playing channels, hands the mix to the echo canceller and to the backend.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "AudioDeviceBuffer.h"
#include "AudioLevel.h"
#include "AudioMixer.h"
#include "VoiceChannel.h"
#include "VoiceEngine.h"
#include "VoiceProcessing.h"

namespace Parlo {
namespace Voice {

class VoiceEngineImpl : public VoiceEngine, private AudioDeviceBuffer::Engine, private AudioDeviceObserver {
public:
    static constexpr int kMaxChannels = 64;

    explicit VoiceEngineImpl(std::unique_ptr<AudioDevice> device);
    ~VoiceEngineImpl() override;

    AudioDevice* device() { return device_.get(); }
    AudioDeviceBuffer* device_buffer() { return &device_buffer_; }

    int Init() override;
    int Terminate() override;
    int RegisterVoiceEngineObserver(VoiceEngineObserver& observer) override;
    int DeRegisterVoiceEngineObserver() override;
    int RegisterDeviceObserver(AudioDeviceObserver* observer) override;
    int SetPlayoutSpeed(float speed) override;

    int CreateChannel() override;
    int DeleteChannel(int channel) override;
    int StartSend(int channel) override;
    int StopSend(int channel) override;
    int StartReceive(int channel) override;
    int StopReceive(int channel) override;
    int StartPlayout(int channel) override;
    int StopPlayout(int channel) override;

    int RegisterExternalTransport(VoiceTransport* transport) override;
    int DeRegisterExternalTransport() override;
    int ReceivedRTPPacket(int channel, const void* data, size_t length) override;

    int NumOfCodecs() override;
    int GetCodec(int index, CodecInst& codec) override;
    int SetSendCodec(int channel, const CodecInst& codec) override;
    int GetSendCodec(int channel, CodecInst& codec) override;
    int SetVADStatus(int channel, bool enable, int mode, bool disable_dtx) override;

    int SetNsStatus(bool enable, int mode) override;
    int SetAgcStatus(bool enable, int mode) override;
    int SetEcStatus(bool enable, int mode) override;
    int SetRxAgcStatus(int channel, bool enable, int mode) override;
    int SetRxDenoiseLevel(int channel, int level) override;
    int SetCombineStatus(bool enable) override;

    int GetNumOfRecordingDevices() override;
    int GetNumOfPlayoutDevices() override;
    int GetRecordingDeviceName(int index, char* name, char* guid) override;
    int GetPlayoutDeviceName(int index, char* name, char* guid) override;
    int SetRecordingDevice(int index, StereoChannel channel) override;
    int SetPlayoutDevice(int index) override;

    int GetMicVolume(unsigned& volume) override;
    int SetMicVolume(unsigned volume) override;
    int GetSpeakerVolume(unsigned& volume) override;
    int SetSpeakerVolume(unsigned volume) override;
    int GetSpeechInputLevelFullRange(unsigned& level) override;
    int GetSpeechOutputLevelFullRange(int channel, unsigned& level) override;

    int StartPlayingFileLocally(int channel, const char* file, bool loop, FileFormat format, float volume_scaling,
                                int start_ms, int stop_ms) override;
    int StopPlayingFileLocally(int channel) override;
    int IsPlayingFileLocally(int channel) override;

    int GetNetworkStatistics(int channel, NetworkStatistics& stats) override;

private:
    // AudioDeviceBuffer::Engine, on the backend's threads.
    void ProcessCaptured(const int16_t* block, int64_t capture_time_us) override;
    void MixPlayout(int16_t* block) override;
    void DeviceError(int code) override;
    // AudioDeviceObserver: the backend's change events, passed to the registered observer.
    void OnDeviceAdded(const char* name) override;
    void OnDeviceRemoved(const char* name) override;
    void OnDefaultDeviceChanged(const char* name, DeviceFlow flow, int role) override;

    std::shared_ptr<VoiceChannel> Find(int channel);
    std::vector<std::shared_ptr<VoiceChannel>> Snapshot();
    // Starts or stops the device flows as the channels need them; under api_mutex_.
    int UpdateRecording();
    int UpdatePlayout();
    int DeviceName(DeviceFlow flow, int index, char* name, char* guid);

    std::unique_ptr<AudioDevice> device_;
    AudioDeviceBuffer device_buffer_;
    std::mutex api_mutex_;  // control calls
    bool initialised_ = false;

    std::mutex channels_mutex_;
    std::map<int, std::shared_ptr<VoiceChannel>> channels_;
    int next_channel_ = 0;

    // The registered transport, used on the capture thread under transport_mutex_, so a deregistration
    // waits for a send in progress.
    std::recursive_mutex transport_mutex_;
    VoiceTransport* transport_ = nullptr;
    std::atomic<VoiceEngineObserver*> observer_{nullptr};
    std::atomic<AudioDeviceObserver*> device_observer_{nullptr};
    std::atomic<bool> combine_{false};

    VoiceProcessing capture_processing_;
    AudioLevel input_level_;
    AudioLevel output_level_;
    std::atomic<int> analog_level_{255};
    AudioMixer mixer_;  // playout thread only
};

}  // namespace Voice
}  // namespace Parlo
