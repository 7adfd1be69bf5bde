#pragma once
// The audio device in use changed: called on the thread of the set_audio_in_device or set_audio_ou_device
// call that switched it.
#include "parlo/ZoneFrameDefines.h"

namespace Parlo {

class ICurrentDevEventCB {
public:
    virtual ~ICurrentDevEventCB() = default;
    virtual void on_current_audio_device_changed(const char* name, EndpointDevFlow flow, int index) = 0;
};

}  // namespace Parlo
