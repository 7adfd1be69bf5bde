// libFuzzer target of the peek client: an arbitrary byte stream arrives on the session's TCP connection
// (a socket pair stands in for it) and goes through the u32-length framing, the message decoder and the
// speakers' reassembly; whole frames are taken from the queue as the player would. The first byte picks
// the session's state (connected or still waiting for PK_CONNECT_ACK). Nothing may read or write out of
// bounds, and whatever a frame record says of its length must be its size.
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "api_peek.h"
#include "wb_peek_session.h"

namespace {

void ignoreNotify(void*, int, uint32_t, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    peek_session_t* s = peek_session_open(nullptr, ignoreNotify, nullptr, nullptr, 0);
    if (!s) return 0;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        peek_session_destroy(s);
        return 0;
    }
    s->state = (data[0] & 1) ? session_connected : session_connecting;
    s->tcp->fd = fds[0];
    s->tcp->state = tcp_connected;
    size_t at = 1;
    while (at < size) {
        ssize_t n = write(fds[1], data + at, size - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    close(fds[1]);
    // Until the stream is read to its end, the connection is dropped as broken, or nothing moves.
    for (int pass = 0; pass < 4096 && s->tcp->fd >= 0; ++pass) {
        int pending = 0;
        if (ioctl(s->tcp->fd, FIONREAD, &pending) != 0 || pending == 0) break;
        tcp_handler_read(s, s->tcp);
    }
    while (peek_frame_t* f = peek_get_frame(s)) {
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < f->length; ++i) sum = static_cast<uint8_t>(sum + f->data[i]);
        peek_release_frame(s, f);
    }
    if (s->tcp->fd >= 0) {
        close(s->tcp->fd);
        s->tcp->fd = -1;
    }
    peek_session_destroy(s);
    return 0;
}
