/*
 * Blocks callers of the wrapped function on a condition variable while a flag is set, counting
 * them, then passes them on to the real function. One mutex-guarded State is shared by the test
 * and the blocked threads.
 */
#include "CameraOpenHold.h"

#include <condition_variable>
#include <mutex>

extern "C" {
struct AVFilterGraph;
int __real_avfilter_graph_config(AVFilterGraph* graph, void* log_ctx);
int __wrap_avfilter_graph_config(AVFilterGraph* graph, void* log_ctx);
}

namespace camera_hold {

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    int waiting = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void hold(bool on) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().held = on;
    if (!on) state().released.notify_all();
}

int waiting() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().waiting;
}

}  // namespace camera_hold

// The inner block drops the lock before the real call, so configuring a graph never holds up
// hold() or waiting().
int __wrap_avfilter_graph_config(AVFilterGraph* graph, void* log_ctx) {
    {
        camera_hold::State& s = camera_hold::state();
        std::unique_lock<std::mutex> lock(s.mutex);
        ++s.waiting;
        s.released.wait(lock, [&] { return !s.held; });
        --s.waiting;
    }
    return __real_avfilter_graph_config(graph, log_ctx);
}
