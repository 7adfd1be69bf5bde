#pragma once
// A detached thread that runs one loop of an object (a decoder's, an encoder's), and the loop's stop with
// a bound, so a teardown does not hang on a loop that is stuck outside its steps (a device that does not
// open, a channel call blocked by a caller that waits for this very stop).
//
// What the loop keeps (decoders, buffers, pictures) belongs to the loop's function, which holds it through
// a shared pointer: a loop still running when its stop gives up keeps that alive and frees it when it ends.
// Whatever of others the loop uses (receivers, its owner, a device) it uses inside Step. Once a stop has
// given up no step begins any more, and the stop waits for a step in progress without a bound: what that
// step uses may be freed as soon as the stop returns. So a step must not block (no wait on a device, a
// channel or a lock that someone holds while stopping this loop, no receiver that blocks in its call):
// a step that blocks holds the stop, and the teardown behind it, for as long as it blocks.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace Parlo {

class LoopThread {
public:
    // What the loop sees of its thread.
    class Control {
    public:
        bool Running() const { return running_.load(); }
        // Runs `use` (which uses what others own) unless the loop has been let go; false when it has.
        template <typename Use>
        bool Step(Use&& use) {
            std::lock_guard<std::mutex> lock(gate_);
            if (!open_.load()) return false;
            use();
            return true;
        }

    private:
        friend class LoopThread;
        std::atomic<bool> running_{true};
        std::atomic<bool> open_{true};
        std::mutex gate_;
        std::mutex started_mutex_;  // held by Start until the loop may begin
        std::mutex ended_mutex_;
        std::condition_variable ended_cv_;
        bool ended_ = false;
        std::thread::id id_;
    };
    using Loop = std::function<void(Control&)>;

    LoopThread() = default;
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    // Starts `loop` on a thread of its own; false when one runs already or the thread cannot start.
    bool Start(Loop loop) {
        if (control_) return false;
        auto control = std::make_shared<Control>();
        // The loop begins once its control and thread id are in place: a loop may stop itself at once (a
        // receiver that closes its owner from the first picture), and that stop reads both.
        std::unique_lock<std::mutex> starting(control->started_mutex_);
        try {
            std::thread thread([control, loop = std::move(loop)] {
                { std::lock_guard<std::mutex> started(control->started_mutex_); }
                loop(*control);
                std::lock_guard<std::mutex> lock(control->ended_mutex_);
                control->ended_ = true;
                control->ended_cv_.notify_all();
            });
            control->id_ = thread.get_id();
            thread.detach();
        } catch (const std::system_error&) {
            return false;
        }
        control_ = std::move(control);
        starting.unlock();
        return true;
    }

    enum class Stopped {
        kEnded,       // the loop ended (or none ran)
        kLetGo,       // it did not end within the bound: it runs no step any more and ends on its own
        kFromInside,  // asked from inside a step of the loop, which cannot wait for itself: as kLetGo
    };
    // Asks the loop to end and waits for that, at most `bound`.
    Stopped Stop(std::chrono::milliseconds bound) {
        std::shared_ptr<Control> control = std::move(control_);
        control_.reset();
        if (!control) return Stopped::kEnded;
        control->running_ = false;
        if (std::this_thread::get_id() == control->id_) {
            control->open_ = false;  // inside a step already: none begins after this one
            return Stopped::kFromInside;
        }
        {
            std::unique_lock<std::mutex> lock(control->ended_mutex_);
            if (control->ended_cv_.wait_for(lock, bound, [&] { return control->ended_; })) return Stopped::kEnded;
        }
        control->open_ = false;
        std::lock_guard<std::mutex> step_done(control->gate_);
        return Stopped::kLetGo;
    }

    bool Started() const { return control_ != nullptr; }

private:
    std::shared_ptr<Control> control_;
};

}  // namespace Parlo
