#pragma once
// Receiver of the local pictures (camera 0, screen 1), called on the capture and recorder threads; the
// frame is valid only during the call.
#include "parlo/VideoFrame.h"

namespace Parlo {

class ILocalVideoFilter {
public:
    virtual ~ILocalVideoFilter() = default;
    virtual void on_local_video(unsigned char pic, const VideoFrame& frame) = 0;
};

}  // namespace Parlo
