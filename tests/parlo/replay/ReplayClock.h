#pragma once
// A clock for libParlo's replay reader that a test moves (api_replayer_set_clock). It either stands where
// the test put it or runs with the monotonic clock from there, and it counts the reader's readings: after
// a move the test waits until the reader's thread has played by it, so what the reader did by a reading
// is settled when the test looks, however slowly the machine runs.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "api_replayer.h"

namespace replaytest {

class ReplayClock {
public:
    // How long settle() waits for the reader's thread (generous for a sanitized build on a loaded machine).
    static constexpr std::chrono::seconds kSettleBound{30};

    explicit ReplayClock(bool running = false, uint64_t start_ms = 1000000)
        : running_(running), at_ms_(start_ms), since_(std::chrono::steady_clock::now()) {}
    ~ReplayClock() {
        if (installed_) api_replayer_set_clock(nullptr, nullptr);
    }
    ReplayClock(const ReplayClock&) = delete;
    ReplayClock& operator=(const ReplayClock&) = delete;

    // The reader the next api_start_replayer makes plays by this clock (until the clock is destroyed).
    void install() {
        api_replayer_set_clock(&ReplayClock::read, this);
        installed_ = true;
    }
    uint64_t ms() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return nowLocked();
    }
    // Stands at the current reading.
    uint64_t hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        at_ms_ = nowLocked();
        running_ = false;
        return at_ms_;
    }
    // Runs on with the monotonic clock from the current reading.
    uint64_t run() {
        std::lock_guard<std::mutex> lock(mutex_);
        at_ms_ = nowLocked();
        since_ = std::chrono::steady_clock::now();
        running_ = true;
        return at_ms_;
    }
    // Waits until the reader's thread has read the clock three more times: one of its ticks then began
    // and ended after the call (a tick reads the clock once at its start, and once more when it runs a
    // queued resume), so the commands queued before the call have run and what that tick delivered has
    // been delivered. False when the reader does not read it within kSettleBound (no reader runs).
    bool settle() const {
        const uint64_t from = reads_.load();
        const auto end = std::chrono::steady_clock::now() + kSettleBound;
        while (reads_.load() < from + 3) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Moves the clock by `ms` once the reader has run what was queued before, then waits until it has
    // played by the new reading.
    bool advance(uint64_t ms) {
        if (!settle()) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            at_ms_ += ms;
        }
        return settle();
    }
    // Moves the clock in steps of `step_ms`, each played by the reader before the next, until `done`
    // holds; false when it does not within `max_steps`.
    bool advanceUntil(const std::function<bool()>& done, uint64_t step_ms = 10, int max_steps = 10000) {
        for (int i = 0; i < max_steps; ++i) {
            if (done()) return true;
            if (!advance(step_ms)) return false;
        }
        return done();
    }

private:
    static uint64_t read(void* self) {
        auto* clock = static_cast<ReplayClock*>(self);
        const uint64_t now = clock->ms();
        clock->reads_.fetch_add(1);
        return now;
    }
    uint64_t nowLocked() const {
        if (!running_) return at_ms_;
        return at_ms_ + static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - since_)
                                                  .count());
    }

    mutable std::mutex mutex_;
    bool running_;
    uint64_t at_ms_;  // the standing reading, or the reading when the clock last started running
    std::chrono::steady_clock::time_point since_;
    std::atomic<uint64_t> reads_{0};
    bool installed_ = false;
};

}  // namespace replaytest
