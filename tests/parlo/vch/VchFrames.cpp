/*
 * Builds numbered test frames and checks them on arrival. Schedule::next picks a size and has fill
 * write the header and a body computed from the index; check recomputes that body from the
 * received header alone, so the two sides share no state. The offsets and the pattern in fill and
 * check must therefore change together.
 */
#include "VchFrames.h"

#include <cstring>

namespace vch_frames {

namespace {

constexpr uint8_t kMagic[4] = {'V', 'C', 'H', 'F'};

void put4(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint32_t get4(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
// Wraps modulo 256: index 1 at k = 21 gives 131 + 147 + 13 = 291, stored as 35.
uint8_t pattern(uint32_t index, size_t k) { return static_cast<uint8_t>(index * 131u + k * 7u + 13u); }

}  // namespace

Frame Schedule::next(uint32_t index, uint64_t sent_us, bool force_key) {
    Frame f;
    f.index = index;
    f.key = force_key || (plan_.key_every && index % plan_.key_every == 0);
    uint32_t lo = f.key ? plan_.key_min : plan_.other_min, hi = f.key ? plan_.key_max : plan_.other_max;
    // Needs lo <= hi. A forced key frame draws from another range, so sizes repeat for a seed only
    // if the forced frames do too.
    uint32_t size = std::uniform_int_distribution<uint32_t>(lo, hi)(rng_);
    if (size < kHeaderBytes) size = kHeaderBytes;
    f.bytes.resize(size);
    fill(f.bytes, index, f.key, sent_us);
    return f;
}

void fill(std::vector<uint8_t>& bytes, uint32_t index, bool key, uint64_t sent_us) {
    if (bytes.size() < kHeaderBytes) bytes.resize(kHeaderBytes);
    uint8_t* p = bytes.data();
    std::memcpy(p, kMagic, 4);
    put4(p + 4, index);
    put4(p + 8, static_cast<uint32_t>(bytes.size()));
    put4(p + 12, static_cast<uint32_t>(sent_us >> 32));
    put4(p + 16, static_cast<uint32_t>(sent_us));
    p[20] = key ? 1 : 0;
    for (size_t k = kHeaderBytes; k < bytes.size(); ++k) p[k] = pattern(index, k);
}

Check check(const uint8_t* data, size_t len) {
    Check c;
    if (!data || len < kHeaderBytes || std::memcmp(data, kMagic, 4) != 0) return c;
    c.index = get4(data + 4);
    // The index is already set, so a truncated frame still reports its number, with ok false.
    if (get4(data + 8) != len) return c;
    c.sent_us = (uint64_t(get4(data + 12)) << 32) | get4(data + 16);
    c.key = data[20] != 0;
    for (size_t k = kHeaderBytes; k < len; ++k)
        if (data[k] != pattern(c.index, k)) return c;
    c.ok = true;
    return c;
}

}  // namespace vch_frames
