#pragma once
// Opus, mono, at 48 kHz (payload type 120) or 16 kHz (payload type 103): 10 ms blocks gathered into
// packets of 10, 20, 40 or 60 ms.
#include <memory>
#include <vector>

#include "AudioEncoder.h"

struct OpusEncoder;

namespace Parlo {
namespace Voice {

class AudioEncoderOpus : public AudioEncoder {
public:
    struct Config {
        int payload_type = 120;
        int sample_rate_hz = 48000;
        int frame_size_ms = 20;
        int bitrate = 32000;
    };
    static constexpr size_t kMaxEncodedBytes = 1275;  // one Opus frame at most

    // A configuration the encoder cannot take (rate, frame size or bitrate) is refused.
    static bool Valid(const Config& config);
    // Null when the configuration is refused or Opus fails to start.
    static std::unique_ptr<AudioEncoderOpus> Create(const Config& config);
    ~AudioEncoderOpus() override;
    AudioEncoderOpus(const AudioEncoderOpus&) = delete;
    AudioEncoderOpus& operator=(const AudioEncoderOpus&) = delete;

    int SampleRateHz() const override { return config_.sample_rate_hz; }
    size_t NumChannels() const override { return 1; }
    size_t MaxEncodedBytes() const override { return kMaxEncodedBytes; }
    size_t Num10MsFramesInNextPacket() const override { return static_cast<size_t>(config_.frame_size_ms / 10); }
    size_t Max10MsFramesInAPacket() const override { return static_cast<size_t>(config_.frame_size_ms / 10); }
    int GetTargetBitrate() const override { return config_.bitrate; }
    EncodedInfo Encode(uint32_t rtp_timestamp, const int16_t* audio, size_t samples_per_channel,
                       size_t max_encoded_bytes, uint8_t* encoded) override;
    void Reset() override;
    bool SetFec(bool enable) override;
    bool SetDtx(bool enable) override;
    void SetTargetBitrate(int bits_per_second) override;
    void SetProjectedPacketLossRate(double fraction) override;

private:
    AudioEncoderOpus(const Config& config, OpusEncoder* encoder);

    Config config_;
    OpusEncoder* encoder_;
    std::vector<int16_t> buffer_;
    size_t blocks_buffered_ = 0;
    uint32_t first_timestamp_ = 0;
};

}  // namespace Voice
}  // namespace Parlo
