#include "ReliableSdk/CCommonSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ReliableSdk/ReliableLog.h"
#include "ReliableSdk/ReliableProtocol.h"
#include "ReliableSdk/TopLevelDomains.h"
#include "su_platform.h"

namespace ReliableSdk {

namespace {

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS || error == EINTR; }

bool labelCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isTopLevelDomain(const char* label, size_t length) {
    // "|" + label + "|" somewhere in the list.
    char needle[CCommonSocket::kMaxLabelLength + 3];
    needle[0] = '|';
    std::memcpy(needle + 1, label, length);
    needle[length + 1] = '|';
    needle[length + 2] = '\0';
    return std::strstr(kTopLevelDomains, needle) != nullptr;
}

}  // namespace

CCommonSocket::CCommonSocket(ISocketStatusCallBack* callback) : m_callback(callback) {
    std::memset(m_send_buf, 0, sizeof(m_send_buf));
    std::memset(m_ring, 0, sizeof(m_ring));
    std::memset(m_host, 0, sizeof(m_host));
}

CCommonSocket::~CCommonSocket() {
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) ::close(fd);
}

void CCommonSocket::setStatus(int status) {
    m_status = status;
    if (m_callback) m_callback->on_socket_status(status);
}

bool CCommonSocket::closeFailed() {
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) ::close(fd);
    setStatus(STATUS_CLOSED);
    return false;
}

bool CCommonSocket::CheckHost(const char* host) {
    if (!host) return false;
    const size_t length = std::strlen(host);
    if (length < 1 || length > static_cast<size_t>(kMaxHostLength)) return false;
    if (host[0] == '.' || host[length - 1] == '.') return false;
    size_t start = 0;
    while (start <= length) {
        size_t end = start;
        while (end < length && host[end] != '.') ++end;
        const size_t labelLength = end - start;
        if (labelLength < 1 || labelLength > static_cast<size_t>(kMaxLabelLength)) return false;
        if (host[start] == '-' || host[end - 1] == '-') return false;
        for (size_t i = start; i < end; ++i) {
            if (!labelCharacter(host[i])) return false;
        }
        if (end == length) return isTopLevelDomain(host + start, labelLength);
        start = end + 1;
    }
    return false;
}

bool CCommonSocket::Create(const char* host, int port, int timeout_ms, bool keepalive) {
    if (!host) {
        do_log(SDK_LOG_INFO, " common socket create server ip zero");
        return false;
    }
    const int old = m_fd.exchange(-1);
    if (old >= 0) ::close(old);

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        do_log(SDK_LOG_INFO, " common socket new socket failed %s:%d", host, port);
        return closeFailed();
    }
    m_fd = fd;
    const int on = 1;
    if (keepalive && ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) != 0) {
        do_log(SDK_LOG_INFO, " common socket keep alive failed %s:%d", host, port);
        return closeFailed();
    }
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        do_log(SDK_LOG_INFO, " common socket set non-blocking failed %s:%d", host, port);
        return closeFailed();
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host, &address.sin_addr) != 1) {
        // Only a plausible public host name reaches the resolver.
        if (!CheckHost(host)) {
            do_log(SDK_LOG_INFO, " common socket invalid host:%s:%d", host, port);
            return closeFailed();
        }
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int looked = ::getaddrinfo(host, nullptr, &hints, &found);
        if (looked != 0 || !found) {
            if (found) ::freeaddrinfo(found);
            do_log(SDK_LOG_INFO, " common socket get host by name failed host:%s:%d", host, port);
            return closeFailed();
        }
        address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }

    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        do_log(SDK_LOG_INFO, " common socket connect ok %s:%d ", host, port);
    } else {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINPROGRESS) {
            do_log(SDK_LOG_INFO, " common socket connect server failed 1 %s:%d", host, port);
            return closeFailed();
        }
        // poll rather than select: a descriptor above FD_SETSIZE is valid here too.
        pollfd waiting{fd, POLLIN | POLLOUT, 0};
        int ret;
        do {
            ret = ::poll(&waiting, 1, timeout_ms);
        } while (ret < 0 && errno == EINTR);
        do_log(SDK_LOG_INFO, " common socket select ret:%d %s:%d", ret, host, port);
        if (ret == 0) {
            do_log(SDK_LOG_INFO, " common socket connect server failed with timeout ret:%d %s:%d", ret, host, port);
            return closeFailed();
        }
        if (ret < 0) {
            do_log(SDK_LOG_INFO, " common socket connect server failed 2 ret:%d errno:%d %s:%d", ret, errno, host,
                   port);
            return closeFailed();
        }
        const bool readable = (waiting.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        const bool writable = (waiting.revents & (POLLOUT | POLLERR)) != 0;
        if (!writable) {
            do_log(SDK_LOG_INFO, "common socket connect success without fd ready%s:%d", host, port);
            return closeFailed();
        }
        // The pending error decides in both cases: a refused connect is writable too.
        int error = 0;
        socklen_t errorLength = sizeof(error);
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0) {
            do_log(SDK_LOG_INFO, " common socket set socket opt error:%d %s:%d", errno, host, port);
            return closeFailed();
        }
        if (error != 0) {
            do_log(SDK_LOG_INFO, " common socket connect failed with errno:%d %s:%d", error, host, port);
            return closeFailed();
        }
        if (readable) {
            do_log(SDK_LOG_INFO, " common socket connect success with read&write ready to %s:%d", host, port);
        } else {
            do_log(SDK_LOG_INFO, "common socket connect success with write ready but read no-ready %s:%d", host, port);
        }
    }
    do_log(SDK_LOG_INFO, " common socket connect server success %s:%d", host, port);
    if (m_port == 0) {
        std::strncpy(m_host, host, sizeof(m_host) - 1);
        m_host[sizeof(m_host) - 1] = '\0';
        m_port = port;
    }
    return true;
}

