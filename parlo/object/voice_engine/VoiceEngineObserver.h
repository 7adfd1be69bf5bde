#pragma once
// Receiver of the voice engine's runtime errors, called on the engine's threads.
namespace webrtc {

// Error codes the engine reports through CallbackOnError.
enum VoiceEngineError : int {
    kVoiceEnginePlayoutError = 10019,    // a playout device stopped working
    kVoiceEngineRecordingError = 10020,  // a capture device stopped working
};

class VoiceEngineObserver {
public:
    virtual ~VoiceEngineObserver() = default;
    virtual void CallbackOnError(int channel, int err_code) = 0;
};

}  // namespace webrtc
