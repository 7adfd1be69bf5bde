/*
 * Owns one AMR-WB decoder instance from construction to destruction.
 */
#pragma once
// AMR-WB decoding of storage-format frames (payload type 114) at 16 kHz.
#include "AudioDecoder.h"
#include "WebRtcAmrWb.h"

namespace Parlo {
namespace Voice {

class AudioDecoderAmrwb : public AudioDecoder {
public:
    AudioDecoderAmrwb();
    ~AudioDecoderAmrwb() override;
    // A copy would hold the same instance and free it twice.
    AudioDecoderAmrwb(const AudioDecoderAmrwb&) = delete;
    AudioDecoderAmrwb& operator=(const AudioDecoderAmrwb&) = delete;

    // The constructor reports failure only here; Decode and DecodePlc then return -1, while
    // PacketDuration still answers because it does not use the instance.
    bool ok() const { return inst_ != nullptr; }
    int SampleRateHz() const override { return 16000; }
    int PacketDuration(const uint8_t* payload, size_t len) const override;
    int Decode(const uint8_t* payload, size_t len, int16_t* out, size_t capacity) override;
    int DecodePlc(size_t samples, int16_t* out, size_t capacity) override;
    void Reset() override;

private:
    AmrWbDecInst* inst_ = nullptr;
};

}  // namespace Voice
}  // namespace Parlo
