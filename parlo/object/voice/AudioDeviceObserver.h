#pragma once
// Change events of the system's audio devices, raised by backends that have a source of them (PulseAudio),
// on a thread of the backend that holds no engine lock, so the observer may call the engine back.
namespace Parlo {
namespace Voice {

// Flow of a device: 0 playout (speaker), 1 capture (microphone).
enum DeviceFlow { kFlowPlayout = 0, kFlowCapture = 1 };

class AudioDeviceObserver {
public:
    virtual ~AudioDeviceObserver() = default;
    virtual void OnDeviceAdded(const char* name) = 0;
    virtual void OnDeviceRemoved(const char* name) = 0;
    // `name` is empty when the system has no default device of that flow any more. Role 0 is the only one.
    virtual void OnDefaultDeviceChanged(const char* name, DeviceFlow flow, int role) = 0;
};

}  // namespace Voice
}  // namespace Parlo
