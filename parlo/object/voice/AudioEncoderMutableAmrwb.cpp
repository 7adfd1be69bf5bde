/*
 * Guards a replaceable AMR-WB encoder with one mutex. Configure translates a codec entry and
 * Reconfigure swaps in a new encoder; until that has succeeded once, the getters give 0 and Encode
 * yields no packet.
 */
#include "AudioEncoderMutableAmrwb.h"

namespace Parlo {
namespace Voice {

bool AudioEncoderMutableAmrwb::Configure(const CodecInst& codec) {
    AudioEncoderAmrwb::Config config;
    config.payload_type = codec.pltype;
    // At 16 samples per ms, 320 samples give 20 ms.
    config.frame_size_ms = codec.pacsize / 16;
    config.bitrate = codec.rate;
    return Reconfigure(config);
}

bool AudioEncoderMutableAmrwb::Reconfigure(const AudioEncoderAmrwb::Config& config) {
    if (config.frame_size_ms != 20) return false;
    // The encoder checks the rate as an invariant; a caller's rate is checked here first.
    if (AudioEncoderAmrwb::ModeForBitrate(config.bitrate) < 0) return false;
    // Built before the lock is taken, so a running Encode is not held up by the construction; the
    // old encoder serves until the swap.
    auto encoder = std::make_unique<AudioEncoderAmrwb>(config);
    std::lock_guard<std::mutex> lock(lock_);
    config_ = config;
    encoder_ = std::move(encoder);
    return true;
}

int AudioEncoderMutableAmrwb::RtpTimestampRateHz() const { return AudioEncoderAmrwb::kSampleRateHz; }

size_t AudioEncoderMutableAmrwb::Num10MsFramesInNextPacket() const {
    std::lock_guard<std::mutex> lock(lock_);
    return encoder_ ? encoder_->Num10MsFramesInNextPacket() : 0;
}

size_t AudioEncoderMutableAmrwb::Max10MsFramesInAPacket() const {
    std::lock_guard<std::mutex> lock(lock_);
    return encoder_ ? encoder_->Max10MsFramesInAPacket() : 0;
}

int AudioEncoderMutableAmrwb::GetTargetBitrate() const {
    std::lock_guard<std::mutex> lock(lock_);
    return encoder_ ? encoder_->GetTargetBitrate() : 0;
}

EncodedInfo AudioEncoderMutableAmrwb::Encode(uint32_t rtp_timestamp, const int16_t* audio,
                                             size_t samples_per_channel, size_t max_encoded_bytes,
                                             uint8_t* encoded) {
    std::lock_guard<std::mutex> lock(lock_);
    // Zero encoded bytes, which a caller reads as no packet yet.
    if (!encoder_) return EncodedInfo{};
    return encoder_->Encode(rtp_timestamp, audio, samples_per_channel, max_encoded_bytes, encoded);
}

void AudioEncoderMutableAmrwb::Reset() {
    AudioEncoderAmrwb::Config config;
    {
        // The configuration is copied in a scope of its own because Reconfigure locks the same
        // non-recursive mutex; calling it with the lock held would deadlock.
        std::lock_guard<std::mutex> lock(lock_);
        if (!encoder_) return;
        config = config_;
    }
    Reconfigure(config);
}

}  // namespace Voice
}  // namespace Parlo
