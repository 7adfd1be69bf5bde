#pragma once
// A speech level meter: the largest absolute sample (0..32767) of the last ten 10 ms blocks, published
// after every tenth block; read from any thread.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Parlo {
namespace Voice {

class AudioLevel {
public:
    static constexpr int kBlocksPerUpdate = 10;

    // On the audio thread.
    void Compute(const int16_t* samples, size_t count);
    unsigned LevelFullRange() const { return level_.load(std::memory_order_relaxed); }
    // From any thread: the level reads 0, and the audio thread starts its next ten blocks afresh.
    void Clear();

private:
    int peak_ = 0;    // the audio thread's
    int blocks_ = 0;  // the audio thread's
    std::atomic<bool> cleared_{false};
    std::atomic<unsigned> level_{0};
};

}  // namespace Voice
}  // namespace Parlo
