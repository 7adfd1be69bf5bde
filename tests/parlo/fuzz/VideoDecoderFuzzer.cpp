// libFuzzer target of the video decoders: the first byte picks the H.264 or the H.265 decoder, the rest is
// cut into pictures by two-byte lengths and decoded one after the other, then decoded again whole by a
// fresh decoder. A refused picture must leave the output as it was; a decoded one must describe planes
// that can be read to their end. Nothing may read or write out of bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "object/VideoDecoder.h"
#include "object/VideoFramePlanes.h"

namespace {

struct Snapshot {
    Parlo::VideoFrame frame;
    std::vector<uint8_t> y, u, v;
};

Snapshot take(const Parlo::VideoFrame& f) {
    Snapshot s{f, {}, {}, {}};
    if (f.data_y) {
        s.y.assign(f.data_y, f.data_y + Parlo::LumaPlaneSize(f.stride_y, f.height));
        s.u.assign(f.data_u, f.data_u + Parlo::ChromaPlaneSize(f.stride_u, f.height));
        s.v.assign(f.data_v, f.data_v + Parlo::ChromaPlaneSize(f.stride_v, f.height));
    }
    return s;
}

void check(bool decoded, const Snapshot& before, const Parlo::VideoFrame& after) {
    if (!decoded) {
        if (std::memcmp(&before.frame, &after, sizeof(after)) != 0) std::abort();
        if (after.data_y && (std::memcmp(before.y.data(), after.data_y, before.y.size()) != 0 ||
                             std::memcmp(before.u.data(), after.data_u, before.u.size()) != 0 ||
                             std::memcmp(before.v.data(), after.data_v, before.v.size()) != 0))
            std::abort();
        return;
    }
    if (!Parlo::IsCompleteVideoFrame(after) ||
        !Parlo::IsValidI420Layout(after.width, after.height, after.stride_y, after.stride_u, after.stride_v))
        std::abort();
    // Every byte of every plane is there to be read.
    volatile uint8_t sink = after.data_y[Parlo::LumaPlaneSize(after.stride_y, after.height) - 1];
    sink = after.data_u[Parlo::ChromaPlaneSize(after.stride_u, after.height) - 1];
    sink = after.data_v[Parlo::ChromaPlaneSize(after.stride_v, after.height) - 1];
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool h265 = data[0] & 1;
    auto decoder = h265 ? Parlo::CreateX265Decoder() : Parlo::CreateX264Decoder();
    if (!decoder->Init()) std::abort();
    Parlo::VideoFrame out{};
    size_t at = 1;
    while (at + 2 <= size) {
        size_t len = data[at] | (static_cast<size_t>(data[at + 1]) << 8);
        at += 2;
        if (len > size - at) len = size - at;
        std::vector<uint8_t> picture(data + at, data + at + len);  // exactly the picture's bytes, no more
        at += len;
        const Snapshot before = take(out);
        const bool decoded = decoder->DecodeVideoData(picture.data(), static_cast<int>(picture.size()), out);
        check(decoded, before, out);
    }
    decoder->UnInit();
    Parlo::FreeVideoFramePlanes(out);

    auto whole = h265 ? Parlo::CreateX265Decoder() : Parlo::CreateX264Decoder();
    if (!whole->Init()) std::abort();
    std::vector<uint8_t> bytes(data + 1, data + size);
    const Snapshot empty = take(out);
    const bool decoded = whole->DecodeVideoData(bytes.data(), static_cast<int>(bytes.size()), out);
    check(decoded, empty, out);
    Parlo::FreeVideoFramePlanes(out);
    return 0;
}
