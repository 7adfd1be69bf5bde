#include "ReliableSdk/ReliableApi.h"

#include <mutex>

#include "ReliableSdk/ReliableFrame.h"
#include "su_platform.h"

namespace ReliableSdk {

std::atomic<bool> g_exit{false};
std::atomic<bool> g_destroy{false};

namespace {

// Guards the frame pointer.
std::mutex g_frame_mutex;
std::shared_ptr<ReliableFrame> reliable_frame;
// Serialises starting and stopping, and guards the thread handle and the timing.
std::mutex g_api_mutex;
su_thread_t g_thread{};
bool g_thread_joinable = false;
ReliableTiming g_timing;

void set_frame(std::shared_ptr<ReliableFrame> frame) {
    std::lock_guard<std::mutex> lock(g_frame_mutex);
    reliable_frame = std::move(frame);
}

// Joins a transport thread that has let go of its frame (it has ended or is about to). Under g_api_mutex.
void join_finished_thread() {
    if (!g_thread_joinable || get_frame()) return;
    su_join_thread(g_thread);
    g_thread_joinable = false;
}

void* transport_thread(void* arg) {
    std::unique_ptr<std::shared_ptr<ReliableFrame>> owned(static_cast<std::shared_ptr<ReliableFrame>*>(arg));
    std::shared_ptr<ReliableFrame> frame = std::move(*owned);
    frame->run(g_exit);
    {
        std::lock_guard<std::mutex> lock(g_frame_mutex);
        if (reliable_frame == frame) reliable_frame.reset();
    }
    do_log(SDK_LOG_INFO, "destroy_reliable_frame");
    frame.reset();
    g_destroy = true;
    do_log(SDK_LOG_INFO, "set_destroy value:%d", 1);
    g_exit = false;
    return nullptr;
}

}  // namespace

std::shared_ptr<ReliableFrame> get_frame() {
    std::lock_guard<std::mutex> lock(g_frame_mutex);
    return reliable_frame;
}

void reliable_set_timing(const ReliableTiming* timing) {
    std::lock_guard<std::mutex> lock(g_api_mutex);
    g_timing = timing ? *timing : ReliableTiming();
}

}  // namespace ReliableSdk

using namespace ReliableSdk;

int reliable_init(IReliableEvent* event, LogCallback log, const char* host, unsigned short port) {
    std::lock_guard<std::mutex> lock(g_api_mutex);
    if (get_frame()) return -1;
    join_finished_thread();
    if (g_thread_joinable) return -1;
    auto frame = std::make_shared<ReliableFrame>(g_timing);
    const int result = frame->init(event, log, host, port, PROTO_TYPE_TCP);
    if (result < 0) {
        do_log(SDK_LOG_INFO, "destroy_reliable_frame");
        return result;
    }
    set_frame(frame);
    g_exit = false;
    g_destroy = false;
    auto* arg = new std::shared_ptr<ReliableFrame>(frame);
    const su_thread_t thread = su_create_thread(nullptr, transport_thread, arg);
    if (!thread) {
        delete arg;
        frame->destroy();
        set_frame(nullptr);
        return -3;
    }
    g_thread = thread;
    g_thread_joinable = true;
    return 0;
}

int reliable_destroy() {
    std::lock_guard<std::mutex> lock(g_api_mutex);
    g_exit = true;
    if (!get_frame()) {
        join_finished_thread();
        return 0;
    }
    g_destroy = false;
    const int steps = g_timing.destroy_step_ms > 0 ? g_timing.destroy_wait_ms / g_timing.destroy_step_ms : 0;
    for (int i = 0; i < steps && !g_destroy && get_frame(); ++i) {
        su_sleep(0, static_cast<uint32_t>(g_timing.destroy_step_ms) * 1000u);
    }
    join_finished_thread();
    return 0;
}

int reliable_send_message(unsigned short msgid, const unsigned char* data, unsigned len) {
    const std::shared_ptr<ReliableFrame> frame = get_frame();
    if (!frame) return -1;
    return frame->send_message(msgid, const_cast<unsigned char*>(data), len);
}

int reliable_set_token(const unsigned char* token, unsigned len) {
    const std::shared_ptr<ReliableFrame> frame = get_frame();
    if (!frame) return -1;
    return frame->set_token(token, len);
}
