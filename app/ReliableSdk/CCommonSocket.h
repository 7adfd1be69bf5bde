#pragma once

#include <atomic>
#include <cstdint>

#include "ReliableSdk/ISocketHandler.h"

namespace ReliableSdk {

// The push channel's TCP connection: a bounded non-blocking connect, a host check before any name
// lookup, an 8 KiB pending-send buffer flushed whenever possible, a 64 KiB receive ring from which
// whole frames are cut, drop on any transport error and at most one reconnect attempt per interval.
// Every status change goes to the callback.
//
// The socket has no lock of its own: its owner (the reliable frame) calls every operation under one
// mutex, so the status callback also runs with that mutex held.
class CCommonSocket : public ISocketHandler {
public:
    enum Status : int {
        STATUS_NEW = 0,          // never connected
        STATUS_LOST = 1,         // no connection, reconnection due
        STATUS_CONNECTED = 2,    // by the first connect
        STATUS_RECONNECTED = 3,  // by a reconnect
        STATUS_CLOSED = 4,       // reported before 1 on every drop, and on every failed connect
    };
    // Why the connection was dropped (logged only).
    enum DestroyReason : int {
        DESTROY_SHUTDOWN = 0,
        DESTROY_SEND_BUFFER_FULL = 1,
        DESTROY_PEER_CLOSED_SECOND_READ = 2,
        DESTROY_RECV_ERROR_SECOND_READ = 3,
        DESTROY_PEER_CLOSED = 4,
        DESTROY_RECV_ERROR = 5,
        DESTROY_SEND_ERROR = 6,
        DESTROY_HEARTBEAT_TIMEOUT = 7,  // the server stopped answering heartbeats
    };

    static constexpr int kSendBufferBytes = 8192;
    static constexpr int kRingBytes = 65536;
    static constexpr int kHostCapacity = 256;
    static constexpr int kMaxHostLength = 253;
    static constexpr int kMaxLabelLength = 63;
    // Least time between two reconnect attempts, and the connect time-out of one.
    static constexpr int kReconnectIntervalMs = 2000;
    static constexpr int kReconnectTimeoutMs = 1000;
    // Held bytes below which a receive reads from the system first.
    static constexpr int kReadAheadBelow = 16;

    explicit CCommonSocket(ISocketStatusCallBack* callback);
    ~CCommonSocket() override;
    CCommonSocket(const CCommonSocket&) = delete;
    CCommonSocket& operator=(const CCommonSocket&) = delete;

    // Connects to host:port within timeout_ms; true when connected. The status is left to the caller
    // (CreateSuccess or Reconnect). The first successful connect keeps host and port for reconnects.
    bool Create(const char* host, int port, int timeout_ms, bool keepalive);
    bool CreateSuccess(bool reconnected);
    // One attempt with the kept address unless the last one was less than the interval ago.
    bool Reconnect();

    int send_message(unsigned char* data, unsigned len) override;
    bool SendMsg(const unsigned char* data, int len);
    bool Flush();
    // Copies one whole frame into dst; *size is dst's capacity in and the frame's length out.
    bool ReceiveMsg(unsigned char* dst, int* size);
    void Destroy(bool reconnect, int reason);

    int socket_status() override { return m_status; }
    int reconnect_count() override { return m_reconnect_count; }
    int out_buf_len() override { return m_pending; }

    // Blocks up to timeout_ms until the connection has bytes to read (or sleeps that long without one).
    // Touches no buffer or field but the descriptor's number, so it may run without the owner's mutex:
    // a descriptor closed meanwhile only ends the wait early or late.
    void WaitReadable(int timeout_ms) const;

    // The host-name rule of Create: labels of letters, digits, "_" and inner "-", and a last label from
    // the list of top-level domains.
    static bool CheckHost(const char* host);

    void set_reconnect_interval_ms(int ms) { m_reconnect_interval_ms = ms; }
    void set_reconnect_timeout_ms(int ms) { m_reconnect_timeout_ms = ms; }
    // For tests: the ring's held bytes and the index of the first.
    int buffered_count() const { return m_count; }
    int read_position() const { return m_read; }

private:
    void setStatus(int status);
    // Closes the descriptor after a failed connect and reports STATUS_CLOSED; false.
    bool closeFailed();
    bool recvFromSock();
    void keepWholeFrames();
    void noteSent(int sent);
    uint32_t lengthAt(int index) const;
    void copyFromRing(int index, unsigned char* dst, int len) const;

    std::atomic<int> m_fd{-1};
    unsigned char m_send_buf[kSendBufferBytes];
    int m_pending = 0;
    // Bytes of the frame at the head of the pending buffer that have not been sent (0 at a boundary).
    uint32_t m_head_remaining = 0;
    unsigned char m_ring[kRingBytes];
    int m_count = 0;
    int m_read = 0;
    char m_host[kHostCapacity];
    int m_port = 0;
    bool m_need_reconnect = false;
    int m_reconnect_count = 0;
    uint64_t m_last_attempt_ms = 0;
    bool m_attempted = false;
    int m_status = STATUS_NEW;
    ISocketStatusCallBack* m_callback = nullptr;
    int m_reconnect_interval_ms = kReconnectIntervalMs;
    int m_reconnect_timeout_ms = kReconnectTimeoutMs;
};

}  // namespace ReliableSdk
