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

    void Compute(const int16_t* samples, size_t count);
    unsigned LevelFullRange() const { return level_.load(std::memory_order_relaxed); }
    void Clear();

private:
    int peak_ = 0;
    int blocks_ = 0;
    std::atomic<unsigned> level_{0};
};

}  // namespace Voice
}  // namespace Parlo
