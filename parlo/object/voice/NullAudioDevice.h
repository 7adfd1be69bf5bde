#pragma once
// The backend of machines without sound: silence in, audio played into nothing, on the 10 ms clock.
#include "ClockedAudioDevice.h"

namespace Parlo {
namespace Voice {

class NullAudioDevice : public ClockedAudioDevice {
public:
    ~NullAudioDevice() override { Terminate(); }
    std::vector<Entry> Devices(DeviceFlow flow, std::string* default_id) override;

protected:
    bool Capture(int16_t* block, int64_t time_us) override;
    bool Play(const int16_t* block, int64_t time_us) override;
};

}  // namespace Voice
}  // namespace Parlo
