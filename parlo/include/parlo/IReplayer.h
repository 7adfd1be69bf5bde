#pragma once
// The running replay of a recorded class, owned by the library (IZoneFrame::enter_room_replay).
#include <cstdint>

namespace Parlo {

class IReplayer {
public:
    virtual ~IReplayer() = default;
    // Only while playing, paused or finished; -1 otherwise.
    virtual int seek(uint32_t position_ms) = 0;
    virtual int pause() = 0;
    virtual int resume() = 0;
    // 0 idle, 1 reading, 2 playing, 3 seeking, 4 paused, 5 finished.
    virtual uint32_t get_state() = 0;
    virtual int set_speed(float speed) = 0;
};

}  // namespace Parlo
