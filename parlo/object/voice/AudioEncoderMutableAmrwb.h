#pragma once
// The AMR-WB encoder as the channel's send path holds it: every call under one lock, the encoder rebuilt
// from its configuration on reset. Only 20 ms packets have an encoder.
#include <memory>
#include <mutex>

#include "AudioEncoderAmrwb.h"
#include "VoiceTypes.h"

namespace Parlo {
namespace Voice {

class AudioEncoderMutableAmrwb : public AudioEncoder {
public:
    // Builds the encoder for a codec entry (samples per packet / 16 is the frame size in ms); false when
    // the entry asks for a frame size or rate without an encoder.
    bool Configure(const CodecInst& codec);
    bool Reconfigure(const AudioEncoderAmrwb::Config& config);

    int SampleRateHz() const override { return AudioEncoderAmrwb::kSampleRateHz; }
    size_t NumChannels() const override { return 1; }
    size_t MaxEncodedBytes() const override { return AudioEncoderAmrwb::kMaxEncodedBytes; }
    int RtpTimestampRateHz() const override;
    size_t Num10MsFramesInNextPacket() const override;
    size_t Max10MsFramesInAPacket() const override;
    int GetTargetBitrate() const override;
    EncodedInfo Encode(uint32_t rtp_timestamp, const int16_t* audio, size_t samples_per_channel,
                       size_t max_encoded_bytes, uint8_t* encoded) override;
    void Reset() override;

private:
    mutable std::mutex lock_;
    AudioEncoderAmrwb::Config config_;
    std::unique_ptr<AudioEncoderAmrwb> encoder_;
};

}  // namespace Voice
}  // namespace Parlo
