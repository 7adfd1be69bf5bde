#include "object/PeekFrameWork.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "parlo/SdkLog.h"

namespace Parlo {

namespace {

PeekFrameWork* g_peeker = nullptr;

void peekNotify(void* owner, int code, uint32_t value, void* pointer) {
    static_cast<PeekFrameWork*>(owner)->notify(code, value, pointer);
}

}  // namespace

IPeekFrameWork* create_peeker() {
    if (g_peeker == nullptr) g_peeker = new PeekFrameWork();
    return g_peeker;
}

void destroy_peeker() {
    delete g_peeker;
    g_peeker = nullptr;
}

PeekFrameWork::PeekFrameWork() : player_(this) {}

PeekFrameWork::~PeekFrameWork() {
    player_.stop();
    destroy();
}

int PeekFrameWork::init(IPeekEvent* event) {
    if (event == nullptr || session_.load() != nullptr) return -1;
    event_ = event;
    peek_handle_t* session = peek_init(this, peekNotify, sdk_protocol_log_hook);
    if (session == nullptr) return -2;
    if (!access_.empty()) peek_set_access(session, access_.c_str());
    session_ = session;
    return 0;
}

int PeekFrameWork::destroy() {
    peek_handle_t* session = session_.load();
    if (session == nullptr) return 0;
    if (uid_ != 0) {
        wait_ = true;
        if (disconnect() == 0) {
            // The session's disconnect notice ends the wait; a server that never answers does not hold it.
            const auto end = std::chrono::steady_clock::now() + disconnect_bound_;
            while (wait_.load() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(kDisconnectWaitMs));
            if (wait_.load())
                Warning("PeekFrameWork::destroy no disconnect notice within %u ms: the session is closed without it\n",
                        static_cast<unsigned>(disconnect_bound_.count()));
        }
        wait_ = false;
    }
    session_ = nullptr;
    peek_destory(session);
    return 0;
}

int PeekFrameWork::connect(unsigned int uid, const char* ip, unsigned short port, unsigned short count,
                           unsigned int* uids, IPeekerFilter* filter) {
    peek_handle_t* session = session_.load();
    if (uid_ != 0 || session == nullptr) return -1;
    // A connect the session refused leaves the framework unconnected, so a later connect may try again.
    if (peek_connect(session, uid, ip, port, count, uids) != 0) return -1;
    uid_ = uid;
    player_.start(filter);
    return 0;
}

int PeekFrameWork::disconnect() {
    peek_handle_t* session = session_.load();
    if (uid_ == 0 || session == nullptr) return -1;
    player_.stop();
    const int queued = peek_disconnect(session, uid_);
    uid_ = 0;
    // A disconnect that could not be queued is never answered: nothing to wait for.
    return queued == 0 ? 0 : -1;
}

int PeekFrameWork::ignore(unsigned int uid) {
    peek_handle_t* session = session_.load();
    if (uid_ == 0 || session == nullptr) return -1;
    return peek_ignore(session, uid);
}

int PeekFrameWork::subscribe(unsigned char flush, unsigned short count, unsigned int* uids) {
    peek_handle_t* session = session_.load();
    if (uid_ == 0 || session == nullptr) return -1;
    return peek_subscribe(session, flush, count, uids);
}

int PeekFrameWork::set_access(const char* access) {
    if (access == nullptr || std::strlen(access) > PK_ACCESS_CAPACITY) return -1;
    access_ = access;
    peek_handle_t* session = session_.load();
    if (session != nullptr) peek_set_access(session, access);
    return 0;
}

void PeekFrameWork::notify(int code, uint32_t value, void* pointer) {
    IPeekEvent* event = event_.load();
    if (event == nullptr) return;
    switch (code) {
        case PEEK_EVT_CONNECT:
            event->on_connect_notify(value);
            break;
        case PEEK_EVT_DISCONNECT:
            wait_ = false;
            break;
        case PEEK_EVT_STOP:
            player_.del_speaker(value);
            if (pointer != nullptr) {
                const uint32_t* ids = static_cast<const uint32_t*>(pointer);
                event->on_stop_notify(value, ids[0]);
            }
            break;
        case PEEK_EVT_CLEAN:
            player_.clear_speaker();
            event->on_clean_pic_notify();
            break;
        default:
            break;
    }
}

}  // namespace Parlo
