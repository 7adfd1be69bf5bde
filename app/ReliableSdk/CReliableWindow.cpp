#include "ReliableSdk/CReliableWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ReliableSdk/CMessageParser.h"
#include "ReliableSdk/IMessageRecver.h"
#include "ReliableSdk/ISocketHandler.h"
#include "ReliableSdk/ReliableLog.h"
#include "su_platform.h"

namespace ReliableSdk {

CReliableWindow::CReliableWindow(ISocketHandler* socket, IMessageRecver* receiver,
                                 IReliableWindowStatusCallBack* callback, CMessageParser* parser)
    : m_socket(socket), m_receiver(receiver), m_callback(callback), m_parser(parser) {
    std::memset(m_pack_area, 0, sizeof(m_pack_area));
    std::memset(m_body, 0, sizeof(m_body));
}

CReliableWindow::~CReliableWindow() = default;

uint64_t CReliableWindow::nowMs() const { return m_clock ? m_clock() : su_monotonic_ms(); }

void CReliableWindow::setStatus(int status, bool report) {
    m_status = status;
    if (report && m_callback) m_callback->on_window_status(status);
}

void CReliableWindow::sendPacked(uint32_t length) {
    if (m_socket) m_socket->send_message(m_pack_area, length);
}

void CReliableWindow::send_connect_req(uint32_t first, uint32_t second) {
    setStatus(STATUS_CONNECT_SENT, false);
    uint32_t length = sizeof(m_pack_area);
    if (m_parser->pack_connect_req(CHANNEL_NOTIFY, MSG_CONNECT_REQ, 0, m_uid, first, second, m_pack_area, &length) ==
        0) {
        sendPacked(length);
    }
    m_last_connect_ms = nowMs();
    ++m_connect_count;
}

int CReliableWindow::check_send_login(uint32_t first, uint32_t second) {
    if (nowMs() <= m_last_connect_ms + static_cast<uint64_t>(m_connect_resend_ms)) return 0;
    // The last request had its full wait too: only then does the channel give up.
    if (m_connect_count >= m_connect_request_limit) return kConnectGaveUp;
    send_connect_req(first, second);
    return 0;
}

void CReliableWindow::send_reconnect_req(const unsigned char* token, uint32_t len) {
    setStatus(STATUS_RECONNECT_SENT, true);
    uint32_t length = sizeof(m_pack_area);
    if (m_parser->pack_reconnect_req(CHANNEL_NOTIFY, MSG_RECONNECT_REQ, 0, m_uid, token, len, m_pack_area, &length) ==
        0) {
        sendPacked(length);
    }
}

void CReliableWindow::send_heartbeat(const unsigned char* token, uint32_t len, const unsigned char* status,
                                     uint16_t status_len) {
    uint32_t length = sizeof(m_pack_area);
    if (m_parser->pack_heartbeat_req(CHANNEL_NOTIFY, MSG_HEARTBEAT_REQ, 0, m_uid, token, len, status, status_len,
                                     m_pack_area, &length) != 0) {
        return;
    }
    if (!m_socket || m_socket->send_message(m_pack_area, length) != 0) {
        do_log(SDK_LOG_INFO, "send_heartbeat send_message faild:socket_status:%d,reconnect_count:%d,socket_out_buf_len:%d",
               m_socket ? m_socket->socket_status() : -1, m_socket ? m_socket->reconnect_count() : -1,
               m_socket ? m_socket->out_buf_len() : -1);
    }
}

uint32_t CReliableWindow::get_seq(uint32_t channel) {
    if (channel == CHANNEL_SEQUENCE) return m_sequence_seq++;
    return m_normal_seq++;
}

bool CReliableWindow::seen_contains(uint32_t seq) const {
    return std::find(m_seen.begin(), m_seen.end(), seq) != m_seen.end();
}

void CReliableWindow::reset_startseq(uint32_t start) {
    if (start > 1) {
        m_seen.erase(std::remove_if(m_seen.begin(), m_seen.end(), [start](uint32_t s) { return s <= start; }),
                     m_seen.end());
        m_held.remove_if([start](const HeldFrame& f) { return f.header.seq < start; });
    } else {
        m_seen.clear();
        m_held.remove_if([start](const HeldFrame& f) { return f.header.seq != start; });
    }
    m_expected_seq = start;
    do_log(SDK_LOG_INFO, "reset start seq:%u", start);
    // A frame held at exactly the new start is the next one due.
    deliverHeld();
}

void CReliableWindow::sendAck(const MessageHeader& header) {
    uint32_t length = sizeof(m_pack_area);
    if (m_parser->pack_common_ack(header.channel, MSG_COMMON_ACK, header.seq, header.uid, m_pack_area, &length) == 0) {
        sendPacked(length);
    }
}

int CReliableWindow::on_recv_message(const unsigned char* frame, uint32_t len) {
    MessageHeader header;
    uint32_t body_len = 0;
    const int parsed = m_parser->parse_message(frame, len, &header, m_body, kMaxBodyBytes, &body_len);
    if (log_enabled()) {
        do_log(SDK_LOG_INFO,
               "on recv message msgid:%d total_len:%u uid:%u channel:%d seq:%u buf_len:%u body_len:%u parse res:%d",
               header.msgid, header.length, header.uid, header.channel, header.seq, len, body_len, parsed);
    }
    if (parsed == kParseShort) {
        do_log(SDK_LOG_ERROR, "on recv message frame cannot be read, skipped buf_len:%u", len);
        return RECV_OK;
    }
    switch (header.msgid) {
        case MSG_RECONNECT_RESP: {
            m_uid = header.uid;
            uint32_t start = 0;
            CMessageParser::parse_reconnect_resp(m_body, body_len, &start);
            reset_startseq(start);
            m_last_heartbeat_ms = nowMs();
            setStatus(STATUS_RECONNECT_ANSWERED, true);
            setStatus(STATUS_LOGGED_IN, false);
            return RECV_OK;
        }
        case MSG_HEARTBEAT_RESP:
            m_last_heartbeat_ms = nowMs();
            return RECV_OK;
        case MSG_STOP_NOTICE:
            return RECV_STOP_NOTICE;
        case MSG_CONNECT_RESP: {
            uint32_t result = 0;
            CMessageParser::parse_connect_resp(m_body, body_len, &result);
            if (result == kConnectRefused) return RECV_CONNECT_REFUSED;
            setStatus(STATUS_CONNECT_ACCEPTED, true);
            return RECV_OK;
        }
        case MSG_LOGIN_RESP: {
            m_uid = header.uid;
            uint32_t start = 0;
            if (body_len >= 4) {
                CMessageParser::parse_optinal_data(m_body + body_len - 4, 4, &start);
                body_len -= 4;
            } else {
                body_len = 0;
            }
            reset_startseq(start);
            m_last_heartbeat_ms = nowMs();
            setStatus(STATUS_LOGGED_IN, true);
            m_connect_count = 0;
            break;
        }
        default:
            break;
    }
    switch (header.channel) {
        case CHANNEL_NOTIFY:
            m_body[body_len] = '\0';
            do_log(SDK_LOG_INFO, "handle noti msgid:%d buf_len:%u data:%s", header.msgid, body_len,
                   reinterpret_cast<const char*>(m_body));
            if (m_receiver) m_receiver->on_message(header.msgid, m_body, body_len);
            break;
        case CHANNEL_RELIABLE:
            handleReliable(header, body_len);
            break;
        case CHANNEL_SEQUENCE:
            handleSequence(header, body_len);
            break;
        default:
            break;
    }
    return RECV_OK;
}

void CReliableWindow::handleReliable(const MessageHeader& header, uint32_t body_len) {
    if (log_enabled()) do_log(SDK_LOG_INFO, "handle reliable msgid:%d seq:%u", header.msgid, header.seq);
    m_body[body_len] = '\0';
    sendAck(header);
    if (seen_contains(header.seq)) return;
    if (m_receiver) m_receiver->on_message(header.msgid, m_body, body_len);
    m_seen.push_back(header.seq);
    if (header.seq > kSeenWindow) {
        const uint32_t oldest = header.seq - kSeenWindow;
        m_seen.erase(std::remove_if(m_seen.begin(), m_seen.end(), [oldest](uint32_t s) { return s < oldest; }),
                     m_seen.end());
    }
}

void CReliableWindow::handleSequence(const MessageHeader& header, uint32_t body_len) {
    if (log_enabled()) do_log(SDK_LOG_INFO, "handle reliable sequence msgid:%d seq:%u", header.msgid, header.seq);
    if (header.seq < m_expected_seq) {
        do_log(SDK_LOG_INFO, "handle reliable sequence recvd delay msgid:%d seq:%u just ack & ignore", header.msgid,
               header.seq);
        sendAck(header);
        return;
    }
    m_body[body_len] = '\0';
    if (header.seq == m_expected_seq) {
        // Every held frame lies above the expected one, so the frame that is due needs no copy.
        sendAck(header);
        if (m_receiver) m_receiver->on_message(header.msgid, m_body, body_len);
        ++m_expected_seq;
        deliverHeld();
        logHeld();
        return;
    }
    auto it = m_held.begin();
    for (; it != m_held.end(); ++it) {
        if (it->header.seq == header.seq) {
            sendAck(header);
            return;
        }
        if (it->header.seq > header.seq) break;
    }
    if (m_held.size() >= kHeldFramesMax) {
        // Bounded memory and work after a gap the server does not fill; unacknowledged, the frame comes
        // again.
        ++m_held_drops;
        if (!m_held_full_logged) {
            m_held_full_logged = true;
            do_log(SDK_LOG_ERROR,
                   "handle reliable sequence held list full (%u), frame dropped unacked msgid:%d seq:%u expected:%u",
                   static_cast<unsigned>(kHeldFramesMax), header.msgid, header.seq, m_expected_seq);
        }
        return;
    }
    HeldFrame held;
    held.header = header;
    held.body.assign(m_body, m_body + body_len + 1);
    held.body_len = body_len;
    m_held.insert(it, std::move(held));
    sendAck(header);
    logHeld();
}

void CReliableWindow::deliverHeld() {
    while (!m_held.empty() && m_held.front().header.seq == m_expected_seq) {
        HeldFrame& front = m_held.front();
        if (m_receiver) m_receiver->on_message(front.header.msgid, front.body.data(), front.body_len);
        m_held.pop_front();
        ++m_expected_seq;
    }
    if (m_held.size() < kHeldFramesMax) m_held_full_logged = false;
}

void CReliableWindow::logHeld() {
    if (!log_enabled()) return;
    std::string text = "sequnece expected: " + std::to_string(m_expected_seq) + ", seq list :";
    for (const HeldFrame& f : m_held) {
        text += ',';
        text += std::to_string(f.header.seq);
    }
    do_log(SDK_LOG_INFO, "%s", text.c_str());
}

}  // namespace ReliableSdk
