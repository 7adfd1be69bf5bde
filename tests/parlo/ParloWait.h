#pragma once
// Waiting in libParlo's tests (no Qt, no event loop): a condition polled until it holds.
#include <chrono>
#include <functional>
#include <thread>

namespace parlo_test {

// How long a test waits for something that must come. The wait ends as soon as its condition holds, so
// the bound costs nothing on a fast machine; it is generous for a sanitized build on a loaded one. A test
// that checks that something does NOT come waits for a later event that must follow it instead. A
// minute, as the suite's other tests wait (SkyvaneTest::kWaitMs).
constexpr std::chrono::milliseconds kWait{60000};

// Until the condition holds (true) or the budget runs out (false: the condition's last answer). It is
// asked again every `poll` (a costly condition is asked less often).
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds budget = kWait,
                      std::chrono::milliseconds poll = std::chrono::milliseconds(5)) {
    const auto end = std::chrono::steady_clock::now() + budget;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace parlo_test
