#pragma once
// The engine's RTP packets (RFC 3550): a 12-byte header (version 2, no padding, no extension, no
// contributing sources on the way out), then the payload. Parsing checks every length first.
#include <cstddef>
#include <cstdint>

namespace Parlo {
namespace Voice {

class RtpPacket {
public:
    static constexpr size_t kHeaderBytes = 12;

    uint8_t payload_type = 0;
    bool marker = false;
    uint16_t sequence_number = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
    const uint8_t* payload = nullptr;  // inside the parsed buffer
    size_t payload_size = 0;

    // Writes header and payload into `out` (room for `capacity`); returns the packet's bytes or 0.
    static size_t Build(uint8_t payload_type, bool marker, uint16_t sequence_number, uint32_t timestamp, uint32_t ssrc,
                        const uint8_t* payload, size_t payload_size, uint8_t* out, size_t capacity);
    // Reads a received packet; false (and nothing kept) when the header, its contributing sources, its
    // extension or its padding runs past `len`, the version is not 2 or the payload is empty.
    bool Parse(const uint8_t* data, size_t len);
};

}  // namespace Voice
}  // namespace Parlo
