/*
 * Tests one transport against plain loopback UDP sockets, so each datagram can be built and
 * inspected by hand. send() encodes a message toward the transport's port, pump() runs the loop
 * and the heartbeat, the callbacks record what the transport releases, and server_inbox() decodes
 * what it sent. Incoming datagrams are taken in during pump(), so a test sends, pumps and then
 * looks.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"
#include "su_platform.h"
#include "wb_ae.h"
#include "wb_cl_transport.h"

namespace {

// One decoded datagram; h.msgId tells which member of body was filled.
struct Received {
    zone_header_t h;
    zone_msg_body_t body;
};

// A transport facing a plain socket that plays the room server.
class ParloTransport : public ::testing::Test {
protected:
    // The sockets come first because trans_start needs the server's address. The second socket
    // plays a sender the transport does not know.
    void SetUp() override {
        server_ = bound_socket(&server_addr_);
        other_ = bound_socket(&other_addr_);
        t_ = trans_create();
        ASSERT_NE(t_, nullptr);
        ASSERT_EQ(install_ae(udp_handler_on_read, udp_handler_on_write, udp_handler_on_close, &loop_), 0);
        udp_handler_attach(t_->handler, loop_, trans_on_datagram, t_);
        trans_set_callbacks(t_, on_dispatch, on_pen, this);
        t_->uid = 1001;
        t_->zid = 12;
        ASSERT_EQ(trans_start(t_, &server_addr_, 0), 0);
        ASSERT_EQ(wb_bin_stream_init(&enc_), 0);
    }
    // gtest runs this even after a fatal failure in SetUp, hence the check on t_. The log is
    // destroyed here and its pointer cleared, so trans_destroy finds none. The transport goes
    // before the loop its socket is registered with.
    void TearDown() override {
        if (t_) {
            trans_log_destory(t_->log);
            t_->log = nullptr;
        }
        trans_destroy(t_);
        uninstall_ae(loop_);
        close(server_);
        close(other_);
        wb_bin_stream_destroy(&enc_);
    }
    static int bound_socket(su_addr_t* addr) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        // Port 0 lets the system pick a free port; getsockname then writes the chosen one back
        // into addr, for use as a destination.
        su_set_addr(addr, "127.0.0.1", 0);
        bind(fd, reinterpret_cast<sockaddr*>(addr), sizeof(*addr));
        socklen_t len = sizeof(*addr);
        getsockname(fd, reinterpret_cast<sockaddr*>(addr), &len);
        return fd;
    }
    // Reads the port on each call, so sends still reach the transport after trans_rebind has
    // changed it.
    su_addr_t transport_addr() const {
        su_addr_t a;
        su_set_addr(&a, "127.0.0.1", udp_handler_port(t_->handler));
        return a;
    }
    void send_raw(int fd, const uint8_t* data, size_t len) {
        su_addr_t to = transport_addr();
        sendto(fd, data, len, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }
    // Sends as user 2002 to user 1001 in zone 12, from server_ unless fd names another socket. A
    // null body gives a datagram with a header alone. The encoded bytes stay in enc_ afterwards,
    // and a test may send part of them again.
    void send(uint16_t id, uint8_t channel, uint32_t cid, void* body, int fd = -1) {
        zone_header_t h{};
        h.sid = 0x11223344;
        h.msgId = id;
        h.version = ZONE_PROTOCOL_VERSION;
        h.channel = channel;
        h.uid = 2002;
        h.tuid = 1001;
        h.zid = 12;
        h.cid = cid;
        zone_encode_msg(&enc_, &h, body);
        send_raw(fd < 0 ? server_ : fd, enc_.buf, enc_.used);
    }
    // A few passes of the session loop.
    void pump(int passes = 5) {
        for (int i = 0; i < passes; ++i) {
            loop_->wb_wait(loop_, 5);
            trans_heartbeat(t_, su_monotonic_time());
        }
    }
    std::vector<Received> server_inbox() {
        std::vector<Received> out;
        uint8_t buf[2048];
        for (;;) {
            // Does not block: an empty socket ends the loop, so a call returns just what arrived
            // since the previous one.
            ssize_t n = recv(server_, buf, sizeof(buf), MSG_DONTWAIT);
            if (n <= 0) break;
            wb_bin_stream_t s;
            wb_bin_stream_init(&s);
            wb_mach_block_write(&s, buf, static_cast<size_t>(n));
            Received r{};
            zone_decode_header(&s, &r.h);
            zone_decode_msg(&s, r.h.msgId, r.h.version, &r.body);
            out.push_back(r);
            wb_bin_stream_destroy(&s);
        }
        return out;
    }
    static void on_dispatch(void* user, zone_header_t* h, zone_msg_body_t*) {
        static_cast<ParloTransport*>(user)->dispatched.push_back(*h);
    }
    static void on_pen(void* user, const uint8_t* data, uint32_t len, uint32_t from) {
        auto* self = static_cast<ParloTransport*>(user);
        self->pens.emplace_back(reinterpret_cast<const char*>(data), len);
        // 2002 is the uid that send() puts in the header, so this checks that the sender's id
        // reaches the callback.
        EXPECT_EQ(from, 2002u);
    }

    int server_ = -1, other_ = -1;
    su_addr_t server_addr_, other_addr_;
    trans_t* t_ = nullptr;
    wb_ae_t* loop_ = nullptr;
    wb_bin_stream_t enc_;
    std::vector<zone_header_t> dispatched;
    std::vector<std::string> pens;
};

TEST_F(ParloTransport, HeaderOnlyDatagramIsProcessedAShorterOneIsNot) {
    send(ZONE_LOCK_NOTIFY, ZONE_CHANNEL_FREE, 0, nullptr);
    pump();
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].msgId, ZONE_LOCK_NOTIFY);
    EXPECT_EQ(dispatched[0].uid, 2002u);
    // The first 23 bytes of the datagram just accepted, still in enc_. It must raise rx_short and
    // not be dispatched.
    send_raw(server_, enc_.buf, 23);
    pump();
    EXPECT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(t_->handler->rx_short, 1u);
}

TEST_F(ParloTransport, OnlyTheMasterIsHeard) {
    send(ZONE_LOCK_NOTIFY, ZONE_CHANNEL_FREE, 0, nullptr, other_);
    pump();
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(t_->stats.foreign, 1u);
    // Makes the other socket the master; the same datagram that was counted as foreign is now
    // dispatched.
    trans_update_addr(t_, &other_addr_);
    send(ZONE_LOCK_NOTIFY, ZONE_CHANNEL_FREE, 0, nullptr, other_);
    pump();
    EXPECT_EQ(dispatched.size(), 1u);
}

TEST_F(ParloTransport, OrderedMessagesAreAcknowledgedEveryTimeAndReleasedOnce) {
    zone_message_t m{};
    send(ZONE_MESSAGE, ZONE_CHANNEL_ORDERED, 3, &m);  // before the connect reply: dropped, not acknowledged
    pump();
    EXPECT_TRUE(server_inbox().empty());
    EXPECT_EQ(t_->stats.unacked_drop, 1u);

    zone_connect_ack_t ack{};
    ack.pen_first = 0;
    // The connect reply carries number 10, and the ordered channel goes on from there: 12 waits
    // for 11, and the arrival of 11 releases both.
    send(ZONE_CONNECT_ACK, ZONE_CHANNEL_ORDERED, 10, &ack);
    send(ZONE_MESSAGE, ZONE_CHANNEL_ORDERED, 12, &m);  // out of order: parked, still acknowledged
    send(ZONE_MESSAGE, ZONE_CHANNEL_ORDERED, 11, &m);
    send(ZONE_MESSAGE, ZONE_CHANNEL_ORDERED, 11, &m);  // duplicate
    pump();
    std::vector<uint32_t> acked;
    for (const Received& r : server_inbox()) {
        EXPECT_EQ(r.h.msgId, ZONE_SIGNAL_ACK);
        EXPECT_EQ(r.h.channel, ZONE_CHANNEL_FREE);
        EXPECT_EQ(r.h.uid, 1001u);
        acked.push_back(r.h.cid);
    }
    // Acknowledgements follow arrival, not release. The second 11 is acknowledged again, since a
    // sender whose first acknowledgement was lost would otherwise keep repeating it.
    EXPECT_EQ(acked, (std::vector<uint32_t>{10, 12, 11, 11}));
    ASSERT_EQ(dispatched.size(), 3u);
    EXPECT_EQ(dispatched[0].msgId, ZONE_CONNECT_ACK);
    EXPECT_EQ(dispatched[1].cid, 11u);
    EXPECT_EQ(dispatched[2].cid, 12u);
}

TEST_F(ParloTransport, PenAckOnTheFreeChannelWritesAForwardEntry) {
    TempDir dir;
    t_->log = trans_log_create(nullptr, dir.path().c_str(), 12, 1001);
    ASSERT_NE(t_->log, nullptr);
    uint32_t id = 0;
    for (int i = 0; i < 5; ++i) ASSERT_EQ(trans_send_reliable(t_, "abc", 3, &id), 0);
    EXPECT_EQ(id, SEND_WINDOW_FIRST_ID + 4);
    // A base of 3 means that everything below 3 has arrived, so the window moves up to 3.
    zone_pen_ack_t pa{3, 0};
    send(ZONE_PEN_ACK, ZONE_CHANNEL_FREE, 0, &pa);
    pump();
    EXPECT_EQ(t_->send_window->base, 3u);
    // The zone and user ids given to trans_log_create appear in the file name as eight decimal
    // digits.
    std::string path = dir.path() + "/trans_log_v1_z00000012_u00001001_1";
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Exactly one 14-byte entry: the acknowledgement wrote it and the five sends wrote none.
    ASSERT_EQ(st.st_size, 14);
    FILE* f = fopen(path.c_str(), "rb");
    uint8_t e[14];
    ASSERT_EQ(fread(e, 1, 14, f), 14u);
    fclose(f);
    uint16_t kind, channel;
    uint32_t entry_id;
    // Kind, channel and id sit at offsets 6, 8 and 10. They are copied out because a byte buffer
    // guarantees no alignment for wider reads.
    std::memcpy(&kind, e + 6, 2);
    std::memcpy(&channel, e + 8, 2);
    std::memcpy(&entry_id, e + 10, 4);
    EXPECT_EQ(kind, TRANS_LOG_FORWARD);
    EXPECT_EQ(channel, TRANS_LOG_PEN);
    EXPECT_EQ(entry_id, 3u);
}

TEST_F(ParloTransport, StopKeepsUnacknowledgedPenUnlessTheWindowIsReset) {
    uint32_t id = 0;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(trans_send_reliable(t_, "p", 1, &id), 0);
    pump(1);
    std::vector<Received> first = server_inbox();
    ASSERT_EQ(first.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(first[i].h.msgId, ZONE_PEN);
        EXPECT_EQ(first[i].h.channel, ZONE_CHANNEL_RELIABLE);
        EXPECT_EQ(first[i].h.cid, SEND_WINDOW_FIRST_ID + i);
    }
    // With 0 the unacknowledged payloads survive the stop and go out again under their old ids
    // after the restart.
    trans_stop(t_, 0);
    ASSERT_EQ(trans_start(t_, &server_addr_, 0), 0);
    t_->send_window->rto = 0;  // retransmit on the next tick
    pump(1);
    std::vector<Received> again = server_inbox();
    ASSERT_GE(again.size(), 3u);
    EXPECT_EQ(again[0].h.cid, SEND_WINDOW_FIRST_ID);
    EXPECT_EQ(again[2].h.cid, SEND_WINDOW_FIRST_ID + 2);
    // With 1 the window is emptied, so after the restart nothing is left to retransmit.
    trans_stop(t_, 1);
    ASSERT_EQ(trans_start(t_, &server_addr_, 0), 0);
    pump(2);
    EXPECT_TRUE(server_inbox().empty());
    EXPECT_EQ(send_window_outstanding(t_->send_window), 0u);
}

TEST_F(ParloTransport, PenPayloadsWaitForThePenSync) {
    zone_pen_t p{};
    // Sent in the order 2, 1, 0, so nothing can be released until 0 arrives and completes the run.
    for (uint32_t i : {2u, 1u, 0u}) {
        p.data.len = 2;
        p.data.data[0] = 'x';
        p.data.data[1] = static_cast<uint8_t>('0' + i);
        send(ZONE_PEN, ZONE_CHANNEL_RELIABLE, i, &p);
    }
    pump();
    // The payloads are in order by now, but they stay in pen_cache until trans_pop_cache is
    // called; later ones go straight to the callback.
    EXPECT_TRUE(pens.empty());
    ASSERT_EQ(list_size(t_->pen_cache), 3u);
    // Three released together: acknowledged at once with the new base.
    std::vector<Received> acks = server_inbox();
    ASSERT_FALSE(acks.empty());
    EXPECT_EQ(acks.back().h.msgId, ZONE_PEN_ACK);
    // The unary plus makes a temporary, so EXPECT_EQ binds its reference to that and not to the
    // field.
    EXPECT_EQ(+acks.back().body.pen_ack.base, 3u);
    trans_pop_cache(t_);
    EXPECT_EQ(pens, (std::vector<std::string>{"x0", "x1", "x2"}));
    p.data.data[1] = '3';
    send(ZONE_PEN, ZONE_CHANNEL_RELIABLE, 3, &p);
    zone_message_t m{};
    send(ZONE_MESSAGE, ZONE_CHANNEL_RELIABLE, 4, &m);  // not a pen message: refused
    pump();
    EXPECT_EQ(pens.back(), "x3");
    EXPECT_EQ(t_->stats.bad_channel, 1u);
}

TEST_F(ParloTransport, SilentAndStoppedTransportsSendNothing) {
    trans_stop(t_, 1);
    zone_header_t h{};
    h.msgId = ZONE_PING;
    zone_ping_t ping{};
    EXPECT_EQ(trans_send_free(t_, &h, &ping), -1);
    uint32_t id;
    EXPECT_EQ(trans_send_reliable(t_, "x", 1, &id), -1);
    int32_t before = t_->slab->free_count;
    // The transport takes over the event even when it refuses to send: the caller must not release
    // it again.
    EXPECT_EQ(trans_send_order(t_, trans_new_order_msg(t_, ZONE_MESSAGE), 0, nullptr), -1);
    EXPECT_EQ(t_->slab->free_count, before + 1);  // released
    // Started with 1, the transport is silent: trans_send_free reports success, yet nothing
    // reaches the server.
    ASSERT_EQ(trans_start(t_, &server_addr_, 1), 0);
    EXPECT_EQ(trans_start(t_, &server_addr_, 1), -1);  // already started
    EXPECT_EQ(trans_send_free(t_, &h, &ping), 0);
    std::string big(901, 'x');
    // The size limit applies in silent mode too: 901 bytes are refused.
    EXPECT_EQ(trans_send_reliable(t_, big.data(), 901, &id), -1);
    pump(1);
    EXPECT_TRUE(server_inbox().empty());
}

TEST_F(ParloTransport, OrderedMessagesCarryTheChannelAndTheAssignedSid) {
    order_sender_start(t_->sender, 1);
    order_sender_restore(t_->sender, TRANS_ORDER_INITIAL_RTT_US);
    wb_send_event_t* ev = trans_new_order_msg(t_, ZONE_UP_MIC);
    ASSERT_EQ(trans_send_order(t_, ev, 0, nullptr), 0);
    pump(1);
    std::vector<Received> got = server_inbox();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].h.msgId, ZONE_UP_MIC);
    EXPECT_EQ(got[0].h.channel, ZONE_CHANNEL_ORDERED);
    EXPECT_EQ(got[0].h.cid, 1u);
    // No session id has been assigned yet, so the message goes out with the initial one.
    EXPECT_EQ(got[0].h.sid, ZONE_INITIAL_SID);
    EXPECT_EQ(got[0].h.zid, 12u);
    // A retransmission after the server assigned a session id carries the new one.
    t_->sid = 0x01020304;
    // A round trip of 0 makes the unacknowledged message due again on the next pass. The session
    // id must therefore be filled in at each transmission, not once when the message is queued.
    t_->sender->rtt = 0;
    pump(1);
    got = server_inbox();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].h.sid, 0x01020304u);
    trans_signal_acked(t_, 1);
    pump(1);
    EXPECT_EQ(order_sender_sendqueue_size(t_->sender), 0u);
}

TEST_F(ParloTransport, RebindMovesToANewLocalPort) {
    uint16_t before = udp_handler_port(t_->handler);
    // A rebind takes a port from 2000 to 11999.
    ASSERT_EQ(trans_rebind(t_), 0);
    uint16_t after = udp_handler_port(t_->handler);
    EXPECT_NE(before, after);
    EXPECT_GE(after, 2000);
    EXPECT_LT(after, 12000);
    // Sent to the new port. The master is unchanged by the rebind, so the server is still heard.
    send(ZONE_LOCK_NOTIFY, ZONE_CHANNEL_FREE, 0, nullptr);
    pump();
    EXPECT_EQ(dispatched.size(), 1u);  // the new socket is the one the loop watches
}

}  // namespace
