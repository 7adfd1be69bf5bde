#pragma once

namespace Lyn {

// A count-down's length in seconds.
struct TimerGadgetStartRequest {
    int time = 0;  // sent as "counter_cnt"
};

}  // namespace Lyn
