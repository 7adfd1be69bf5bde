#pragma once
// The engine's codec list: the entries callers choose a send codec from, the checks a chosen entry must
// pass, and the encoder and decoder of each payload type.
#include <memory>

#include "AudioDecoder.h"
#include "AudioEncoder.h"
#include "VoiceTypes.h"

namespace Parlo {
namespace Voice {

class CodecList {
public:
    static constexpr int kOpusPayloadType = 120;       // Opus, 48 kHz mono, 20 ms
    static constexpr int kOpusWidebandPayloadType = 103;  // Opus, 16 kHz mono (the microphone test)
    static constexpr int kAmrWbPayloadType = 114;       // AMR-WB, 16 kHz

    static int NumOfCodecs();
    // 0 and the entry, or -1 for an index outside the list.
    static int GetCodec(int index, CodecInst& codec);
    // The entry with that payload type, or null.
    static const CodecInst* Find(int payload_type);
    // Whether an entry may become a send codec: a listed payload type under its name (case ignored), its
    // rate, a listed packet size and an accepted bitrate.
    static bool Acceptable(const CodecInst& codec);
    // The send encoder for an acceptable entry; null when no encoder exists for it (AMR-WB packets other
    // than 20 ms).
    static std::unique_ptr<AudioEncoder> CreateEncoder(const CodecInst& codec);
    // A decoder for a received payload type; null for a type outside the list.
    static std::unique_ptr<AudioDecoder> CreateDecoder(int payload_type);
    // RTP clock of a payload type, 0 for an unknown one.
    static int ClockRateHz(int payload_type);
};

}  // namespace Voice
}  // namespace Parlo
