#pragma once
// An audio decoder of the receive path: a payload in, mono samples at SampleRateHz() out; concealment
// makes up a frame for a packet that never came.
#include <cstddef>
#include <cstdint>

namespace Parlo {
namespace Voice {

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    virtual int SampleRateHz() const = 0;
    // Samples a payload decodes to (per channel), or -1 when the payload cannot be read.
    virtual int PacketDuration(const uint8_t* payload, size_t len) const = 0;
    // Decodes into `out` (room for `capacity` samples); returns the samples written, or -1.
    virtual int Decode(const uint8_t* payload, size_t len, int16_t* out, size_t capacity) = 0;
    // Conceals `samples` lost samples; returns the samples written, or -1.
    virtual int DecodePlc(size_t samples, int16_t* out, size_t capacity) = 0;
    virtual void Reset() = 0;
};

}  // namespace Voice
}  // namespace Parlo
