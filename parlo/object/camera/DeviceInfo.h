#pragma once
// The cameras of the machine: names, unique ids and capabilities, and the capability that best matches a
// request. The listing is taken when the object is made.
#include <cstdint>
#include <string>
#include <vector>

#include "object/camera/CaptureTypes.h"

namespace ParloCapture {

struct CameraEntry {
    std::string name;
    std::string unique_id;
    std::vector<VideoCaptureCapability> capabilities;
};

class DeviceInfo {
public:
    // `unlisted` cameras are not counted or named but answer capability questions by unique id (the
    // test-pattern camera beside real ones).
    explicit DeviceInfo(std::vector<CameraEntry> cameras, std::vector<CameraEntry> unlisted = {});
    virtual ~DeviceInfo() = default;

    uint32_t NumberOfDevices() const;
    // Copies name and unique id (each cut to fit, zero-terminated); the product id is not known here and
    // is left empty. 0, or -1 for an index out of range or a null or empty buffer.
    int32_t GetDeviceName(uint32_t index, char* name, uint32_t name_size, char* unique_id, uint32_t unique_id_size,
                          char* product_id = nullptr, uint32_t product_id_size = 0) const;
    int32_t NumberOfCapabilities(const char* unique_id) const;
    int32_t GetCapability(const char* unique_id, uint32_t index, VideoCaptureCapability& capability) const;
    // The index of the capability closest to `requested` (size first, then rate, then the cheaper raw
    // type), filled into `resulting`; -1 for an unknown camera or one without capabilities.
    int32_t GetBestMatchedCapability(const char* unique_id, const VideoCaptureCapability& requested,
                                     VideoCaptureCapability& resulting) const;

private:
    const CameraEntry* Find(const char* unique_id) const;

    std::vector<CameraEntry> cameras_;
    std::vector<CameraEntry> unlisted_;
};

}  // namespace ParloCapture
