#pragma once
// Polls a condition until it holds or the budget runs out.
#include <chrono>
#include <functional>
#include <thread>

namespace video_test {

// The default budget is generous for a sanitized build on a loaded machine; the wait ends as soon as the
// condition holds.
inline bool waitFor(const std::function<bool()>& done, int budget_ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

}  // namespace video_test
