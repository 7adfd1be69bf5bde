#pragma once
// When the next picture of a stream paced to a frame rate may go. Slots follow one another an interval
// apart on a schedule of their own: a picture that goes up to half an interval after its slot leaves the
// next slot where it was, so a source at the configured rate that is a little late now and then keeps
// every picture instead of drifting behind the schedule and losing one. The schedule never lags the last
// picture sent by more than that half interval, so after a stall the stream resumes at its rate instead
// of catching up in a burst: two pictures are never closer than half an interval. The interval is a
// thousandth short of the rate's, so a camera whose clock runs a little fast against ours is not held
// back picture after picture. Times are microseconds of whatever clock the caller keeps; the object does
// no waiting itself.
#include <algorithm>
#include <cstdint>

namespace Parlo {

class FrameSchedule {
public:
    // How late a picture may go without moving the slots after it: an interval divided by this.
    static constexpr uint64_t kLatenessDivisor = 2;
    // The interval is the rate's less its share of this.
    static constexpr uint64_t kHeadroomDivisor = 1000;

    // `frame_rate` pictures a second; one a second when it is not positive.
    explicit FrameSchedule(int frame_rate) : interval_us_(IntervalOf(frame_rate)) {}

    uint64_t IntervalUs() const { return interval_us_; }
    // Microseconds from `now_us` until the next slot; 0 when a picture may go now. The first may go at once.
    uint64_t WaitUs(uint64_t now_us) const { return started_ && now_us < due_us_ ? due_us_ - now_us : 0; }
    // A picture went at `now_us`. The first one starts the schedule: its slot is the moment it went.
    void Sent(uint64_t now_us) {
        if (!started_) {
            started_ = true;
            due_us_ = now_us + interval_us_;
            return;
        }
        const uint64_t lateness = interval_us_ / kLatenessDivisor;
        const uint64_t floor_us = now_us > lateness ? now_us - lateness : 0;
        due_us_ = std::max(due_us_, floor_us) + interval_us_;
    }

private:
    static uint64_t IntervalOf(int frame_rate) {
        const uint64_t nominal_us = frame_rate > 0 ? 1000000u / static_cast<uint64_t>(frame_rate) : 1000000u;
        return nominal_us - nominal_us / kHeadroomDivisor;
    }

    const uint64_t interval_us_;
    bool started_ = false;
    uint64_t due_us_ = 0;  // the next slot
};

}  // namespace Parlo
