#pragma once
// Combined audio packets on the engine's transport: 'P' 'C', a count n, n big-endian 16-bit lengths, then
// the n packets back to back. The sending side gathers two packets of a channel into one; the receiving
// side hands each part on by itself.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Parlo {
namespace Voice {

class CombinedAudioPacket {
public:
    static constexpr size_t kCapacity = 1500;
    static constexpr int kPacketsPerCombined = 2;
    static constexpr size_t kMinPacketBytes = 4;

    using Emit = std::function<void(const uint8_t* data, size_t len)>;

    // Sending side. While combining, every second packet completes a combined packet; a packet that
    // would not fit makes the held ones go first. Without combining, a held combined packet goes before
    // the next plain one.
    void Add(const uint8_t* packet, size_t len, bool combine, const Emit& emit);
    // Sends what is held (as a combined packet) and empties.
    void Flush(const Emit& emit);
    void Clear();
    int held() const { return count_; }

    // Receiving side: a packet of fewer than 4 bytes is dropped; one that begins with 'P' 'C' is split
    // into its parts, stopping at a zero length or a part that would run past the end; any other packet
    // goes on whole. Returns the number of parts handed on.
    static int Split(const uint8_t* data, size_t len, const Emit& deliver);

private:
    uint8_t buffer_[kCapacity] = {};
    uint16_t lengths_[kPacketsPerCombined] = {};
    size_t bytes_ = 0;  // packet bytes held
    int count_ = 0;
};

}  // namespace Voice
}  // namespace Parlo
