/*
 * Answers lookups over two lists of cameras that are filled at construction and not changed
 * afterwards. Questions by index see just the listed cameras, while questions by unique id go
 * through Find, which searches both lists. The best match scores each capability by size, rate and
 * conversion cost and compares the scores in that order. A lookup that fails returns -1 and leaves
 * its output arguments untouched.
 */
#include "object/camera/DeviceInfo.h"

#include <cstdlib>
#include <cstring>

namespace ParloCapture {

namespace {

// Needs a size of at least 1, since size - 1 would wrap around for 0; GetDeviceName checks this
// before calling. A size of 8 keeps at most 7 bytes of text plus the zero.
void CopyCut(const std::string& text, char* out, uint32_t size) {
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Lower is cheaper to turn into I420.
int RawTypeCost(RawVideoType type) {
    switch (type) {
        case kVideoI420:
        case kVideoIYUV:
            return 0;
        case kVideoYV12:
        case kVideoNV12:
        case kVideoNV21:
            return 1;
        case kVideoYUY2:
        case kVideoUYVY:
            return 2;
        case kVideoMJPEG:
            return 4;
        case kVideoUnknown:
            return 100;
        default:
            return 3;
    }
}

}  // namespace

DeviceInfo::DeviceInfo(std::vector<CameraEntry> cameras, std::vector<CameraEntry> unlisted)
    : cameras_(std::move(cameras)), unlisted_(std::move(unlisted)) {}

uint32_t DeviceInfo::NumberOfDevices() const { return static_cast<uint32_t>(cameras_.size()); }

int32_t DeviceInfo::GetDeviceName(uint32_t index, char* name, uint32_t name_size, char* unique_id,
                                  uint32_t unique_id_size, char* product_id, uint32_t product_id_size) const {
    if (index >= cameras_.size() || name == nullptr || name_size == 0 || unique_id == nullptr || unique_id_size == 0)
        return -1;
    CopyCut(cameras_[index].name, name, name_size);
    CopyCut(cameras_[index].unique_id, unique_id, unique_id_size);
    if (product_id != nullptr && product_id_size > 0) product_id[0] = '\0';
    return 0;
}

// Listed cameras are searched first, so one of them wins over an unlisted camera with the same id.
// The pointer refers into this object's vectors and must not outlive the object.
const CameraEntry* DeviceInfo::Find(const char* unique_id) const {
    if (unique_id == nullptr) return nullptr;
    for (const auto& c : cameras_)
        if (c.unique_id == unique_id) return &c;
    for (const auto& c : unlisted_)
        if (c.unique_id == unique_id) return &c;
    return nullptr;
}

int32_t DeviceInfo::NumberOfCapabilities(const char* unique_id) const {
    const CameraEntry* c = Find(unique_id);
    return c == nullptr ? -1 : static_cast<int32_t>(c->capabilities.size());
}

int32_t DeviceInfo::GetCapability(const char* unique_id, uint32_t index, VideoCaptureCapability& capability) const {
    const CameraEntry* c = Find(unique_id);
    if (c == nullptr || index >= c->capabilities.size()) return -1;
    capability = c->capabilities[index];
    return 0;
}

int32_t DeviceInfo::GetBestMatchedCapability(const char* unique_id, const VideoCaptureCapability& requested,
                                             VideoCaptureCapability& resulting) const {
    const CameraEntry* c = Find(unique_id);
    if (c == nullptr || c->capabilities.empty()) return -1;
    int32_t best = -1;
    long long best_size = 0, best_rate = 0;
    int best_cost = 0;
    for (size_t i = 0; i < c->capabilities.size(); ++i) {
        const VideoCaptureCapability& cap = c->capabilities[i];
        // Distance in size; a picture at least as large as asked is preferred to a smaller one.
        long long size = std::llabs(static_cast<long long>(cap.width) - requested.width) +
                         std::llabs(static_cast<long long>(cap.height) - requested.height);
        // The penalty outweighs ordinary size differences: asked for 640 x 480, a 1280 x 720
        // capability scores 640 + 240 = 880, while 320 x 240 scores 320 + 240 + 1000000 = 1000560
        // and loses.
        if (cap.width < requested.width || cap.height < requested.height) size += 1000000;
        // A rate at least as high as asked is preferred; among those the lowest.
        long long rate =
            cap.maxFPS >= requested.maxFPS ? cap.maxFPS - requested.maxFPS : 1000 + requested.maxFPS - cap.maxFPS;
        const int cost = RawTypeCost(cap.rawType);
        // Strict comparisons keep the earlier of two equal capabilities.
        const bool better = best < 0 || size < best_size || (size == best_size && rate < best_rate) ||
                            (size == best_size && rate == best_rate && cost < best_cost);
        if (better) {
            best = static_cast<int32_t>(i);
            best_size = size;
            best_rate = rate;
            best_cost = cost;
        }
    }
    // The list is not empty and its first entry is always taken, so best is a valid index here.
    resulting = c->capabilities[static_cast<size_t>(best)];
    return best;
}

}  // namespace ParloCapture
