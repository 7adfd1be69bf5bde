// The receive path of the voice engine as the room feeds it: the input is a run of datagrams, each a
// big-endian u16 length and that many bytes. Each datagram is split as a combined packet would be, every
// part goes to a receiving channel (RTP parsing, the jitter buffer, Opus and AMR-WB decoding), and 10 ms
// of playout is pulled after each one, so concealment and the buffer's bookkeeping run too.
#include <cstddef>
#include <cstdint>

#include "CombinedAudioPacket.h"
#include "VoiceChannel.h"

using namespace Parlo::Voice;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VoiceChannel channel(0);
    channel.SetReceiving(true);
    channel.SetPlaying(true);
    int64_t now_ms = 0;
    int16_t block[kDeviceFramesPer10Ms];
    size_t pos = 0;
    while (size - pos >= 2) {
        size_t len = (static_cast<size_t>(data[pos]) << 8) | data[pos + 1];
        pos += 2;
        if (len > size - pos) len = size - pos;
        CombinedAudioPacket::Split(data + pos, len, [&](const uint8_t* part, size_t n) {
            channel.ReceivePacket(part, n, now_ms);
        });
        pos += len;
        now_ms += 10;
        channel.GetPlayoutBlock(block, now_ms);
    }
    // Play out what is left, through the concealment and the end of the buffer.
    for (int i = 0; i < 30; ++i) channel.GetPlayoutBlock(block, now_ms += 10);
    NetworkStatistics stats;
    channel.GetNetworkStatistics(stats);
    return 0;
}
