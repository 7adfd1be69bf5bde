#pragma once
// Receiver of every decoded remote picture, called on the player and replay threads; the frame is valid
// only during the call.
#include "parlo/VideoFrame.h"

namespace Parlo {

class IRemoteVideoFilter {
public:
    virtual ~IRemoteVideoFilter() = default;
    virtual void on_remote_video(unsigned int uid, unsigned char pic, const VideoFrame& frame) = 0;
};

}  // namespace Parlo
