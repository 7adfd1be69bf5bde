/*
 * Wraps the two AMR-WB codec cores behind create, code and free calls that report a refusal as -1.
 * Each instance owns one core's opaque state, made by its Create call and given back by the
 * matching Free call, and encoding and decoding both handle one frame per call. Null instances and
 * buffers are refused before a core is reached. A payload that cannot be decoded goes to
 * concealment instead, so the caller still gets a full frame of samples.
 */
#include "WebRtcAmrWb.h"

#include <cstring>
#include <new>

extern "C" {
#include <opencore-amrwb/dec_if.h>
#include <vo-amrwbenc/enc_if.h>
}

struct AmrWbEncInst {
    void* state = nullptr;
    // Passed to the core on each encode; stays 1 until WebRtcAmrWb_EncoderInit replaces it.
    int32_t dtx = 1;
};

struct AmrWbDecInst {
    void* state = nullptr;
};

namespace {
// Frame sizes of the storage format, header byte included (RFC 4867, section 5.3).
constexpr int kFrameBytes[16] = {18, 24, 33, 37, 41, 47, 51, 59, 61, 6, -1, -1, -1, -1, 1, 1};
constexpr uint8_t kQualityBit = 0x04;
constexpr int kSpeechLostType = 14;
}  // namespace

int WebRtcAmrWb_FrameBytes(int type) {
    if (type < 0 || type > 15) return -1;
    return kFrameBytes[type];
}

// The caller's pointer is written only once the core state exists, so a failed create leaves it
// untouched.
int16_t WebRtcAmrWb_CreateEnc(AmrWbEncInst** inst) {
    if (!inst) return -1;
    auto* p = new (std::nothrow) AmrWbEncInst;
    if (!p) return -1;
    p->state = E_IF_init();
    if (!p->state) {
        delete p;
        return -1;
    }
    *inst = p;
    return 0;
}

int16_t WebRtcAmrWb_EncoderInit(AmrWbEncInst* inst, int16_t dtx) {
    if (!inst) return -1;
    inst->dtx = dtx;
    return 0;
}

int16_t WebRtcAmrWb_Encode(AmrWbEncInst* inst, const int16_t* speech, int16_t samples, uint8_t* out, int16_t mode) {
    if (!inst || !speech || !out || samples < 0 || samples > kAmrWbFrameSamples || mode < 0 || mode > 8) return -1;
    // The core takes a full frame, so a short input is copied over zeros: with 200 samples, the
    // last 120 stay silent.
    short frame[kAmrWbFrameSamples] = {};
    std::memcpy(frame, speech, static_cast<size_t>(samples) * sizeof(int16_t));
    // The core writes at most one mode-8 frame.
    unsigned char bits[kAmrWbMaxFrameBytes + 3] = {};
    int n = E_IF_encode(inst->state, mode, frame, bits, inst->dtx);
    if (n <= 0 || n > kAmrWbMaxFrameBytes) return -1;
    std::memcpy(out, bits, static_cast<size_t>(n));
    return static_cast<int16_t>(n);
}

int16_t WebRtcAmrWb_FreeEnc(AmrWbEncInst* inst) {
    if (!inst) return -1;
    E_IF_exit(inst->state);
    delete inst;
    return 0;
}

int16_t WebRtcAmrWb_CreateDec(AmrWbDecInst** inst) {
    if (!inst) return -1;
    auto* p = new (std::nothrow) AmrWbDecInst;
    if (!p) return -1;
    p->state = D_IF_init();
    if (!p->state) {
        delete p;
        return -1;
    }
    *inst = p;
    return 0;
}

int16_t WebRtcAmrWb_FreeDec(AmrWbDecInst* inst) {
    if (!inst) return -1;
    D_IF_exit(inst->state);
    delete inst;
    return 0;
}

int16_t WebRtcAmrWb_DecoderInit(AmrWbDecInst* /*inst*/) { return 0; }
int16_t WebRtcAmrWb_DecoderReset(AmrWbDecInst* /*inst*/) { return 0; }

int16_t WebRtcAmrWb_DecodePlc(AmrWbDecInst* inst, int16_t* speech) {
    if (!inst || !speech) return -1;
    // The core conceals from its history when told the frame was lost.
    unsigned char lost[kAmrWbMaxFrameBytes + 3] = {};
    // A lost frame is its header alone: (14 << 3) | 4 = 0x74.
    lost[0] = static_cast<unsigned char>((kSpeechLostType << 3) | kQualityBit);
    D_IF_decode(inst->state, lost, speech, 0);
    return kAmrWbFrameSamples;
}

int16_t WebRtcAmrWb_Decode(AmrWbDecInst* inst, const uint8_t* payload, size_t len, int16_t* speech,
                           int16_t* speech_type) {
    if (!inst || !speech) return -1;
    if (speech_type) *speech_type = 1;
    if (!payload || len < 1) return WebRtcAmrWb_DecodePlc(inst, speech);
    // A header of 0x44 gives type 8, which needs 61 bytes in the table.
    int type = (payload[0] >> 3) & 0x0f;
    int need = kFrameBytes[type];
    // The core reads as many bytes as the header's type promises: a frame shorter than that, or of an
    // unused type, is never handed to it.
    if (need < 0 || len < static_cast<size_t>(need)) return WebRtcAmrWb_DecodePlc(inst, speech);
    unsigned char frame[kAmrWbMaxFrameBytes + 3] = {};
    // Bytes beyond what the type needs are ignored, and the table's largest entry is 61, so the
    // copy fits the buffer.
    std::memcpy(frame, payload, static_cast<size_t>(need));
    D_IF_decode(inst->state, frame, speech, _good_frame);
    return kAmrWbFrameSamples;
}
