/*
 * Runs one stream's 10 ms blocks through libwebrtc's echo, gain, noise and voice detection stages.
 * The setters turn a mode number into a library setting, remember it in members and switch the
 * stage on or off; Process and AnalyzeRender consult those members to decide whether a block needs
 * work. One mutex guards the settings and the library object together, so a change falls between
 * two blocks, and a setter may wait for a block to finish. Echo cancelling needs both directions:
 * AnalyzeRender supplies what is played, Process cancels its echo in the microphone block.
 */
#include "VoiceProcessing.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <algorithm>

#include "VoiceTrace.h"
#include "VoiceTypes.h"

namespace Parlo {
namespace Voice {

namespace {
constexpr float kScale = 32768.0f;
constexpr int kAnalogLevelMax = 255;

// Modes 1 and 2 give the same levels as 4 and 5. The caller replaces 0 beforehand, as it would end
// in the default branch; on false, *level stays unset.
bool nsLevel(int mode, webrtc::NoiseSuppression::Level* level) {
    switch (mode) {
        case 1: *level = webrtc::NoiseSuppression::kModerate; return true;
        case 2: *level = webrtc::NoiseSuppression::kHigh; return true;
        case 3: *level = webrtc::NoiseSuppression::kLow; return true;
        case 4: *level = webrtc::NoiseSuppression::kModerate; return true;
        case 5: *level = webrtc::NoiseSuppression::kHigh; return true;
        case 6: *level = webrtc::NoiseSuppression::kVeryHigh; return true;
        default: return false;
    }
}

bool agcMode(int mode, webrtc::GainControl::Mode* m) {
    switch (mode) {
        case 1: *m = webrtc::GainControl::kAdaptiveDigital; return true;
        case 2: *m = webrtc::GainControl::kAdaptiveAnalog; return true;
        case 3: *m = webrtc::GainControl::kAdaptiveDigital; return true;
        case 4: *m = webrtc::GainControl::kFixedDigital; return true;
        default: return false;
    }
}

bool vadLikelihood(int mode, webrtc::VoiceDetection::Likelihood* l) {
    // A more aggressive mode reports voice only when it is more certain.
    switch (mode) {
        case 0: *l = webrtc::VoiceDetection::kVeryLowLikelihood; return true;
        case 1: *l = webrtc::VoiceDetection::kLowLikelihood; return true;
        case 2: *l = webrtc::VoiceDetection::kModerateLikelihood; return true;
        case 3: *l = webrtc::VoiceDetection::kHighLikelihood; return true;
        default: return false;
    }
}
}  // namespace

VoiceProcessing::VoiceProcessing() : apm_(webrtc::AudioProcessing::Create()) {
    if (!apm_) VoiceTrace::Add(kTraceError, "audio processing: creation failed");
}

VoiceProcessing::~VoiceProcessing() = default;

int VoiceProcessing::SetNs(bool enable, int mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!apm_) return -1;
    // Resolved and checked before any member changes, so a bad number leaves the earlier setting
    // in force. With ns_mode_ at 3, SetNs(true, 0) gives m = 3 and the low level again.
    int m = mode == kModeUnchanged ? ns_mode_ : mode;
    webrtc::NoiseSuppression::Level level;
    if (!nsLevel(m, &level)) return -1;
    ns_mode_ = m;
    ns_ = enable;
    apm_->noise_suppression()->set_level(level);
    return apm_->noise_suppression()->Enable(enable) == 0 ? 0 : -1;
}

int VoiceProcessing::SetAgc(bool enable, int mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!apm_) return -1;
    int m = mode == kModeUnchanged ? agc_mode_ : mode;
    webrtc::GainControl::Mode gm;
    if (!agcMode(m, &gm)) return -1;
    agc_mode_ = m;
    agc_ = enable;
    apm_->gain_control()->set_mode(gm);
    // The same 0..255 range that Process clamps the microphone volume to, so levels passed in
    // either direction share one scale.
    if (gm == webrtc::GainControl::kAdaptiveAnalog) apm_->gain_control()->set_analog_level_limits(0, kAnalogLevelMax);
    return apm_->gain_control()->Enable(enable) == 0 ? 0 : -1;
}

