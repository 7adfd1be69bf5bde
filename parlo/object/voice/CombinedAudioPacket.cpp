#include "CombinedAudioPacket.h"

#include <cstring>

#include "VoiceTrace.h"

namespace Parlo {
namespace Voice {

namespace {
constexpr size_t headerBytes(int n) { return 3 + 2 * static_cast<size_t>(n); }
}  // namespace

void CombinedAudioPacket::Flush(const Emit& emit) {
    if (count_ == 0) return;
    uint8_t out[kCapacity];
    out[0] = 'P';
    out[1] = 'C';
    out[2] = static_cast<uint8_t>(count_);
    for (int i = 0; i < count_; ++i) {
        out[3 + 2 * i] = static_cast<uint8_t>(lengths_[i] >> 8);
        out[4 + 2 * i] = static_cast<uint8_t>(lengths_[i]);
    }
    size_t h = headerBytes(count_);
    std::memcpy(out + h, buffer_, bytes_);
    size_t total = h + bytes_;
    Clear();
    emit(out, total);
}

void CombinedAudioPacket::Clear() {
    bytes_ = 0;
    count_ = 0;
}

void CombinedAudioPacket::Add(const uint8_t* packet, size_t len, bool combine, const Emit& emit) {
    if (!packet || len == 0) return;
    if (!combine) {
        Flush(emit);
        emit(packet, len);
        return;
    }
    if (headerBytes(count_ + 1) + bytes_ + len > kCapacity) {
        VoiceTrace::Add(kTraceWarning, "SendPacket: buffer overflow, error!!!");
        Flush(emit);
        if (headerBytes(1) + len > kCapacity) {
            emit(packet, len);
            return;
        }
    }
    std::memcpy(buffer_ + bytes_, packet, len);
    lengths_[count_++] = static_cast<uint16_t>(len);
    bytes_ += len;
    if (count_ == kPacketsPerCombined) Flush(emit);
}

int CombinedAudioPacket::Split(const uint8_t* data, size_t len, const Emit& deliver) {
    if (!data || len < kMinPacketBytes) return 0;
    if (data[0] != 'P' || data[1] != 'C') {
        deliver(data, len);
        return 1;
    }
    size_t n = data[2];
    size_t offset = 3 + 2 * n;
    if (offset > len) return 0;
    int parts = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t part = (static_cast<size_t>(data[3 + 2 * i]) << 8) | data[4 + 2 * i];
        if (part == 0 || part > len - offset) break;
        deliver(data + offset, part);
        offset += part;
        ++parts;
    }
    return parts;
}

}  // namespace Voice
}  // namespace Parlo
