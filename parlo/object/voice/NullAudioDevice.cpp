/*
 * Offers one made-up device per direction, fills captured blocks with zeros and accepts played
 * blocks without reading them, so neither direction reports a failed block from here.
 */
#include "NullAudioDevice.h"

#include <cstring>

namespace Parlo {
namespace Voice {

std::vector<AudioDevice::Entry> NullAudioDevice::Devices(DeviceFlow flow, std::string* default_id) {
    Entry e = flow == kFlowCapture ? Entry{"Null microphone", "null-capture"} : Entry{"Null speaker", "null-playout"};
    if (default_id) *default_id = e.id;
    return {e};
}

bool NullAudioDevice::Capture(int16_t* block, int64_t /*time_us*/) {
    std::memset(block, 0, kDeviceFramesPer10Ms * sizeof(int16_t));
    return true;
}

bool NullAudioDevice::Play(const int16_t* /*block*/, int64_t /*time_us*/) { return true; }

}  // namespace Voice
}  // namespace Parlo
