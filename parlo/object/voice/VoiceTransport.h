#pragma once
// The external transport: the one send function every outgoing packet of every channel goes through.
#include <cstddef>

namespace Parlo {
namespace Voice {

class VoiceTransport {
public:
    virtual ~VoiceTransport() = default;
    // Called on the capture thread, with no engine lock held but the registration's own (a deregistration
    // waits for the call to return); returns the bytes sent, or -1.
    virtual int SendPacket(int channel, const void* data, size_t len) = 0;
};

}  // namespace Voice
}  // namespace Parlo
