#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "ReliableSdk/CCommonSocket.h"
#include "ReliableSdk/CMessageParser.h"
#include "ReliableSdk/CReliableWindow.h"
#include "ReliableSdk/IMessageRecver.h"
#include "ReliableSdk/IReliableFrame.h"
#include "ReliableSdk/ISocketHandler.h"
#include "ReliableSdk/ReliableProtocol.h"
#include "ReliableSdk/ReliableTiming.h"
#include "su_platform.h"

namespace ReliableSdk {

// The push transport: owns socket, parser and window, runs them on its thread (run), keeps the
// channel's status, resends unanswered connect requests, reconnects, sends heartbeats, drops a link
// whose heartbeats go unanswered and reports to the application.
//
// Locking: one mutex covers every operation on the socket (connect, send, flush, receive, reconnect,
// drop), so a send on another thread never meets a socket the transport thread is closing. The socket
// reports its status changes inside those operations; the frame only records them there and hands the
// resulting events to the application after the mutex is released, so an application callback may call
// back into the transport. Window code runs without the mutex; its sends take it for each frame.
class ReliableFrame : public IReliableFrame,
                      public IMessageRecver,
                      public ISocketStatusCallBack,
                      public IReliableWindowStatusCallBack {
public:
    enum Status : int {
        STATUS_NOT_STARTED = 0,
        STATUS_CONNECTING = 1,
        STATUS_CONNECTED = 2,
        STATUS_READY = 3,
        STATUS_RECONNECTING = 4,
        STATUS_RECONNECT_SENT = 5,
        STATUS_STOPPED = 6,
    };
    // Codes of IReliableEvent::on_error.
    enum Error : unsigned {
        ERROR_GAVE_UP = 1,
        ERROR_STOP_NOTICE = 2,
        ERROR_CONNECT_REFUSED = 3,
    };
    // recv_message's result that ends the thread.
    static constexpr int kRecvStop = -2;
    // Bytes of the application frame being packed: the pending-send buffer's size, the largest frame
    // that can ever go out.
    static constexpr uint32_t kSendAreaBytes = CCommonSocket::kSendBufferBytes;
    // The connect request's body words.
    static constexpr uint32_t kConnectFirstWord = 1;
    static constexpr uint32_t kConnectSecondWord = 0;

    explicit ReliableFrame(const ReliableTiming& timing = ReliableTiming());
    ~ReliableFrame() override;
    ReliableFrame(const ReliableFrame&) = delete;
    ReliableFrame& operator=(const ReliableFrame&) = delete;

    int init(IReliableEvent* event, LogCallback log, const char* host, unsigned short port, ProtoType type) override;
    void destroy() override;
    void update_status(int status) override;
    int send_message(unsigned short msgid, unsigned char* data, unsigned len) override;
    int recv_message() override;
    void update() override;
    void do_heartbeat() override;
    int set_token(const unsigned char* token, unsigned len) override;
    IReliableEvent* get_event() override { return m_event; }

    void on_message(unsigned short msgid, unsigned char* data, unsigned len) override;
    void on_socket_status(int status) override;
    void on_window_status(int status) override;

    // The transport thread's loop; returns when exit is set or the channel ended, after destroy().
    void run(const std::atomic<bool>& exit);

    int frame_status() const { return m_status.load(); }

private:
    // The window's way to the socket: each send under the frame's mutex. While the transport thread
    // takes a run of frames, the acknowledgements it sends gather here and go to the socket a block at a
    // time and when the run ends (one lock and one system call per block instead of per frame).
    class LockedSocket : public ISocketHandler {
    public:
        // A block of gathered acknowledgements (about 90); small beside the pending-send buffer, so it
        // fits whenever single acknowledgements would.
        static constexpr unsigned kGatherBytes = 2048;

        explicit LockedSocket(ReliableFrame& frame) : m_frame(frame) {}
        int send_message(unsigned char* data, unsigned len) override;
        int socket_status() override;
        int reconnect_count() override;
        int out_buf_len() override;

        void setGathering(bool gathering);

    private:
        // Hands the gathered block to the socket; false when the socket refused it.
        bool sendGathered();

        ReliableFrame& m_frame;
        // Transport thread only.
        bool m_gathering = false;
        unsigned m_gathered = 0;
        unsigned char m_block[kGatherBytes];
    };

    struct Event {
        enum Kind { DISCONNECT, ERROR } kind;
        unsigned code;
    };

    void lock() { su_mutex_lock(m_mutex); }
    void unlock() { su_mutex_unlock(m_mutex); }
    // Hands the events recorded under the mutex to the application (call without the mutex).
    void deliverEvents();
    // A copy of the token, taken under the mutex.
    uint32_t copyToken(unsigned char* out);

    IReliableEvent* m_event = nullptr;
    ReliableTiming m_timing;
    su_mutex_t* m_mutex = nullptr;
    std::unique_ptr<CCommonSocket> m_socket;
    std::unique_ptr<CMessageParser> m_parser;
    LockedSocket m_locked_socket;
    std::unique_ptr<CReliableWindow> m_window;
    std::atomic<int> m_status{STATUS_NOT_STARTED};
    std::atomic<bool> m_stop{false};
    // Under the mutex; the flag lets the common case (no events) skip the lock.
    std::vector<Event> m_events;
    std::atomic<bool> m_has_events{false};
    bool m_reconnect_due = false;
    uint32_t m_token_len = 0;
    unsigned char m_token[kTokenCapacity];
    unsigned char m_send_area[kSendAreaBytes];
    unsigned char m_recv_area[kMaxFrameBytes];
};

}  // namespace ReliableSdk