bool CCommonSocket::CreateSuccess(bool reconnected) {
    if (!reconnected) {
        m_count = 0;
        m_read = 0;
        m_pending = 0;
        m_head_remaining = 0;
    }
    m_status = reconnected ? STATUS_RECONNECTED : STATUS_CONNECTED;
    m_need_reconnect = false;
    m_reconnect_count = 0;
    do_log(SDK_LOG_INFO, " common socket CreateSuccess status:%d", m_status);
    setStatus(m_status);
    return true;
}

bool CCommonSocket::Reconnect() {
    const uint64_t now = su_monotonic_ms();
    if (m_attempted && now < m_last_attempt_ms + static_cast<uint64_t>(m_reconnect_interval_ms)) return false;
    do_log(SDK_LOG_INFO, " common socket do reconnect");
    m_attempted = true;
    m_last_attempt_ms = now;
    ++m_reconnect_count;
    if (Create(m_host, m_port, m_reconnect_timeout_ms, false)) {
        do_log(SDK_LOG_INFO, " common socket do reconnect success");
        // The new connection starts its stream afresh: a frame cut by the drop must not run into it.
        keepWholeFrames();
        m_status = STATUS_RECONNECTED;
        m_need_reconnect = false;
        m_reconnect_count = 0;
        do_log(SDK_LOG_INFO, " common socket CreateSuccess status:%d", m_status);
        setStatus(STATUS_RECONNECTED);
        return true;
    }
    setStatus(STATUS_LOST);
    m_fd = -1;
    return false;
}

void CCommonSocket::keepWholeFrames() {
    // Received bytes: whole frames stay, a partial frame at the end goes.
    int position = m_read;
    int left = m_count;
    while (left >= static_cast<int>(kLengthFieldBytes)) {
        const uint32_t length = lengthAt(position);
        if (length == 0 || length > kMaxLengthField) break;
        const int frame = static_cast<int>(length + kLengthFieldBytes);
        if (frame > left) break;
        position = (position + frame) % kRingBytes;
        left -= frame;
    }
    m_count -= left;
    // Pending bytes: the rest of a frame whose start went out on the old connection goes.
    if (m_head_remaining > 0) {
        const int drop = m_head_remaining > static_cast<uint32_t>(m_pending) ? m_pending : static_cast<int>(m_head_remaining);
        std::memmove(m_send_buf, m_send_buf + drop, static_cast<size_t>(m_pending - drop));
        m_pending -= drop;
        m_head_remaining = 0;
    }
}

