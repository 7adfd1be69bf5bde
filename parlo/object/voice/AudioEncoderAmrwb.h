/*
 * Declares an encoder that owns one codec instance and a buffer for a single packet, with rate and
 * packet length set at construction. It has no lock, so its user must keep calls from overlapping.
 */
#pragma once
// AMR-WB (payload type 114): 20 ms packets of one storage-format frame, encoded from two 10 ms blocks.
#include <cstdint>

#include "AudioEncoder.h"
#include "WebRtcAmrWb.h"

namespace Parlo {
namespace Voice {

class AudioEncoderAmrwb : public AudioEncoder {
public:
    struct Config {
        int32_t payload_type = 114;
        int32_t frame_size_ms = 20;
        int32_t bitrate = 16000;
    };
    static constexpr int kSampleRateHz = 16000;
    static constexpr int kSamplesPer10Ms = 160;
    // The room callers are told to provide; Encode itself insists only on kAmrWbMaxFrameBytes.
    static constexpr size_t kMaxEncodedBytes = 640;
    static constexpr int kMaxBlocks = 6;  // the longest listed packet, 60 ms

    explicit AudioEncoderAmrwb(const Config& config);
    ~AudioEncoderAmrwb() override;
    // A copy would hold the same codec pointer, and both destructors would free it.
    AudioEncoderAmrwb(const AudioEncoderAmrwb&) = delete;
    AudioEncoderAmrwb& operator=(const AudioEncoderAmrwb&) = delete;

    // Bitrate to mode: 0 for one of the nine rates, -1 for any other value.
    static int ModeForBitrate(int bitrate);

    int SampleRateHz() const override { return kSampleRateHz; }
    size_t NumChannels() const override { return 1; }
    size_t MaxEncodedBytes() const override { return kMaxEncodedBytes; }
    int RtpTimestampRateHz() const override { return kSampleRateHz; }
    size_t Num10MsFramesInNextPacket() const override { return static_cast<size_t>(blocks_per_packet_); }
    size_t Max10MsFramesInAPacket() const override { return static_cast<size_t>(blocks_per_packet_); }
    int GetTargetBitrate() const override { return bitrate_; }
    EncodedInfo Encode(uint32_t rtp_timestamp, const int16_t* audio, size_t samples_per_channel,
                       size_t max_encoded_bytes, uint8_t* encoded) override;
    void Reset() override;

    int16_t mode() const { return mode_; }

private:
    // Leaves mode_ and bitrate_ untouched when it returns -1, so the two stay a matching pair.
    int SetBitRateSafe(int bitrate);

    int payload_type_;
    int blocks_per_packet_;
    int16_t mode_ = 0;
    int bitrate_ = 0;
    AmrWbEncInst* encoder_inst_ptr_ = nullptr;
    // Room for 6 * 160 = 960 samples; a 20 ms packet uses the first 320.
    int16_t speech_buffer_[kMaxBlocks * kSamplesPer10Ms] = {};
    // Blocks of the current packet, below blocks_per_packet_ between calls to Encode.
    int blocks_buffered_ = 0;
    uint32_t first_timestamp_ = 0;
};

}  // namespace Voice
}  // namespace Parlo
