#pragma once
// The peek framework behind Parlo::IPeekFrameWork: one peek session (the C protocol layer) and the
// player that decodes its thumbnails. Calls come from the main program's thread, notifications from the
// peek session thread, filter writes from the player's thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "api_peek.h"
#include "object/PeekPlayer.h"
#include "parlo/IPeekFrameWork.h"

namespace Parlo {

class PeekFrameWork : public IPeekFrameWork {
public:
    static constexpr unsigned int kDisconnectWaitMs = 100;
    // destroy waits this long for the server's answer to its disconnect, then closes the session all the
    // same (logged).
    static constexpr std::chrono::milliseconds kDisconnectBound{5000};

    PeekFrameWork();
    ~PeekFrameWork() override;
    PeekFrameWork(const PeekFrameWork&) = delete;
    PeekFrameWork& operator=(const PeekFrameWork&) = delete;

    int init(IPeekEvent* event) override;
    int destroy() override;
    int connect(unsigned int uid, const char* ip, unsigned short port, unsigned short count, unsigned int* uids,
                IPeekerFilter* filter) override;
    int disconnect() override;
    int ignore(unsigned int uid) override;
    int subscribe(unsigned char flush, unsigned short count, unsigned int* uids) override;
    int set_access(const char* access) override;

    peek_handle_t* get_session() const { return session_.load(); }
    void notify(int code, uint32_t value, void* pointer);
    const PeekPlayer& player() const { return player_; }
    // Tests: shorter bounds for destroy's wait and the player's stop.
    void set_teardown_bounds(std::chrono::milliseconds disconnect, std::chrono::milliseconds player_stop) {
        disconnect_bound_ = disconnect;
        player_.set_stop_bound(player_stop);
    }

private:
    PeekPlayer player_;
    std::atomic<bool> wait_{false};
    std::atomic<IPeekEvent*> event_{nullptr};
    unsigned int uid_ = 0;
    std::atomic<peek_handle_t*> session_{nullptr};
    std::string access_;
    std::chrono::milliseconds disconnect_bound_ = kDisconnectBound;
};

}  // namespace Parlo