int CCommonSocket::send_message(unsigned char* data, unsigned len) {
    if (len > static_cast<unsigned>(INT32_MAX)) return -1;
    return SendMsg(data, static_cast<int>(len)) ? 0 : -1;
}

bool CCommonSocket::SendMsg(const unsigned char* data, int len) {
    if (!data || len <= 0) return false;
    if (m_status != STATUS_CONNECTED && m_status != STATUS_RECONNECTED) return false;
    if (m_fd < 0) return false;
    if (m_pending + len > kSendBufferBytes) {
        Flush();
        if (m_pending + len > kSendBufferBytes) {
            Destroy(true, DESTROY_SEND_BUFFER_FULL);
            return false;
        }
    }
    std::memcpy(m_send_buf + m_pending, data, static_cast<size_t>(len));
    m_pending += len;
    Flush();
    return true;
}

void CCommonSocket::noteSent(int sent) {
    // Frames are appended whole, so after each whole frame the next one's length field is still held.
    int offset = 0;
    uint32_t remaining = m_head_remaining;
    while (offset < sent) {
        if (remaining == 0) {
            if (m_pending - offset < static_cast<int>(kLengthFieldBytes)) {
                remaining = static_cast<uint32_t>(m_pending - offset);
            } else {
                const unsigned char* p = m_send_buf + offset;
                remaining = ((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]) +
                            kLengthFieldBytes;
            }
        }
        const uint32_t step = remaining < static_cast<uint32_t>(sent - offset) ? remaining
                                                                                : static_cast<uint32_t>(sent - offset);
        offset += static_cast<int>(step);
        remaining -= step;
    }
    m_head_remaining = remaining;
}

bool CCommonSocket::Flush() {
    const int fd = m_fd;
    if (fd < 0) return false;
    if (m_status != STATUS_CONNECTED && m_status != STATUS_RECONNECTED) return false;
    if (m_pending == 0) return true;
    const ssize_t sent = ::send(fd, m_send_buf, static_cast<size_t>(m_pending), MSG_NOSIGNAL);
    if (sent < 0) {
        if (wouldBlock(errno)) return true;
        do_log(SDK_LOG_INFO, " common socket flush has error do destroy");
        Destroy(true, DESTROY_SEND_ERROR);
        return false;
    }
    if (sent > 0) {
        noteSent(static_cast<int>(sent));
        std::memmove(m_send_buf, m_send_buf + sent, static_cast<size_t>(m_pending - sent));
        m_pending -= static_cast<int>(sent);
    }
    return true;
}

uint32_t CCommonSocket::lengthAt(int index) const {
    uint32_t value = 0;
    for (int i = 0; i < static_cast<int>(kLengthFieldBytes); ++i) {
        value = (value << 8) | m_ring[(index + i) % kRingBytes];
    }
    return value;
}

void CCommonSocket::copyFromRing(int index, unsigned char* dst, int len) const {
    const int first = (kRingBytes - index) < len ? (kRingBytes - index) : len;
    std::memcpy(dst, m_ring + index, static_cast<size_t>(first));
    if (first < len) std::memcpy(dst + first, m_ring, static_cast<size_t>(len - first));
}

