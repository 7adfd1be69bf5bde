#pragma once
// A backend of the engine's audio devices: device lists, the chosen devices, capture and playout in
// 10 ms blocks of 48 kHz (mono in, stereo out), volumes, and errors of a device that failed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AudioDeviceObserver.h"
#include "VoiceTypes.h"

namespace Parlo {
namespace Voice {

// What a backend calls, on its capture and playout threads.
class AudioDeviceSink {
public:
    virtual ~AudioDeviceSink() = default;
    // One block of kDeviceFramesPer10Ms mono frames.
    virtual void OnCapturedAudio(const int16_t* samples, int64_t capture_time_us) = 0;
    // Fills one block of kDeviceFramesPer10Ms stereo frames.
    virtual void OnPlayoutNeeded(int16_t* samples) = 0;
    // kVoiceRecordingError or kVoicePlayoutError, once per failure (a device that went away, a stream
    // that broke); the backend keeps trying and reports again only after it worked in between.
    virtual void OnDeviceError(int code) = 0;
};

class AudioDevice {
public:
    struct Entry {
        std::string name;  // what users see
        std::string id;    // what the backend opens
    };

    virtual ~AudioDevice() = default;

    virtual int Init(AudioDeviceSink* sink, AudioDeviceObserver* observer) = 0;
    virtual void Terminate() = 0;

    // The system's devices of one flow and the id of its default one (empty when it has none).
    virtual std::vector<Entry> Devices(DeviceFlow flow, std::string* default_id) = 0;

    // The list callers see: entry 0 "default (<name>)" when there is a default device, then every device.
    std::vector<Entry> DeviceList(DeviceFlow flow);

    // Index into DeviceList; the default entry follows the system's default. Takes effect at once when
    // the flow runs (its stream is reopened).
    virtual int SetDevice(DeviceFlow flow, int index) = 0;

    virtual int StartRecording() = 0;
    virtual int StopRecording() = 0;
    virtual bool Recording() const = 0;
    virtual int StartPlayout() = 0;
    virtual int StopPlayout() = 0;
    virtual bool Playing() const = 0;

    // Volumes 0..255.
    virtual int MicVolume(unsigned& volume) = 0;
    virtual int SetMicVolume(unsigned volume) = 0;
    virtual int SpeakerVolume(unsigned& volume) = 0;
    virtual int SetSpeakerVolume(unsigned volume) = 0;

    // Delay from the microphone to the capture callback plus from the playout callback to the speaker.
    virtual int DelayMs() const = 0;
};

}  // namespace Voice
}  // namespace Parlo
