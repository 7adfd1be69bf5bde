#include "ReliableSdk/ReliableFrame.h"

#include <cstring>

#include "ReliableSdk/IReliableEvent.h"

namespace ReliableSdk {

ReliableFrame::ReliableFrame(const ReliableTiming& timing)
    : m_timing(timing),
      m_mutex(su_create_mutex()),
      m_socket(std::make_unique<CCommonSocket>(this)),
      m_parser(std::make_unique<CMessageParser>()),
      m_locked_socket(*this),
      m_window(std::make_unique<CReliableWindow>(&m_locked_socket, this, this, m_parser.get())) {
    std::memset(m_token, 0, sizeof(m_token));
    std::memset(m_send_area, 0, sizeof(m_send_area));
    std::memset(m_recv_area, 0, sizeof(m_recv_area));
    m_socket->set_reconnect_interval_ms(m_timing.reconnect_interval_ms);
    m_socket->set_reconnect_timeout_ms(m_timing.reconnect_timeout_ms);
    m_window->set_connect_resend_ms(m_timing.connect_resend_ms);
    m_window->set_connect_request_limit(m_timing.connect_request_limit);
    m_window->set_clock(m_timing.clock);
}

ReliableFrame::~ReliableFrame() {
    m_window.reset();
    m_socket.reset();
    m_parser.reset();
    su_destroy_mutex(m_mutex);
}

int ReliableFrame::LockedSocket::send_message(unsigned char* data, unsigned len) {
    if (m_gathering && len <= kGatherBytes) {
        if (m_gathered + len > kGatherBytes && !sendGathered()) return -1;
        std::memcpy(m_block + m_gathered, data, len);
        m_gathered += len;
        return 0;
    }
    m_frame.lock();
    const int result = m_frame.m_socket->send_message(data, len);
    m_frame.unlock();
    m_frame.deliverEvents();
    return result;
}

bool ReliableFrame::LockedSocket::sendGathered() {
    if (m_gathered == 0) return true;
    m_frame.lock();
    const bool sent = m_frame.m_socket->SendMsg(m_block, static_cast<int>(m_gathered));
    m_frame.unlock();
    m_gathered = 0;
    m_frame.deliverEvents();
    return sent;
}

void ReliableFrame::LockedSocket::setGathering(bool gathering) {
    if (!gathering) sendGathered();
    m_gathering = gathering;
}

int ReliableFrame::LockedSocket::socket_status() {
    m_frame.lock();
    const int status = m_frame.m_socket->socket_status();
    m_frame.unlock();
    return status;
}

int ReliableFrame::LockedSocket::reconnect_count() {
    m_frame.lock();
    const int count = m_frame.m_socket->reconnect_count();
    m_frame.unlock();
    return count;
}

int ReliableFrame::LockedSocket::out_buf_len() {
    m_frame.lock();
    const int pending = m_frame.m_socket->out_buf_len();
    m_frame.unlock();
    return pending;
}

void ReliableFrame::deliverEvents() {
    if (!m_has_events.load(std::memory_order_acquire)) return;
    std::vector<Event> events;
    lock();
    events.swap(m_events);
    m_has_events = false;
    unlock();
    if (!m_event) return;
    for (const Event& event : events) {
        if (event.kind == Event::DISCONNECT) {
            m_event->on_disconnect_notify();
        } else {
            m_event->on_error(event.code);
        }
    }
}

uint32_t ReliableFrame::copyToken(unsigned char* out) {
    lock();
    const uint32_t length = m_token_len;
    std::memcpy(out, m_token, length);
    unlock();
    return length;
}

int ReliableFrame::init(IReliableEvent* event, LogCallback log, const char* host, unsigned short port,
                        ProtoType type) {
    (void)type;
    if (m_status != STATUS_NOT_STARTED) {
        do_log(SDK_LOG_NOTICE, "sdk already inited");
        return -1;
    }
    g_log_cb.store(log, std::memory_order_release);
    m_event = event;
    if (!m_mutex) return -2;
    lock();
    const bool connected = m_socket->Create(host, port, m_timing.connect_timeout_ms, false);
    if (connected) m_socket->CreateSuccess(false);
    unlock();
    deliverEvents();
    if (!connected) return -2;
    update_status(STATUS_CONNECTING);
    m_window->send_connect_req(kConnectFirstWord, kConnectSecondWord);
    return 0;
}

void ReliableFrame::update_status(int status) {
    do_log(SDK_LOG_INFO, "reliable frame update status:%d old status:%d", status, m_status.load());
    m_status = status;
}

int ReliableFrame::send_message(unsigned short msgid, unsigned char* data, unsigned len) {
    const int status = m_status;
    if (status != STATUS_CONNECTED && status != STATUS_READY) return -1;
    if (len > kSendAreaBytes - kHeaderBytes) {
        // It could never leave the pending-send buffer; refusing it keeps the link.
        do_log(SDK_LOG_ERROR, "reliable frame send message too large msgid:%d len:%u", msgid, len);
        return -1;
    }
    lock();
    const uint32_t seq = m_window->get_seq(CHANNEL_NOTIFY);
    uint32_t length = sizeof(m_send_area);
    const bool sent = m_parser->pack_message(CHANNEL_NOTIFY, msgid, seq, data, len, m_send_area, &length) == 0 &&
                      m_socket->SendMsg(m_send_area, static_cast<int>(length));
    unlock();
    deliverEvents();
    return sent ? 0 : -1;
}

int ReliableFrame::set_token(const unsigned char* token, unsigned len) {
    if (len >= kTokenCapacity || (len > 0 && !token)) return -1;
    lock();
    if (len > 0) std::memcpy(m_token, token, len);
    m_token_len = len;
    unlock();
    return 0;
}

void ReliableFrame::update() {
    if (m_stop) return;
    m_window->update();
    lock();
    m_socket->Flush();
    unlock();
    deliverEvents();
}

void ReliableFrame::do_heartbeat() {
    char status[kHeartbeatStatusCapacity];
    std::memset(status, 0, sizeof(status));
    unsigned short status_len = 0;
    if (m_event) m_event->get_heartbeat_status(status, sizeof(status), status_len);
    if (status_len >= sizeof(status)) status_len = sizeof(status) - 1;
    unsigned char token[kTokenCapacity];
    const uint32_t token_len = copyToken(token);
    m_window->send_heartbeat(token, token_len, reinterpret_cast<const unsigned char*>(status), status_len);
}

void ReliableFrame::destroy() {
    update_status(STATUS_STOPPED);
    do_log(SDK_LOG_INFO, "ReliableFrame::destroy status:%d", m_status.load());
    lock();
    m_socket->Destroy(false, CCommonSocket::DESTROY_SHUTDOWN);
    unlock();
    deliverEvents();
}

int ReliableFrame::recv_message() {
    if (!m_socket) {
        do_log(SDK_LOG_INFO, " frame update socket null");
        return -1;
    }
    if (m_stop) {
        m_status = STATUS_STOPPED;
        return kRecvStop;
    }
    const int status = m_status;
    switch (status) {
        case STATUS_NOT_STARTED:
            return 0;
        case STATUS_STOPPED:
            return kRecvStop;
        case STATUS_CONNECTING:
            if (m_window->check_send_login(kConnectFirstWord, kConnectSecondWord) == CReliableWindow::kConnectGaveUp) {
                if (m_event) m_event->on_error(ERROR_GAVE_UP);
                return kRecvStop;
            }
            // The connect response is among the frames to take.
            break;
        case STATUS_RECONNECTING: {
            lock();
            const bool reconnected = m_socket->Reconnect();
            const bool due = m_reconnect_due;
            m_reconnect_due = false;
            unlock();
            deliverEvents();
            if (due) {
                unsigned char token[kTokenCapacity];
                const uint32_t token_len = copyToken(token);
                m_window->send_reconnect_req(token, token_len);
            }
            if (!reconnected) return 0;
            break;
        }
        default:
            break;
    }

    // A half-open connection answers nothing: heartbeats unanswered for too long count as a drop.
    if (m_status == STATUS_READY &&
        m_window->nowMs() > m_window->last_heartbeat_response_ms() + static_cast<uint64_t>(m_timing.heartbeat_timeout_ms)) {
        do_log(SDK_LOG_INFO, "HeartBeat_CheckResponse_Interval:%d", m_timing.heartbeat_timeout_ms / 1000);
        lock();
        m_socket->Destroy(true, CCommonSocket::DESTROY_HEARTBEAT_TIMEOUT);
        unlock();
        deliverEvents();
        return 0;
    }

    int taken = 0;
    int result = CReliableWindow::RECV_OK;
    m_locked_socket.setGathering(true);
    for (;;) {
        int size = sizeof(m_recv_area);
        lock();
        const bool got = m_socket->ReceiveMsg(m_recv_area, &size);
        unlock();
        deliverEvents();
        if (!got) break;
        ++taken;
        result = m_window->on_recv_message(m_recv_area, static_cast<uint32_t>(size));
        if (result != CReliableWindow::RECV_OK) break;
    }
    // The run's acknowledgements go out now.
    m_locked_socket.setGathering(false);
    if (result == CReliableWindow::RECV_CONNECT_REFUSED) {
        if (m_event) m_event->on_error(ERROR_CONNECT_REFUSED);
        m_status = STATUS_STOPPED;
        return 1;
    }
    if (result == CReliableWindow::RECV_STOP_NOTICE) {
        if (m_event) m_event->on_error(ERROR_STOP_NOTICE);
        m_stop = true;
        return 1;
    }
    return taken > 0 ? 1 : 0;
}

void ReliableFrame::run(const std::atomic<bool>& exit) {
    uint64_t noted = m_window->nowMs();
    while (!exit) {
        update();
        const int result = recv_message();
        if (result == kRecvStop) break;
        if (result < 1) m_socket->WaitReadable(m_timing.idle_wait_ms);
        const uint64_t now = m_window->nowMs();
        if (now > noted + static_cast<uint64_t>(m_timing.heartbeat_interval_ms)) {
            do_heartbeat();
            noted = now;
        }
    }
    destroy();
}

void ReliableFrame::on_message(unsigned short msgid, unsigned char* data, unsigned len) {
    if (log_enabled()) do_log(SDK_LOG_INFO, "reliable frame on message call back to app layer msgid:%d", msgid);
    if (m_event) m_event->on_message(msgid, data, static_cast<unsigned short>(len));
}

void ReliableFrame::on_socket_status(int status) {
    // Runs inside a socket operation, with the mutex held: record only.
    const int frame = m_status;
    do_log(SDK_LOG_INFO, "reliable frame on socket status:%d, frame_status:%d", status, frame);
    switch (status) {
        case CCommonSocket::STATUS_CLOSED:
            if (frame != STATUS_RECONNECTING) {
                m_events.push_back({Event::DISCONNECT, 0});
                m_has_events = true;
            }
            break;
        case CCommonSocket::STATUS_RECONNECTED:
            do_log(SDK_LOG_INFO, "reliable frame on_socket_status reconnected");
            m_reconnect_due = true;
            break;
        case CCommonSocket::STATUS_LOST:
            // A stopped channel stays stopped; its socket is being shut down.
            if (frame != STATUS_STOPPED) m_status = STATUS_RECONNECTING;
            do_log(SDK_LOG_INFO, "reliable frame on socket status:%d, frame_status:%d reconnect count:%d", status,
                   m_status.load(), m_socket->reconnect_count());
            if (m_socket->reconnect_count() > m_timing.reconnect_error_after) {
                m_events.push_back({Event::ERROR, ERROR_GAVE_UP});
                m_has_events = true;
            }
            break;
        default:
            break;
    }
}

void ReliableFrame::on_window_status(int status) {
    do_log(SDK_LOG_INFO, "reliable frame on_window_status status:%d", status);
    switch (status) {
        case CReliableWindow::STATUS_CONNECT_ACCEPTED:
            update_status(STATUS_CONNECTED);
            if (m_event) m_event->on_connect_notify(0);
            break;
        case CReliableWindow::STATUS_RECONNECT_SENT:
            update_status(STATUS_RECONNECT_SENT);
            break;
        case CReliableWindow::STATUS_RECONNECT_ANSWERED:
            update_status(STATUS_READY);
            if (m_event) m_event->on_reconnect_notify(1);
            break;
        case CReliableWindow::STATUS_LOGGED_IN:
            update_status(STATUS_READY);
            break;
        default:
            break;
    }
}

}  // namespace ReliableSdk
