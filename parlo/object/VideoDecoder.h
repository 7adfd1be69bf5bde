#pragma once
// The decoder side of the video pipeline: the interface both decoders implement. The video player, the
// peek player and the replay player each own their decoders and call them from one thread.
#include <atomic>
#include <memory>

#include "parlo/VideoFrame.h"

namespace Parlo {

class IVideoDecodeDataCb {
public:
    virtual ~IVideoDecodeDataCb() = default;
    virtual void OnVideoDecodeData(const VideoFrame& frame) = 0;
};

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;

    virtual bool Init() = 0;
    virtual void UnInit() = 0;
    // Stored only: no decoder of the system delivers asynchronously.
    virtual void SetDecodeDataCb(IVideoDecodeDataCb* cb);
    // One complete encoded picture in; true only when `out` holds a new picture. Damaged or foreign bytes
    // give false and leave `out` as it was; a picture of another size or other strides reallocates its
    // planes.
    virtual bool DecodeVideoData(unsigned char* data, int length, VideoFrame& out) = 0;
    virtual bool DecodeVideoDataAsync(unsigned char* data, int length) = 0;
    virtual int GetCodecType();

    bool IsInited() const { return inited_.load(); }

protected:
    std::atomic<bool> inited_{false};
    IVideoDecodeDataCb* decode_data_cb_ = nullptr;
};

std::shared_ptr<VideoDecoder> CreateX264Decoder();
std::shared_ptr<VideoDecoder> CreateX265Decoder();

}  // namespace Parlo
