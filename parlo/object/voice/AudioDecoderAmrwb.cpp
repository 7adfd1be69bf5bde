/*
 * Adapts the WebRtcAmrWb C functions to the AudioDecoder interface, with a single decoder instance
 * carrying state from frame to frame. Decoding and concealment advance that same state, so calls
 * must follow the order of the stream.
 */
#include "AudioDecoderAmrwb.h"

namespace Parlo {
namespace Voice {

AudioDecoderAmrwb::AudioDecoderAmrwb() {
    if (WebRtcAmrWb_CreateDec(&inst_) != 0) inst_ = nullptr;
    if (inst_) WebRtcAmrWb_DecoderInit(inst_);
}

AudioDecoderAmrwb::~AudioDecoderAmrwb() {
    if (inst_) WebRtcAmrWb_FreeDec(inst_);
}

int AudioDecoderAmrwb::PacketDuration(const uint8_t* payload, size_t len) const {
    // One frame per packet, whatever it holds: a frame that cannot be read is concealed in its place.
    return payload && len > 0 ? kAmrWbFrameSamples : -1;
}

int AudioDecoderAmrwb::Decode(const uint8_t* payload, size_t len, int16_t* out, size_t capacity) {
    if (!inst_ || capacity < static_cast<size_t>(kAmrWbFrameSamples)) return -1;
    int16_t type = 0;
    return WebRtcAmrWb_Decode(inst_, payload, len, out, &type);
}

int AudioDecoderAmrwb::DecodePlc(size_t samples, int16_t* out, size_t capacity) {
    if (!inst_) return -1;
    size_t written = 0;
    // Only whole frames are written, so the result can exceed `samples`: asking for one sample
    // fills a full frame. It is 0 when not even one frame fits.
    while (written + kAmrWbFrameSamples <= capacity && written < samples) {
        WebRtcAmrWb_DecodePlc(inst_, out + written);
        written += kAmrWbFrameSamples;
    }
    return static_cast<int>(written);
}

void AudioDecoderAmrwb::Reset() {
    if (inst_) WebRtcAmrWb_DecoderReset(inst_);
}

}  // namespace Voice
}  // namespace Parlo
