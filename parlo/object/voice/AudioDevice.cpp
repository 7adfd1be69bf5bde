#include "AudioDevice.h"

namespace Parlo {
namespace Voice {

std::vector<AudioDevice::Entry> AudioDevice::DeviceList(DeviceFlow flow) {
    std::string default_id;
    std::vector<Entry> devices = Devices(flow, &default_id);
    std::vector<Entry> list;
    if (!default_id.empty()) {
        for (const Entry& e : devices) {
            if (e.id == default_id) {
                // The default entry opens whatever is the default when it opens, not this device.
                list.push_back(Entry{"default (" + e.name + ")", std::string()});
                break;
            }
        }
    }
    list.insert(list.end(), devices.begin(), devices.end());
    return list;
}

}  // namespace Voice
}  // namespace Parlo
