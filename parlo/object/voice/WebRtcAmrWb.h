#pragma once
// The AMR-WB glue between the engine's codec classes and the codec cores: vo-amrwbenc encodes,
// opencore-amrwb decodes, both in the storage format of RFC 4867 (a header byte with the frame type in
// bits 6 to 3 and the quality bit, then the speech bits).
#include <cstddef>
#include <cstdint>

struct AmrWbEncInst;
struct AmrWbDecInst;

// Samples in one 20 ms frame at 16 kHz.
constexpr int kAmrWbFrameSamples = 320;
// The largest storage-format frame (mode 8).
constexpr int kAmrWbMaxFrameBytes = 61;

// Storage-format frame size for frame type `type` (0..8 speech, 9 comfort noise, 14 lost, 15 no data);
// -1 for the types the format leaves unused.
int WebRtcAmrWb_FrameBytes(int type);

int16_t WebRtcAmrWb_CreateEnc(AmrWbEncInst** inst);
int16_t WebRtcAmrWb_EncoderInit(AmrWbEncInst* inst, int16_t dtx);
// Encodes one 20 ms frame (at most 320 samples; fewer are padded with silence) in `mode` (0..8).
// Returns the bytes written to `out` (room for kAmrWbMaxFrameBytes), or -1.
int16_t WebRtcAmrWb_Encode(AmrWbEncInst* inst, const int16_t* speech, int16_t samples, uint8_t* out, int16_t mode);
int16_t WebRtcAmrWb_FreeEnc(AmrWbEncInst* inst);

int16_t WebRtcAmrWb_CreateDec(AmrWbDecInst** inst);
int16_t WebRtcAmrWb_FreeDec(AmrWbDecInst* inst);
int16_t WebRtcAmrWb_DecoderInit(AmrWbDecInst* inst);
int16_t WebRtcAmrWb_DecoderReset(AmrWbDecInst* inst);
// Decodes one storage-format frame into 320 samples; returns 320. A frame that is shorter than its type
// needs, or of a type the format leaves unused, is concealed as a lost frame instead of being read.
// `speech_type` is set to 1 (normal speech).
int16_t WebRtcAmrWb_Decode(AmrWbDecInst* inst, const uint8_t* payload, size_t len, int16_t* speech,
                           int16_t* speech_type);
// Conceals one lost frame: 320 samples.
int16_t WebRtcAmrWb_DecodePlc(AmrWbDecInst* inst, int16_t* speech);
