/* The peek session's TCP connection: a non-blocking socket on the session's event loop, with an input
 * stream cut into u32-length-framed messages and an output stream drained as the socket takes it. */
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "wb_peek_session.h"
#include "wb_zone_log.h"

tcp_handler_t* tcp_handler_create(void) {
    tcp_handler_t* h = (tcp_handler_t*)calloc(1, sizeof(*h));
    if (!h) return NULL;
    h->fd = -1;
    if (wb_bin_stream_init(&h->in) != 0 || wb_bin_stream_init(&h->out) != 0 || wb_bin_stream_init(&h->work) != 0) {
        wb_bin_stream_destroy(&h->in);
        wb_bin_stream_destroy(&h->out);
        wb_bin_stream_destroy(&h->work);
        free(h);
        return NULL;
    }
    return h;
}

static void empty_streams(tcp_handler_t* h) {
    wb_bin_stream_reset(&h->in, 0);
    wb_bin_stream_reset(&h->out, 0);
}

static void close_socket(peek_session_t* s, tcp_handler_t* h) {
    if (h->fd >= 0) {
        s->loop->wb_del(s->loop, h->fd);
        su_socket_destroy(h->fd);
    }
    h->fd = -1;
    h->mask = 0;
    h->state = tcp_none;
    empty_streams(h);
}

void tcp_handler_destroy(peek_session_t* session, tcp_handler_t* handler) {
    if (!handler) return;
    close_socket(session, handler);
    wb_bin_stream_destroy(&handler->in);
    wb_bin_stream_destroy(&handler->out);
    wb_bin_stream_destroy(&handler->work);
    free(handler);
}

int tcp_handler_connect(peek_session_t* session, tcp_handler_t* handler) {
    peek_session_t* s = session;
    tcp_handler_t* h = handler;
    if (h->fd >= 0) return -1;
    int32_t fd = -1;
    if (su_tcp_create(&fd) != 0) {
        peek_session_log(s, ZONE_LOG_ERROR, "create tcp socket failed\n");
        return -1;
    }
    peek_session_log(s, ZONE_LOG_INFO, "tcp connect to: %s\n", s->addr);
    int on = 1;
    int bytes = PEEK_TCP_BUFFER_BYTES;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes));
    su_socket_noblocking(fd);
    h->addr = s->server;
    if (connect(fd, (const struct sockaddr*)&h->addr, sizeof(h->addr)) != 0 && errno != EINPROGRESS) {
        peek_session_log(s, ZONE_LOG_ERROR, "connect server failed, err = %d\n", errno);
        su_socket_destroy(fd);
        return -1;
    }
    h->fd = fd;
    h->state = tcp_connecting;
    h->connect_ms = su_monotonic_ms();
    h->mask = WB_AE_READ | WB_AE_WRITE;
    if (s->loop->wb_add(s->loop, fd, h->mask, s) != 0) {
        close_socket(s, h);
        return -1;
    }
    peek_session_log(s, ZONE_LOG_INFO, "connecting peekerd, addr = %s\n", s->addr);
    return 0;
}

void tcp_handler_reconnect(peek_session_t* session, tcp_handler_t* handler) {
    close_socket(session, handler);
    peek_session_set_reconnect(session);
}

void tcp_handler_disconnect(peek_session_t* session, tcp_handler_t* handler) { close_socket(session, handler); }

void tcp_handler_close(peek_session_t* session, tcp_handler_t* handler) {
    int err = 0;
    socklen_t len = sizeof(err);
    if (handler->fd >= 0) getsockopt(handler->fd, SOL_SOCKET, SO_ERROR, &err, &len);
    peek_session_log(session, ZONE_LOG_INFO, "tcp_handler close, reconnecting, err = %u\n", (unsigned)err);
    close_socket(session, handler);
}

static void became_usable(peek_session_t* s, tcp_handler_t* h) {
    if (h->state != tcp_connecting) return;
    h->state = tcp_connected;
    peek_session_clean_pic(s);
}

static int would_block(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EINPROGRESS; }

int tcp_handler_read(peek_session_t* session, tcp_handler_t* handler) {
    peek_session_t* s = session;
    tcp_handler_t* h = handler;
    if (h->fd < 0) return 1;
    became_usable(s, h);
    wb_bin_stream_t* in = &h->in;
    wb_bin_stream_move(in);
    if (in->used == in->capacity && wb_bin_stream_resize(in, in->capacity * 2) != 0) return 0;
    int n = su_tcp_recv(h->fd, in->wptr, (size_t)(in->capacity - in->used));
    if (n <= 0) {
        int err = n == 0 ? 0 : errno;
        if (n < 0 && would_block(err)) return 0;
        peek_session_log(s, ZONE_LOG_ERROR, "recvfrom:tcp is broken, reconnecting, err = %u\n", (unsigned)err);
        tcp_handler_reconnect(s, h);
        return 1;
    }
    in->wptr += n;
    in->used += (uint64_t)n;
    while (wb_bin_stream_available_read(in) > PK_LENGTH_BYTES) {
        uint32_t length = wb_mach_get_4(in->rptr);
        if (length > PK_MESSAGE_MAX) {
            peek_session_log(s, ZONE_LOG_ERROR, "necrotic tcp, reconnecting\n");
            tcp_handler_reconnect(s, h);
            return 1;
        }
        if (wb_bin_stream_available_read(in) < PK_LENGTH_BYTES + length) break;
        wb_mach_skip(in, PK_LENGTH_BYTES);
        wb_bin_stream_t* work = &h->work;
        wb_bin_stream_rewind(work, 1);
        wb_mach_block_write(work, in->rptr, length);
        wb_mach_skip(in, length);
        peek_session_process(s, work);
    }
    return 0;
}

int tcp_handler_write(peek_session_t* session, tcp_handler_t* handler) {
    peek_session_t* s = session;
    tcp_handler_t* h = handler;
    if (h->fd < 0) return 1;
    became_usable(s, h);
    wb_bin_stream_t* out = &h->out;
    while (h->state == tcp_connected && wb_bin_stream_available_read(out) > 0) {
        int n = (int)send(h->fd, out->rptr, wb_bin_stream_available_read(out), MSG_NOSIGNAL);
        if (n < 0) {
            int err = errno;
            if (would_block(err)) return 0;
            peek_session_log(s, ZONE_LOG_ERROR, "sendto:tcp is broken, reconnecting, err = %u\n", (unsigned)err);
            tcp_handler_reconnect(s, h);
            return 1;
        }
        wb_mach_skip(out, (uint32_t)n);
    }
    if (wb_bin_stream_available_read(out) == 0) {
        wb_bin_stream_rewind(out, 1);
        h->mask &= ~(uint32_t)WB_AE_WRITE;
        s->loop->wb_mod(s->loop, h->fd, h->mask, s);
    }
    return 0;
}

int tcp_handler_send(peek_session_t* session, tcp_handler_t* handler, const uint8_t* message, uint32_t length) {
    peek_session_t* s = session;
    tcp_handler_t* h = handler;
    /* A message that cannot go out on a new connection is dropped rather than kept for a later one. */
    if (h->fd < 0 && tcp_handler_connect(s, h) != 0) return -1;
    wb_bin_stream_move(&h->out);
    wb_mach_uint32_write(&h->out, length);
    wb_mach_block_write(&h->out, message, length);
    h->mask |= WB_AE_WRITE;
    s->loop->wb_mod(s->loop, h->fd, h->mask, s);
    return 0;
}
