/*
 * Passes captured blocks and device errors straight to the engine, and turns the engine's mixed
 * playout into exact device blocks. FetchPlayout appends each mix, possibly shortened by the speed
 * changer, to pending_, and OnPlayoutNeeded takes one block from its front.
 */
#include "AudioDeviceBuffer.h"

#include <algorithm>
#include <cstring>

#include "AudioSpeed.h"

namespace Parlo {
namespace Voice {

void AudioDeviceBuffer::OnCapturedAudio(const int16_t* samples, int64_t capture_time_us) {
    engine_->ProcessCaptured(samples, capture_time_us);
}

void AudioDeviceBuffer::OnDeviceError(int code) { engine_->DeviceError(code); }

void AudioDeviceBuffer::DropPendingIfCleared() {
    // The exchange consumes the request in one step, so a clear requested during the drop stays
    // set for the next check.
    if (clear_pending_.exchange(false)) pending_.clear();
}

int AudioDeviceBuffer::FetchPlayout() {
    DropPendingIfCleared();
    engine_->MixPlayout(playout_buffer_);
    int frames = kDeviceFramesPer10Ms;
    AudioSpeed* speed = AudioSpeed::GetInstance(false);
    if (speed && speed->IsActive())
        frames = speed->Process(kDeviceRateHz, kPlayoutChannels, playout_buffer_, frames, playout_buffer_,
                                kPlayoutBufferSamples);
    pending_.insert(pending_.end(), playout_buffer_, playout_buffer_ + frames * kPlayoutChannels);
    return frames;
}

void AudioDeviceBuffer::ClearPlayout() { clear_pending_.store(true); }

void AudioDeviceBuffer::OnPlayoutNeeded(int16_t* samples) {
    DropPendingIfCleared();
    const size_t need = kDeviceFramesPer10Ms * kPlayoutChannels;
    // If speeding up leaves 240 of 480 frames, two fetches fill a block; the cap bounds the work
    // in one callback.
    for (int i = 0; i < kMaxFetchesPerBlock && pending_.size() < need; ++i) FetchPlayout();
    size_t have = std::min(pending_.size(), need);
    std::memcpy(samples, pending_.data(), have * sizeof(int16_t));
    if (have < need) std::memset(samples + have, 0, (need - have) * sizeof(int16_t));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(have));
}

}  // namespace Voice
}  // namespace Parlo
