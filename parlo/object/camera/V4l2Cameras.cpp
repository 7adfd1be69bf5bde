/*
 * Builds the camera list by probing device nodes, and maps pixel formats between V4L2, the layer's
 * raw types and libavdevice. List opens each matching node, checks that it captures and streams,
 * and lets AddCapabilities walk formats, then sizes, then rates, giving one capability per
 * combination. RawTypeOf decides which formats enter the list, and InputFormatOf later names the
 * same raw types when a camera is opened.
 */
#include "object/camera/V4l2Cameras.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "object/camera/Trace.h"

namespace ParloCapture {

namespace {

// Limits of what one node may report, so a misbehaving driver cannot make the listing loop for long.
constexpr unsigned kMaxFormats = 32;
constexpr unsigned kMaxSizes = 64;
constexpr unsigned kMaxIntervals = 32;
// Sizes offered from a stepwise or continuous range.
constexpr struct { unsigned w, h; } kStepwiseSizes[] = {{320, 240}, {640, 480}, {1280, 720}, {1920, 1080}};

// A signal can interrupt an ioctl before it does its work, so EINTR repeats the call; other errors
// go back to the caller, where the enumerations take them as the end of the list.
int Ioctl(int fd, unsigned long request, void* arg) {
    int r;
    do {
        r = ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

// Frame rates of one size, highest first; 30 when the driver tells none.
std::vector<int> RatesOf(int fd, unsigned fourcc, unsigned w, unsigned h) {
    std::vector<int> rates;
    for (unsigned i = 0; i < kMaxIntervals; ++i) {
        v4l2_frmivalenum iv{};
        iv.index = i;
        iv.pixel_format = fourcc;
        iv.width = w;
        iv.height = h;
        if (Ioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &iv) != 0) break;
        if (iv.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            // V4L2 reports seconds per frame, so the rate is the inverse: 1/30 gives 30, and
            // 1001/30000 gives 29 because the division drops the fraction. A zero numerator is
            // skipped, as it would divide by zero.
            if (iv.discrete.numerator > 0)
                rates.push_back(static_cast<int>(iv.discrete.denominator / iv.discrete.numerator));
        } else {
            // The shortest interval of a range is its highest rate, and only that one is offered.
            // A single entry describes the whole range, hence the break.
            if (iv.stepwise.min.numerator > 0)
                rates.push_back(static_cast<int>(iv.stepwise.min.denominator / iv.stepwise.min.numerator));
            break;
        }
    }
    if (rates.empty()) rates.push_back(30);
    return rates;
}

// Appends to `out` without clearing it. Formats the layer has no raw type for are passed over, yet
// the index moves on, so later formats are still found.
void AddCapabilities(int fd, std::vector<VideoCaptureCapability>& out) {
    for (unsigned f = 0; f < kMaxFormats; ++f) {
        v4l2_fmtdesc desc{};
        desc.index = f;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(fd, VIDIOC_ENUM_FMT, &desc) != 0) break;
        const RawVideoType type = V4l2Cameras::RawTypeOf(desc.pixelformat);
        if (type == kVideoUnknown) continue;
        auto add = [&](unsigned w, unsigned h) {
            for (int rate : RatesOf(fd, desc.pixelformat, w, h)) {
                VideoCaptureCapability cap;
                cap.width = static_cast<int32_t>(w);
                cap.height = static_cast<int32_t>(h);
                cap.maxFPS = rate;
                cap.rawType = type;
                out.push_back(cap);
            }
        };
        // A driver that enumerates no sizes for a format fails at index 0, and the format then
        // adds nothing.
        for (unsigned s = 0; s < kMaxSizes; ++s) {
            v4l2_frmsizeenum size{};
            size.index = s;
            size.pixel_format = desc.pixelformat;
            if (Ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                add(size.discrete.width, size.discrete.height);
                continue;
            }
            // A range is one entry covering all sizes, so the fixed list is tested against its
            // limits: 160x120 to 1280x720 yields 320x240, 640x480 and 1280x720, but not 1920x1080.
            for (const auto& std_size : kStepwiseSizes)
                if (std_size.w >= size.stepwise.min_width && std_size.w <= size.stepwise.max_width &&
                    std_size.h >= size.stepwise.min_height && std_size.h <= size.stepwise.max_height)
                    add(std_size.w, std_size.h);
            break;
        }
    }
}

}  // namespace

// Both JPEG formats share one raw type, so a camera reporting both gets MJPEG capabilities from
// each.
RawVideoType V4l2Cameras::RawTypeOf(unsigned int fourcc) {
    switch (fourcc) {
        case V4L2_PIX_FMT_YUV420:
            return kVideoI420;
        case V4L2_PIX_FMT_YUYV:
            return kVideoYUY2;
        case V4L2_PIX_FMT_UYVY:
            return kVideoUYVY;
        case V4L2_PIX_FMT_NV12:
            return kVideoNV12;
        case V4L2_PIX_FMT_MJPEG:
        case V4L2_PIX_FMT_JPEG:
            return kVideoMJPEG;
        case V4L2_PIX_FMT_RGB24:
            return kVideoRGB24;
        default:
            return kVideoUnknown;
    }
}

// The empty string makes V4l2CaptureModule::OpenSource refuse the type before it touches the
// device.
const char* V4l2Cameras::InputFormatOf(RawVideoType type) {
    switch (type) {
        case kVideoI420:
            return "yuv420p";
        case kVideoYUY2:
            return "yuyv422";
        case kVideoUYVY:
            return "uyvy422";
        case kVideoNV12:
            return "nv12";
        case kVideoMJPEG:
            return "mjpeg";
        case kVideoRGB24:
            return "rgb24";
        default:
            return "";
    }
}

std::vector<CameraEntry> V4l2Cameras::List(const std::string& dev_dir) {
    std::vector<std::pair<int, std::string>> nodes;
    if (DIR* dir = opendir(dev_dir.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (std::strncmp(e->d_name, "video", 5) != 0) continue;
            char* end = nullptr;
            const long n = std::strtol(e->d_name + 5, &end, 10);
            // The digits must run to the end of the name: "video" alone and "video0x" are both
            // passed over.
            if (end == e->d_name + 5 || *end != '\0' || n < 0) continue;
            nodes.emplace_back(static_cast<int>(n), dev_dir + "/" + e->d_name);
        }
        closedir(dir);
    }
    // Sorting on the number first puts video2 before video10, which sorting by path would reverse.
    std::sort(nodes.begin(), nodes.end());
    std::vector<CameraEntry> cameras;
    for (const auto& node : nodes) {
        const int fd = open(node.second.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        v4l2_capability cap{};
        if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
            // `capabilities` covers the whole physical device, `device_caps` only this node. One
            // camera may have several nodes, and the wider set would let a node that cannot
            // capture pass the test below.
            const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING)) {
                CameraEntry entry;
                // The length is bounded by the field, so a card name without a terminating zero is
                // not read past its end.
                entry.name.assign(reinterpret_cast<const char*>(cap.card),
                                  strnlen(reinterpret_cast<const char*>(cap.card), sizeof(cap.card)));
                entry.unique_id = node.second;
                AddCapabilities(fd, entry.capabilities);
                // A node with no usable format and size is left out, so each listed camera has at
                // least one capability to start with.
                if (!entry.capabilities.empty()) cameras.push_back(std::move(entry));
            }
        }
        close(fd);
    }
    return cameras;
}

}  // namespace ParloCapture
