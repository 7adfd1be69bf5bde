#pragma once
// The voice engine as the session facade and the replay use it: channels that capture, encode and send,
// or receive, buffer, decode and play; the external transport; the codec list; the processing switches;
// devices, volumes and levels; local file playout; receive statistics; the playout speed. Results are 0
// for success and -1 for failure unless a call says otherwise.
#include <functional>
#include <memory>

#include "AudioDevice.h"
#include "AudioDeviceObserver.h"
#include "TraceCallback.h"
#include "VoiceEngineObserver.h"
#include "VoiceTransport.h"
#include "VoiceTypes.h"

namespace Parlo {
namespace Voice {

class VoiceEngine {
public:
    using DeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;

    // An engine over the backend the device factory makes (PulseAudio unless one was set).
    static VoiceEngine* Create();
    static bool Delete(VoiceEngine*& engine);
    // The backend of engines created from now on; an empty factory restores PulseAudio.
    static void SetDeviceFactory(DeviceFactory factory);
    static int SetTraceFilter(unsigned filter);
    static int SetTraceCallback(TraceCallback* callback);

    virtual ~VoiceEngine() = default;

    // Engine.
    virtual int Init() = 0;
    virtual int Terminate() = 0;
    virtual int RegisterVoiceEngineObserver(VoiceEngineObserver& observer) = 0;
    virtual int DeRegisterVoiceEngineObserver() = 0;
    virtual int RegisterDeviceObserver(AudioDeviceObserver* observer) = 0;
    // The playout speed of everything played (replay); see AudioSpeed.
    virtual int SetPlayoutSpeed(float speed) = 0;

    // Channels.
    virtual int CreateChannel() = 0;  // the channel number, or -1
    virtual int DeleteChannel(int channel) = 0;
    virtual int StartSend(int channel) = 0;
    virtual int StopSend(int channel) = 0;
    virtual int StartReceive(int channel) = 0;
    virtual int StopReceive(int channel) = 0;
    virtual int StartPlayout(int channel) = 0;
    virtual int StopPlayout(int channel) = 0;

    // Transport: every outgoing packet of every channel goes to `transport`. Deregistering returns once no
    // send to it is in progress, so the caller may free it then.
    virtual int RegisterExternalTransport(VoiceTransport* transport) = 0;
    virtual int DeRegisterExternalTransport() = 0;
    // One received RTP packet for a channel (combined packets are split before this call).
    virtual int ReceivedRTPPacket(int channel, const void* data, size_t length) = 0;

    // Codecs.
    virtual int NumOfCodecs() = 0;
    virtual int GetCodec(int index, CodecInst& codec) = 0;
    virtual int SetSendCodec(int channel, const CodecInst& codec) = 0;
    virtual int GetSendCodec(int channel, CodecInst& codec) = 0;
    virtual int SetVADStatus(int channel, bool enable, int mode, bool disable_dtx) = 0;

    // Processing. Modes as numbered in VoiceTypes.h.
    virtual int SetNsStatus(bool enable, int mode) = 0;
    virtual int SetAgcStatus(bool enable, int mode) = 0;
    virtual int SetEcStatus(bool enable, int mode) = 0;
    virtual int SetRxAgcStatus(int channel, bool enable, int mode) = 0;
    virtual int SetRxDenoiseLevel(int channel, int level) = 0;
    // Two outgoing packets of a channel travel as one combined packet while on.
    virtual int SetCombineStatus(bool enable) = 0;

    // Hardware. Names and ids go into buffers of kDeviceNameCapacity bytes; `guid` may be null.
    virtual int GetNumOfRecordingDevices() = 0;
    virtual int GetNumOfPlayoutDevices() = 0;
    virtual int GetRecordingDeviceName(int index, char* name, char* guid) = 0;
    virtual int GetPlayoutDeviceName(int index, char* name, char* guid) = 0;
    virtual int SetRecordingDevice(int index, StereoChannel channel = kStereoBoth) = 0;
    virtual int SetPlayoutDevice(int index) = 0;

    // Volumes 0..255; levels 0..32767.
    virtual int GetMicVolume(unsigned& volume) = 0;
    virtual int SetMicVolume(unsigned volume) = 0;
    virtual int GetSpeakerVolume(unsigned& volume) = 0;
    virtual int SetSpeakerVolume(unsigned volume) = 0;
    virtual int GetSpeechInputLevelFullRange(unsigned& level) = 0;
    // Channel -1: the mix of every channel.
    virtual int GetSpeechOutputLevelFullRange(int channel, unsigned& level) = 0;

    // Local file playout on a channel (played out with the channel's own audio).
    virtual int StartPlayingFileLocally(int channel, const char* file, bool loop, FileFormat format,
                                        float volume_scaling, int start_ms, int stop_ms) = 0;
    virtual int StopPlayingFileLocally(int channel) = 0;
    virtual int IsPlayingFileLocally(int channel) = 0;  // 1, 0, or -1

    // Receive statistics of a channel since the previous query.
    virtual int GetNetworkStatistics(int channel, NetworkStatistics& stats) = 0;
};

}  // namespace Voice
}  // namespace Parlo
