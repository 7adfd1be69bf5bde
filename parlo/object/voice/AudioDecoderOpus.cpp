/*
 * Wraps one libopus decoder whose state runs through both received and concealed audio, so calls
 * must follow stream order. PacketDuration inspects a payload without touching that state, and
 * Decode uses it to refuse bad payloads first.
 */
#include "AudioDecoderOpus.h"

#include <opus/opus.h>

#include <algorithm>

namespace Parlo {
namespace Voice {

namespace {
// Opus conceals in steps of 2.5 ms; 10 ms steps keep the output in whole blocks.
constexpr int kPlcStep = AudioDecoderOpus::kSampleRateHz / 100;
}  // namespace

AudioDecoderOpus::AudioDecoderOpus() {
    int err = OPUS_OK;
    decoder_ = opus_decoder_create(kSampleRateHz, 1, &err);
    if (err != OPUS_OK) decoder_ = nullptr;
}

AudioDecoderOpus::~AudioDecoderOpus() {
    if (decoder_) opus_decoder_destroy(decoder_);
}

int AudioDecoderOpus::PacketDuration(const uint8_t* payload, size_t len) const {
    if (!payload || len == 0 || len > 1275 * 3) return -1;
    int n = opus_packet_get_nb_samples(payload, static_cast<opus_int32>(len), kSampleRateHz);
    if (n <= 0 || n > kMaxFrameSamples) return -1;
    return n;
}

int AudioDecoderOpus::Decode(const uint8_t* payload, size_t len, int16_t* out, size_t capacity) {
    // libopus takes a null or empty payload as a lost packet and would conceal; this check returns
    // -1 instead.
    if (!decoder_ || PacketDuration(payload, len) < 0) return -1;
    // The capacity is capped at 5760 before it is narrowed to int. A packet longer than the room
    // given makes libopus fail, which becomes -1.
    int n = opus_decode(decoder_, payload, static_cast<opus_int32>(len), out,
                        static_cast<int>(std::min<size_t>(capacity, kMaxFrameSamples)), 0);
    return n < 0 ? -1 : n;
}

int AudioDecoderOpus::DecodePlc(size_t samples, int16_t* out, size_t capacity) {
    if (!decoder_) return -1;
    size_t written = 0;
    // Steps are 480 samples: a request for 500 writes 960 if they fit, but 480 when the capacity
    // is 700.
    while (written < samples && written + kPlcStep <= capacity) {
        int n = opus_decode(decoder_, nullptr, 0, out + written, kPlcStep, 0);
        // A failure after the first step still returns the samples already made.
        if (n <= 0) return written ? static_cast<int>(written) : -1;
        written += static_cast<size_t>(n);
    }
    return static_cast<int>(written);
}

void AudioDecoderOpus::Reset() {
    if (decoder_) opus_decoder_ctl(decoder_, OPUS_RESET_STATE);
}

}  // namespace Voice
}  // namespace Parlo
