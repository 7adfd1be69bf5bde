#pragma once
// An audio encoder of the engine's coding path: takes one 10 ms block per call and returns a packet's
// payload once it has the blocks of a packet.
#include <cstddef>
#include <cstdint>

namespace Parlo {
namespace Voice {

struct EncodedInfo {
    size_t encoded_bytes = 0;  // 0: no packet yet
    uint32_t encoded_timestamp = 0;
    int payload_type = 0;
    bool speech = true;
};

class AudioEncoder {
public:
    virtual ~AudioEncoder() = default;

    virtual int SampleRateHz() const = 0;
    virtual size_t NumChannels() const = 0;
    virtual size_t MaxEncodedBytes() const = 0;
    virtual int RtpTimestampRateHz() const { return SampleRateHz(); }
    virtual size_t Num10MsFramesInNextPacket() const = 0;
    virtual size_t Max10MsFramesInAPacket() const = 0;
    virtual int GetTargetBitrate() const = 0;

    // One 10 ms block (SampleRateHz() / 100 samples per channel) stamped `rtp_timestamp`; the payload goes
    // to `encoded` (room for `max_encoded_bytes`, at least MaxEncodedBytes()).
    virtual EncodedInfo Encode(uint32_t rtp_timestamp, const int16_t* audio, size_t samples_per_channel,
                               size_t max_encoded_bytes, uint8_t* encoded) = 0;
    virtual void Reset() = 0;

    // Settings an encoder may lack: false, or no effect.
    virtual bool SetFec(bool /*enable*/) { return false; }
    virtual bool SetDtx(bool /*enable*/) { return false; }
    virtual void SetTargetBitrate(int /*bits_per_second*/) {}
    virtual void SetProjectedPacketLossRate(double /*fraction*/) {}
};

}  // namespace Voice
}  // namespace Parlo
