#include "RtpPacket.h"

#include <cstring>

namespace Parlo {
namespace Voice {

namespace {
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
void put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t get32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
}  // namespace

size_t RtpPacket::Build(uint8_t payload_type, bool marker, uint16_t sequence_number, uint32_t timestamp, uint32_t ssrc,
                        const uint8_t* payload, size_t payload_size, uint8_t* out, size_t capacity) {
    if (!out || payload_type > 127 || payload_size > capacity || capacity - payload_size < kHeaderBytes) return 0;
    out[0] = 0x80;
    out[1] = static_cast<uint8_t>((marker ? 0x80 : 0) | payload_type);
    put16(out + 2, sequence_number);
    put32(out + 4, timestamp);
    put32(out + 8, ssrc);
    if (payload_size) std::memcpy(out + kHeaderBytes, payload, payload_size);
    return kHeaderBytes + payload_size;
}

bool RtpPacket::Parse(const uint8_t* data, size_t len) {
    if (!data || len < kHeaderBytes) return false;
    if ((data[0] >> 6) != 2) return false;
    size_t header = kHeaderBytes + 4u * (data[0] & 0x0f);
    if (header > len) return false;
    if (data[0] & 0x10) {
        if (len - header < 4) return false;
        size_t ext = 4 + 4u * get16(data + header + 2);
        if (ext > len - header) return false;
        header += ext;
    }
    size_t end = len;
    if (data[0] & 0x20) {
        uint8_t padding = data[len - 1];
        if (padding == 0 || padding > end - header) return false;
        end -= padding;
    }
    if (end <= header) return false;
    payload_type = data[1] & 0x7f;
    marker = (data[1] & 0x80) != 0;
    sequence_number = get16(data + 2);
    timestamp = get32(data + 4);
    ssrc = get32(data + 8);
    payload = data + header;
    payload_size = end - header;
    return true;
}

}  // namespace Voice
}  // namespace Parlo
