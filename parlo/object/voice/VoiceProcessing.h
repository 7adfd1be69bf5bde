#pragma once
// One stream's processing over libwebrtc-audio-processing: echo cancelling (the played-out mix as its
// reverse stream), gain control, noise suppression and voice detection on the microphone, or gain control
// and denoising on a received stream. Works on 10 ms blocks of 48 kHz mono; settings may change from
// another thread than the audio's.
#include <cstdint>
#include <memory>
#include <mutex>

namespace webrtc {
class AudioProcessing;
}

namespace Parlo {
namespace Voice {

class VoiceProcessing {
public:
    VoiceProcessing();
    ~VoiceProcessing();
    VoiceProcessing(const VoiceProcessing&) = delete;
    VoiceProcessing& operator=(const VoiceProcessing&) = delete;

    bool ok() const { return apm_ != nullptr; }
    // Modes as numbered in VoiceTypes.h; 0 keeps the current mode. 0 on success, -1 for a bad mode.
    int SetNs(bool enable, int mode);
    int SetAgc(bool enable, int mode);
    int SetEc(bool enable, int mode);
    int SetVad(bool enable, int mode);
    // Receive-side denoising: 0 off, 1 low, 2 moderate, 3 high, 4 very high.
    int SetDenoiseLevel(int level);
    bool ec_enabled() const;
    bool agc_analog() const;
    bool active() const;

    // Processes one block of 480 samples in place. `delay_ms` is the echo path's delay; `analog_level`
    // (0..255, may be null) is the microphone volume before, and the one gain control asks for after.
    // Returns whether voice was detected (true when detection is off).
    bool Process(int16_t* block, int delay_ms, int* analog_level);
    // Hands one block of played-out audio to the echo canceller.
    void AnalyzeRender(const int16_t* block);

private:
    bool AnyEnabledLocked() const;

    mutable std::mutex mutex_;
    std::unique_ptr<webrtc::AudioProcessing> apm_;
    bool ns_ = false, agc_ = false, ec_ = false, vad_ = false;
    int ns_mode_ = 1, agc_mode_ = 1, ec_mode_ = 1, vad_mode_ = 0;
};

}  // namespace Voice
}  // namespace Parlo