bool CCommonSocket::ReceiveMsg(unsigned char* dst, int* size) {
    if (!dst || !size || *size < 1) {
        do_log(SDK_LOG_INFO, " common socket recv msg failed 1 nsize:%d", size ? *size : 0);
        return false;
    }
    if (m_status != STATUS_CONNECTED && m_status != STATUS_RECONNECTED) return false;
    if (m_fd < 0) {
        do_log(SDK_LOG_INFO, " common socket recv msg failed 2");
        return false;
    }
    for (;;) {
        if (m_count < kReadAheadBelow) {
            if (!recvFromSock()) return false;
        }
        if (m_count < static_cast<int>(kLengthFieldBytes)) return false;
        const uint32_t length = lengthAt(m_read);
        if (length == 0 || length > kMaxLengthField) {
            // The stream cannot be followed any more: what is held goes, the connection stays.
            m_count = 0;
            m_read = 0;
            do_log(SDK_LOG_ERROR, " common socket recv msg packsize invalid too small or large packsize:%ld",
                   static_cast<long>(length));
            return false;
        }
        const int frame = static_cast<int>(length + kLengthFieldBytes);
        if (m_count < frame) {
            if (!recvFromSock() || m_count < frame) {
                do_log(SDK_LOG_NOTICE, " common socket recv msg waiting the full package packsieze:%d", frame);
                return false;
            }
        }
        if (length < kMinLengthField || frame > *size) {
            // A frame too short for its header, or larger than the caller can take: skipped whole, so
            // the frames after it still line up.
            m_read = (m_read + frame) % kRingBytes;
            m_count -= frame;
            do_log(SDK_LOG_ERROR, " common socket recv msg frame skipped packsize:%d capacity:%d", frame, *size);
            continue;
        }
        copyFromRing(m_read, dst, frame);
        *size = frame;
        m_read = (m_read + frame) % kRingBytes;
        m_count -= frame;
        return true;
    }
}

bool CCommonSocket::recvFromSock() {
    const int fd = m_fd;
    if (m_count >= kRingBytes || fd < 0) return false;
    const int write = (m_read + m_count) % kRingBytes;
    const bool heldWraps = m_read + m_count >= kRingBytes;
    const int space = heldWraps ? (m_read - write) : (kRingBytes - write);
    const ssize_t got = ::recv(fd, m_ring + write, static_cast<size_t>(space), 0);
    if (got == 0) {
        Destroy(true, DESTROY_PEER_CLOSED);
        return false;
    }
    if (got < 0) {
        if (wouldBlock(errno)) return true;
        Destroy(true, DESTROY_RECV_ERROR);
        return false;
    }
    m_count += static_cast<int>(got);
    if (got == space && !heldWraps && m_count < kRingBytes && m_read > 0) {
        // The space up to the ring's end is full: the start of the ring up to the first held byte next.
        const ssize_t more = ::recv(fd, m_ring, static_cast<size_t>(m_read), 0);
        if (more == 0) {
            Destroy(true, DESTROY_PEER_CLOSED_SECOND_READ);
            return false;
        }
        if (more < 0) {
            if (wouldBlock(errno)) return true;
            Destroy(true, DESTROY_RECV_ERROR_SECOND_READ);
            return false;
        }
        m_count += static_cast<int>(more);
    }
    return true;
}

void CCommonSocket::Destroy(bool reconnect, int reason) {
    do_log(SDK_LOG_INFO, " common socket do destroy reconnect:%d counter:%d socket_status:%d reason:%d",
           reconnect ? 1 : 0, m_reconnect_count, m_status, reason);
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) ::close(fd);
    setStatus(STATUS_CLOSED);
    do_log(SDK_LOG_INFO, " common socket do destroy 2 reconnect:%d socket_status:%d", reconnect ? 1 : 0, m_status);
    m_need_reconnect = reconnect;
    setStatus(STATUS_LOST);
    do_log(SDK_LOG_INFO, " common socket do destroy 3 reconnect:%d socket_status:%d", reconnect ? 1 : 0, m_status);
    m_reconnect_count = 0;
    if (!reconnect) {
        std::memset(m_send_buf, 0, sizeof(m_send_buf));
        std::memset(m_ring, 0, sizeof(m_ring));
        m_pending = 0;
        m_head_remaining = 0;
        m_count = 0;
        m_read = 0;
    }
}

void CCommonSocket::WaitReadable(int timeout_ms) const {
    const int fd = m_fd.load(std::memory_order_relaxed);
    if (fd < 0) {
        su_sleep(0, static_cast<uint32_t>(timeout_ms) * 1000u);
        return;
    }
    pollfd waiting{fd, POLLIN, 0};
    ::poll(&waiting, 1, timeout_ms);
}

}  // namespace ReliableSdk
