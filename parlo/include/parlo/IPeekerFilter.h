#pragma once
// Receiver of the decoded thumbnails of the peek client, called on the peek player's thread; the frame
// is valid only during the call.
#include "parlo/VideoFrame.h"

namespace Parlo {

class IPeekerFilter {
public:
    virtual ~IPeekerFilter() = default;
    // One I420 thumbnail of speaker `uid` in room `room_id`; the result is ignored.
    virtual int write(unsigned int uid, unsigned int room_id, const VideoFrame& frame) = 0;
};

}  // namespace Parlo
