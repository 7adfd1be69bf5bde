#pragma once

#include <cstdint>

namespace ReliableSdk {

// Monotonic milliseconds.
using MonotonicClock = uint64_t (*)();

// Every interval and limit of the push transport, in one place. The defaults are the channel's real
// values; tests scale them down (reliable_set_timing).
struct ReliableTiming {
    int connect_timeout_ms = 3000;      // the TCP connect of reliable_init
    int reconnect_timeout_ms = 1000;    // the TCP connect of one reconnect attempt
    int reconnect_interval_ms = 2000;   // least time between two reconnect attempts
    int connect_resend_ms = 2000;       // a connect request unanswered this long is sent again ...
    int connect_request_limit = 6;      // ... this many in all, then the channel gives up (error 1)
    int reconnect_error_after = 120;    // failed reconnect attempts in a row that report error 1
    int heartbeat_interval_ms = 30000;  // a heartbeat request this often
    int heartbeat_timeout_ms = 240000;  // no heartbeat response this long while ready: the link is dead
    int idle_wait_ms = 30;              // longest wait of a loop turn that took no frame
    int destroy_wait_ms = 10000;        // reliable_destroy waits this long for the thread at most
    int destroy_step_ms = 10;           // ... looking every this often
    // The time the connect resends, the heartbeats and their time-out go by; null: the system's
    // monotonic clock. A test hands in a clock it moves itself.
    MonotonicClock clock = nullptr;
};

}  // namespace ReliableSdk
