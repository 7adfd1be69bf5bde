#pragma once
// Synthetic video frames for the video-channel tests and benchmark: a self-describing header (index,
// length, key flag, send time) and a byte pattern derived from the index, so a receiver can tell a
// frame intact, in order and how long it took, whatever carried it.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace vch_frames {

constexpr size_t kHeaderBytes = 21;

struct Plan {
    uint32_t key_every = 30;  // frames 0, key_every, 2 * key_every ... are key frames
    uint32_t key_min = 30000, key_max = 60000;
    uint32_t other_min = 2000, other_max = 8000;
    uint32_t seed = 1;
};

struct Frame {
    uint32_t index = 0;
    bool key = false;
    std::vector<uint8_t> bytes;
};

// The sizes of a plan's frames, the same on every side that uses the plan.
class Schedule {
public:
    explicit Schedule(const Plan& plan) : plan_(plan), rng_(plan.seed) {}
    // Frame `index` of the stream; call with 0, 1, 2 ... in order.
    Frame next(uint32_t index, uint64_t sent_us, bool force_key = false);

private:
    Plan plan_;
    std::mt19937 rng_;
};

void fill(std::vector<uint8_t>& bytes, uint32_t index, bool key, uint64_t sent_us);

struct Check {
    bool ok = false;
    uint32_t index = 0;
    bool key = false;
    uint64_t sent_us = 0;
};
Check check(const uint8_t* data, size_t len);

}  // namespace vch_frames
