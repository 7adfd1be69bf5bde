/*
 * Feeds blocks of a WAV file to the engine as microphone audio and writes played and captured
 * blocks to timestamped files. OpenRecording converts the input once and Capture then walks
 * through it by position_, which survives a stop, so a restart goes on where the last block ended.
 * The failing flags are atomics that a test can flip while blocks run; they make Capture and Play
 * refuse blocks and count them.
 */
#include "FileAudioDevice.h"

#include <cstring>

#include "AudioResampler.h"
#include "VoiceTrace.h"
#include "WavFile.h"

namespace Parlo {
namespace Voice {

FileAudioDevice::FileAudioDevice(const Config& config) : config_(config) {}

// Called here while the files and the overrides still exist; in the base destructor both would
// already be gone.
FileAudioDevice::~FileAudioDevice() { Terminate(); }

std::vector<AudioDevice::Entry> FileAudioDevice::Devices(DeviceFlow flow, std::string* default_id) {
    Entry e = flow == kFlowCapture ? Entry{"File microphone", "file-capture"} : Entry{"File speaker", "file-playout"};
    if (default_id) *default_id = e.id;
    return {e};
}

void FileAudioDevice::SetFailing(DeviceFlow flow, bool failing) {
    (flow == kFlowCapture ? capture_failing_ : playout_failing_).store(failing);
}

// Counts blocks refused through SetFailing; a failed file append returns false without adding to
// it.
uint64_t FileAudioDevice::FailedBlocks(DeviceFlow flow) const {
    return (flow == kFlowCapture ? capture_failed_blocks_ : playout_failed_blocks_).load();
}

bool FileAudioDevice::OpenRecording() {
    // A non-empty input_ is kept on a restart. If conversion gave nothing, Capture delivers
    // silence and the next call reads the file again.
    if (input_.empty() && !config_.input_wav.empty()) {
        WavFile wav;
        std::string error;
        if (!wav.Read(config_.input_wav, &error)) {
            VoiceTrace::Add(kTraceError, "file device: cannot read %s: %s", config_.input_wav.c_str(), error.c_str());
            return false;
        }
        std::vector<int16_t> mono(wav.frames());
        // Takes the first channel of each frame and drops the others.
        for (size_t i = 0; i < mono.size(); ++i) mono[i] = wav.samples[i * static_cast<size_t>(wav.channels)];
        // One second at 16000 Hz gets 48000 + 1024 samples of room; the resize below cuts it to
        // what was produced.
        input_.assign(mono.size() * static_cast<size_t>(kDeviceRateHz) / static_cast<size_t>(wav.sample_rate_hz) + 1024,
                      0);
        AudioResampler resampler;
        int n = resampler.Process(wav.sample_rate_hz, kDeviceRateHz, mono.data(), mono.size(), input_.data(),
                                  input_.size());
        input_.resize(n > 0 ? static_cast<size_t>(n) : 0);
        position_ = 0;
    }
    if (!config_.capture_pcm.empty() && !capture_file_.is_open() &&
        !capture_file_.Create(config_.capture_pcm, kDeviceRateHz, kCaptureChannels))
        return false;
    return true;
}

bool FileAudioDevice::OpenPlayout() {
    if (!config_.playout_pcm.empty() && !playout_file_.is_open() &&
        !playout_file_.Create(config_.playout_pcm, kDeviceRateHz, kPlayoutChannels))
        return false;
    return true;
}

// The records stay open across stop and start, so one file holds a whole run.
void FileAudioDevice::CloseRecording() { capture_file_.Flush(); }
void FileAudioDevice::ClosePlayout() { playout_file_.Flush(); }

bool FileAudioDevice::Capture(int16_t* block, int64_t time_us) {
    // Checked before the input is touched, so a failure does not use up any audio.
    if (capture_failing_) {
        capture_failed_blocks_.fetch_add(1);
        return false;
    }
    for (int i = 0; i < kDeviceFramesPer10Ms; ++i) {
        // With an empty input the wrap changes nothing and the block is filled with zeros.
        if (position_ >= input_.size() && config_.loop_input) position_ = 0;
        block[i] = position_ < input_.size() ? input_[position_++] : 0;
    }
    if (capture_file_.is_open()) {
        if (!capture_file_.Append(time_us, block, kDeviceFramesPer10Ms)) return false;
        // Readers (tests) count its blocks as the device's time while it grows.
        capture_file_.Flush();
    }
    return true;
}

bool FileAudioDevice::Play(const int16_t* block, int64_t time_us) {
    if (playout_failing_) {
        playout_failed_blocks_.fetch_add(1);
        return false;
    }
    if (playout_file_.is_open()) {
        if (!playout_file_.Append(time_us, block, kDeviceFramesPer10Ms)) return false;
        // Readers (tests) look at the file while it grows.
        playout_file_.Flush();
    }
    return true;
}

}  // namespace Voice
}  // namespace Parlo
