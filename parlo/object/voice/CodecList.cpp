#include "CodecList.h"

#include <strings.h>

#include <cstring>

#include "AudioDecoderAmrwb.h"
#include "AudioDecoderOpus.h"
#include "AudioEncoderAmrwb.h"
#include "AudioEncoderMutableAmrwb.h"
#include "AudioEncoderOpus.h"

namespace Parlo {
namespace Voice {

namespace {
struct Entry {
    CodecInst inst;
    int packet_sizes[4];  // samples per packet the entry accepts; 0 ends the list
};

CodecInst make(int pltype, const char* name, int freq, int pacsize, int rate) {
    CodecInst c;
    c.pltype = pltype;
    std::strncpy(c.plname, name, sizeof(c.plname) - 1);
    c.plfreq = freq;
    c.pacsize = pacsize;
    c.channels = 1;
    c.rate = rate;
    return c;
}

const Entry* entries() {
    static const Entry kEntries[] = {
        {make(CodecList::kOpusPayloadType, "opus", 48000, 960, 32000), {480, 960, 1920, 2880}},
        {make(CodecList::kOpusWidebandPayloadType, "opus", 16000, 320, 24000), {160, 320, 640, 960}},
        {make(CodecList::kAmrWbPayloadType, "AMR-WB", 16000, 320, 16000), {320, 640, 960, 0}},
    };
    return kEntries;
}
constexpr int kEntryCount = 3;

const Entry* findEntry(int payload_type) {
    for (int i = 0; i < kEntryCount; ++i)
        if (entries()[i].inst.pltype == payload_type) return &entries()[i];
    return nullptr;
}
}  // namespace

int CodecList::NumOfCodecs() { return kEntryCount; }

int CodecList::GetCodec(int index, CodecInst& codec) {
    if (index < 0 || index >= kEntryCount) return -1;
    codec = entries()[index].inst;
    return 0;
}

const CodecInst* CodecList::Find(int payload_type) {
    const Entry* e = findEntry(payload_type);
    return e ? &e->inst : nullptr;
}

bool CodecList::Acceptable(const CodecInst& codec) {
    const Entry* e = findEntry(codec.pltype);
    if (!e) return false;
    if (strncasecmp(codec.plname, e->inst.plname, sizeof(codec.plname)) != 0) return false;
    if (codec.plfreq != e->inst.plfreq || codec.channels != 1) return false;
    bool size_ok = false;
    for (int s : e->packet_sizes)
        if (s != 0 && s == codec.pacsize) size_ok = true;
    if (!size_ok) return false;
    if (codec.pltype == kAmrWbPayloadType) return AudioEncoderAmrwb::ModeForBitrate(codec.rate) >= 0;
    return codec.rate >= 6000 && codec.rate <= 510000;
}

std::unique_ptr<AudioEncoder> CodecList::CreateEncoder(const CodecInst& codec) {
    if (!Acceptable(codec)) return nullptr;
    if (strcasecmp(codec.plname, "AMR-WB") == 0) {
        auto amrwb = std::make_unique<AudioEncoderMutableAmrwb>();
        if (!amrwb->Configure(codec)) return nullptr;
        return amrwb;
    }
    AudioEncoderOpus::Config config;
    config.payload_type = codec.pltype;
    config.sample_rate_hz = codec.plfreq;
    config.frame_size_ms = codec.pacsize * 1000 / codec.plfreq;
    config.bitrate = codec.rate;
    return AudioEncoderOpus::Create(config);
}

std::unique_ptr<AudioDecoder> CodecList::CreateDecoder(int payload_type) {
    if (payload_type == kOpusPayloadType || payload_type == kOpusWidebandPayloadType) {
        auto d = std::make_unique<AudioDecoderOpus>();
        return d->ok() ? std::move(d) : nullptr;
    }
    if (payload_type == kAmrWbPayloadType) {
        auto d = std::make_unique<AudioDecoderAmrwb>();
        return d->ok() ? std::move(d) : nullptr;
    }
    return nullptr;
}

int CodecList::ClockRateHz(int payload_type) {
    const Entry* e = findEntry(payload_type);
    return e ? e->inst.plfreq : 0;
}

}  // namespace Voice
}  // namespace Parlo
