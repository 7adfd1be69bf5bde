#pragma once
// Opus decoding at 48 kHz mono: Opus decodes a stream of any encoder rate at 48 kHz, so payload types
// 120 and 103 share this decoder; a lost packet is concealed by Opus' own loss concealment.
#include "AudioDecoder.h"

struct OpusDecoder;

namespace Parlo {
namespace Voice {

class AudioDecoderOpus : public AudioDecoder {
public:
    static constexpr int kSampleRateHz = 48000;
    static constexpr int kMaxFrameSamples = 5760;  // 120 ms at 48 kHz

    AudioDecoderOpus();
    ~AudioDecoderOpus() override;
    AudioDecoderOpus(const AudioDecoderOpus&) = delete;
    AudioDecoderOpus& operator=(const AudioDecoderOpus&) = delete;

    bool ok() const { return decoder_ != nullptr; }
    int SampleRateHz() const override { return kSampleRateHz; }
    int PacketDuration(const uint8_t* payload, size_t len) const override;
    int Decode(const uint8_t* payload, size_t len, int16_t* out, size_t capacity) override;
    int DecodePlc(size_t samples, int16_t* out, size_t capacity) override;
    void Reset() override;

private:
    OpusDecoder* decoder_ = nullptr;
};

}  // namespace Voice
}  // namespace Parlo