int VoiceProcessing::SetEc(bool enable, int mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!apm_) return -1;
    int m = mode == kModeUnchanged ? ec_mode_ : mode;
    if (m < 1 || m > 4) return -1;
    ec_mode_ = m;
    ec_ = enable;
    bool mobile = m == 4;
    // The two cancellers exclude each other.
    apm_->echo_cancellation()->Enable(false);
    apm_->echo_control_mobile()->Enable(false);
    // Both cancellers are off by now, so a disable is complete whichever one was running. Going
    // from mode 1 to 4 stops the full one before the mobile one starts.
    if (!enable) return 0;
    if (mobile) return apm_->echo_control_mobile()->Enable(true) == 0 ? 0 : -1;
    apm_->echo_cancellation()->set_suppression_level(m == 2 ? webrtc::EchoCancellation::kHighSuppression
                                                            : webrtc::EchoCancellation::kModerateSuppression);
    return apm_->echo_cancellation()->Enable(true) == 0 ? 0 : -1;
}

// Here 0 is a real mode, the least aggressive one, so unlike the other setters this has no number
// for keeping the current mode.
int VoiceProcessing::SetVad(bool enable, int mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!apm_) return -1;
    webrtc::VoiceDetection::Likelihood l;
    if (!vadLikelihood(mode, &l)) return -1;
    vad_mode_ = mode;
    vad_ = enable;
    apm_->voice_detection()->set_likelihood(l);
    return apm_->voice_detection()->Enable(enable) == 0 ? 0 : -1;
}

int VoiceProcessing::SetDenoiseLevel(int level) {
    if (level == 0) return SetNs(false, kModeUnchanged);
    // 1..4 on the noise suppression's own scale: low, moderate, high, very high.
    static constexpr int kModes[] = {3, 4, 5, 6};
    if (level < 1 || level > 4) return -1;
    // Level 2 picks kModes[1] = 4, which nsLevel maps to moderate. SetNs locks the mutex itself,
    // so it must not be held here: std::mutex cannot be locked twice by one thread.
    return SetNs(true, kModes[level - 1]);
}

bool VoiceProcessing::ec_enabled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ec_;
}

bool VoiceProcessing::agc_analog() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return agc_ && agc_mode_ == 2;
}

bool VoiceProcessing::active() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return AnyEnabledLocked();
}

// The caller holds mutex_.
bool VoiceProcessing::AnyEnabledLocked() const { return apm_ && (ns_ || agc_ || ec_ || vad_); }

bool VoiceProcessing::Process(int16_t* block, int delay_ms, int* analog_level) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!AnyEnabledLocked()) return true;
    float samples[kDeviceFramesPer10Ms];
    // The library's float interface works on -1..1: 16384 becomes 0.5 and -32768 becomes -1.0.
    for (int i = 0; i < kDeviceFramesPer10Ms; ++i) samples[i] = block[i] / kScale;
    float* channels[1] = {samples};
    webrtc::StreamConfig config(kDeviceRateHz, 1);
    if (ec_) apm_->set_stream_delay_ms(std::clamp(delay_ms, 0, 500));
    bool analog = agc_ && agc_mode_ == 2 && analog_level;
    // In analog mode the library has to be told the current volume before each ProcessStream call;
    // its recommendation is read back afterwards.
    if (analog) apm_->gain_control()->set_stream_analog_level(std::clamp(*analog_level, 0, kAnalogLevelMax));
    int err = apm_->ProcessStream(channels, config, config, channels);
    if (err != 0) {
        VoiceTrace::Add(kTraceWarning, "audio processing: ProcessStream failed, err=%d", err);
        // The work was done on a copy, so after a failure the block and *analog_level keep their
        // input values, and the block counts as voice.
        return true;
    }
    if (analog) *analog_level = apm_->gain_control()->stream_analog_level();
    // The clamp is needed at the top: a sample of 1.0 scales to 32768, one more than int16_t
    // holds.
    for (int i = 0; i < kDeviceFramesPer10Ms; ++i)
        block[i] = static_cast<int16_t>(std::clamp(samples[i] * kScale, -32768.0f, 32767.0f));
    return !vad_ || apm_->voice_detection()->stream_has_voice();
}

// Only the local copy is handed over and written back to, so the audio being played stays
// unchanged. Without echo control there is no use for the reverse stream and the block is skipped.
void VoiceProcessing::AnalyzeRender(const int16_t* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!apm_ || !ec_) return;
    float samples[kDeviceFramesPer10Ms];
    for (int i = 0; i < kDeviceFramesPer10Ms; ++i) samples[i] = block[i] / kScale;
    float* channels[1] = {samples};
    webrtc::StreamConfig config(kDeviceRateHz, 1);
    apm_->ProcessReverseStream(channels, config, config, channels);
}

}  // namespace Voice
}  // namespace Parlo
