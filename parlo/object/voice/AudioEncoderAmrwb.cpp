/*
 * Gathers 10 ms blocks in speech_buffer_ and makes one AMR-WB encoder call when a packet's worth
 * is there. The constructor fixes the packet length and mode, and Encode returns zero bytes until
 * the last block of a packet arrives.
 */
#include "AudioEncoderAmrwb.h"

#include <cstring>

#include "VoiceTrace.h"

namespace Parlo {
namespace Voice {

namespace {
struct RateMode {
    int bitrate;
    int16_t mode;
};
// Each accepted rate and the mode that carries it (the mode's real rate is a little below or above).
constexpr RateMode kRates[] = {{7000, 0},  {9000, 1},  {12000, 2}, {14000, 3}, {16000, 4},
                               {18000, 5}, {20000, 6}, {23000, 7}, {24000, 8}};
}  // namespace

// Only exact rates match: 16000 gives mode 4, while 16001 gives -1.
int AudioEncoderAmrwb::ModeForBitrate(int bitrate) {
    for (const RateMode& r : kRates)
        if (r.bitrate == bitrate) return r.mode;
    return -1;
}

AudioEncoderAmrwb::AudioEncoderAmrwb(const Config& config)
    : payload_type_(config.payload_type), blocks_per_packet_(config.frame_size_ms / 10) {
    // The quotient is whole blocks: 20 ms gives 2, while 5 ms gives 0 and fails the check. The
    // upper bound keeps Encode inside speech_buffer_.
    VOICE_CHECK(blocks_per_packet_ >= 1 && blocks_per_packet_ <= kMaxBlocks);
    VOICE_CHECK(0 == SetBitRateSafe(config.bitrate));
    VOICE_CHECK(0 == WebRtcAmrWb_CreateEnc(&encoder_inst_ptr_));
    VOICE_CHECK(0 == WebRtcAmrWb_EncoderInit(encoder_inst_ptr_, 0));
}

AudioEncoderAmrwb::~AudioEncoderAmrwb() { VOICE_CHECK(0 == WebRtcAmrWb_FreeEnc(encoder_inst_ptr_)); }

int AudioEncoderAmrwb::SetBitRateSafe(int bitrate) {
    int mode = ModeForBitrate(bitrate);
    if (mode < 0) return -1;
    mode_ = static_cast<int16_t>(mode);
    bitrate_ = bitrate;
    return 0;
}

EncodedInfo AudioEncoderAmrwb::Encode(uint32_t rtp_timestamp, const int16_t* audio, size_t samples_per_channel,
                                      size_t max_encoded_bytes, uint8_t* encoded) {
    VOICE_CHECK(samples_per_channel == static_cast<size_t>(kSamplesPer10Ms));
    VOICE_CHECK(max_encoded_bytes >= static_cast<size_t>(kAmrWbMaxFrameBytes));
    // A packet carries the timestamp of its first block, not of the one that completes it.
    if (blocks_buffered_ == 0) first_timestamp_ = rtp_timestamp;
    std::memcpy(&speech_buffer_[blocks_buffered_ * kSamplesPer10Ms], audio, kSamplesPer10Ms * sizeof(int16_t));
    ++blocks_buffered_;
    EncodedInfo info;
    if (blocks_buffered_ < blocks_per_packet_) return info;
    blocks_buffered_ = 0;
    int16_t output_len = WebRtcAmrWb_Encode(encoder_inst_ptr_, speech_buffer_,
                                            static_cast<int16_t>(kSamplesPer10Ms * blocks_per_packet_), encoded, mode_);
    // Checked before the cast, which would turn a negative length into a huge size.
    VOICE_CHECK(output_len >= 0);
    info.encoded_bytes = static_cast<size_t>(output_len);
    info.encoded_timestamp = first_timestamp_;
    info.payload_type = payload_type_;
    return info;
}

// Discards a partly gathered packet; the codec instance is kept as it is.
void AudioEncoderAmrwb::Reset() { blocks_buffered_ = 0; }

}  // namespace Voice
}  // namespace Parlo
