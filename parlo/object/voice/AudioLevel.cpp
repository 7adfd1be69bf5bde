#include "AudioLevel.h"

#include <algorithm>
#include <cstdlib>

namespace Parlo {
namespace Voice {

void AudioLevel::Compute(const int16_t* samples, size_t count) {
    if (cleared_.exchange(false)) {
        peak_ = 0;
        blocks_ = 0;
    }
    for (size_t i = 0; i < count; ++i) peak_ = std::max(peak_, std::abs(static_cast<int>(samples[i])));
    if (++blocks_ < kBlocksPerUpdate) return;
    // -32768 counts as full scale.
    level_.store(static_cast<unsigned>(std::min(peak_, 32767)), std::memory_order_relaxed);
    peak_ = 0;
    blocks_ = 0;
}

void AudioLevel::Clear() {
    cleared_.store(true);
    level_.store(0, std::memory_order_relaxed);
}

}  // namespace Voice
}  // namespace Parlo
