/*
 * Wraps a libopus voice encoder behind the 10 ms block interface. Create validates the
 * configuration and sets up the native encoder before an object exists, so every instance holds a
 * working one. Encode then gathers blocks in buffer_ and compresses them when the packet is full,
 * while the setters adjust the live encoder between calls.
 */
#include "AudioEncoderOpus.h"

#include <opus/opus.h>

#include <algorithm>
#include <cstring>

#include "VoiceTrace.h"

namespace Parlo {
namespace Voice {

namespace {
constexpr int kMinBitrate = 6000;
constexpr int kMaxBitrate = 510000;
// Speech: a middle complexity keeps a stream's encoding well under a millisecond per packet.
constexpr int kComplexity = 5;
}  // namespace

bool AudioEncoderOpus::Valid(const Config& c) {
    bool rate_ok = c.sample_rate_hz == 8000 || c.sample_rate_hz == 12000 || c.sample_rate_hz == 16000 ||
                   c.sample_rate_hz == 24000 || c.sample_rate_hz == 48000;
    bool size_ok = c.frame_size_ms == 10 || c.frame_size_ms == 20 || c.frame_size_ms == 40 || c.frame_size_ms == 60;
    return rate_ok && size_ok && c.bitrate >= kMinBitrate && c.bitrate <= kMaxBitrate;
}

std::unique_ptr<AudioEncoderOpus> AudioEncoderOpus::Create(const Config& config) {
    if (!Valid(config)) return nullptr;
    int err = OPUS_OK;
    OpusEncoder* enc = opus_encoder_create(config.sample_rate_hz, 1, OPUS_APPLICATION_VOIP, &err);
    if (err != OPUS_OK || !enc) {
        VoiceTrace::Add(kTraceError, "opus_encoder_create failed: %s", opus_strerror(err));
        return nullptr;
    }
    opus_encoder_ctl(enc, OPUS_SET_BITRATE(config.bitrate));
    opus_encoder_ctl(enc, OPUS_SET_COMPLEXITY(kComplexity));
    opus_encoder_ctl(enc, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    // The constructor is private, so std::make_unique could not reach it. From here the object
    // owns enc and destroys it.
    return std::unique_ptr<AudioEncoderOpus>(new AudioEncoderOpus(config, enc));
}

// The buffer holds exactly one packet: 48000 / 1000 * 20 = 960 samples for 20 ms at 48 kHz.
AudioEncoderOpus::AudioEncoderOpus(const Config& config, OpusEncoder* encoder)
    : config_(config), encoder_(encoder), buffer_(static_cast<size_t>(config.sample_rate_hz / 1000 * config.frame_size_ms)) {}

AudioEncoderOpus::~AudioEncoderOpus() { opus_encoder_destroy(encoder_); }

EncodedInfo AudioEncoderOpus::Encode(uint32_t rtp_timestamp, const int16_t* audio, size_t samples_per_channel,
                                     size_t max_encoded_bytes, uint8_t* encoded) {
    const size_t block = static_cast<size_t>(config_.sample_rate_hz / 100);
    VOICE_CHECK(samples_per_channel == block);
    if (blocks_buffered_ == 0) first_timestamp_ = rtp_timestamp;
    std::memcpy(&buffer_[blocks_buffered_ * block], audio, block * sizeof(int16_t));
    ++blocks_buffered_;
    EncodedInfo info;
    if (blocks_buffered_ < Num10MsFramesInNextPacket()) return info;
    // Cleared before encoding, so a failed packet is dropped and the next block starts a new one
    // with its own timestamp.
    blocks_buffered_ = 0;
    // Opus takes the frame size from the sample count, so the whole buffer must be full here.
    int n = opus_encode(encoder_, buffer_.data(), static_cast<int>(buffer_.size()), encoded,
                        static_cast<opus_int32>(std::min(max_encoded_bytes, kMaxEncodedBytes)));
    if (n < 0) {
        VoiceTrace::Add(kTraceError, "opus_encode failed: %s", opus_strerror(n));
        // Zero bytes, so a failure looks to the caller like a packet still being gathered, apart
        // from the trace.
        return info;
    }
    info.encoded_timestamp = first_timestamp_;
    info.payload_type = config_.payload_type;
    // With discontinuous transmission Opus gives 1-2 bytes for frames it leaves out: nothing is sent.
    if (n <= 2) {
        // The timestamp and payload type are already set, but encoded_bytes stays 0; speech being
        // false tells this case from an unfinished packet.
        info.speech = false;
        return info;
    }
    info.encoded_bytes = static_cast<size_t>(n);
    return info;
}

void AudioEncoderOpus::Reset() {
    blocks_buffered_ = 0;
    // Clears the signal history but keeps settings such as bitrate, FEC and DTX.
    opus_encoder_ctl(encoder_, OPUS_RESET_STATE);
}

bool AudioEncoderOpus::SetFec(bool enable) {
    return opus_encoder_ctl(encoder_, OPUS_SET_INBAND_FEC(enable ? 1 : 0)) == OPUS_OK;
}

bool AudioEncoderOpus::SetDtx(bool enable) { return opus_encoder_ctl(encoder_, OPUS_SET_DTX(enable ? 1 : 0)) == OPUS_OK; }

void AudioEncoderOpus::SetTargetBitrate(int bits_per_second) {
    // Out-of-range rates are clamped here, whereas Create refuses them: 5000 becomes 6000. The
    // stored value is what GetTargetBitrate reports.
    config_.bitrate = std::clamp(bits_per_second, kMinBitrate, kMaxBitrate);
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(config_.bitrate));
}

void AudioEncoderOpus::SetProjectedPacketLossRate(double fraction) {
    // Adding 0.5 rounds to the nearest percent: 0.126 gives 13.
    int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0 + 0.5);
    opus_encoder_ctl(encoder_, OPUS_SET_PACKET_LOSS_PERC(percent));
}

}  // namespace Voice
}  // namespace Parlo
