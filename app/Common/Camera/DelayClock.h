#pragma once

#include <QtGlobal>

namespace Lyn {

class DelayTimer;

// The time a tile's delays run on (the raised hand's display time, the function bar's hide delay).
// Without a clock a DelayTimer runs on Qt's own timers; a test hands in a clock it moves by hand, so
// that a delay of seconds is checked to the millisecond without waiting for it.
class DelayClock {
public:
    virtual ~DelayClock() = default;
    virtual qint64 nowMs() const = 0;
    // The timer is due at timer->dueMs(); the clock calls DelayTimer::expire() once that time is reached.
    virtual void watch(DelayTimer* timer) = 0;
    virtual void unwatch(DelayTimer* timer) = 0;
};

}  // namespace Lyn
