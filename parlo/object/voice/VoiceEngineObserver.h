#pragma once
// Receives the voice engine's runtime errors (kVoicePlayoutError, kVoiceRecordingError), on an engine
// thread; channel -1 means the device, not one channel.
namespace Parlo {
namespace Voice {

class VoiceEngineObserver {
public:
    virtual ~VoiceEngineObserver() = default;
    virtual void CallbackOnError(int channel, int err_code) = 0;
};

}  // namespace Voice
}  // namespace Parlo
