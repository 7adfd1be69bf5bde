// The loopback room server's pen channel against a client written from the message tables alone, over
// real UDP: a plain socket that connects, sends pen packets with the ids it chooses and reads the
// server's acknowledgements, while a room client (a driver process) is the peer that shows what arrived.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../ParloWait.h"
#include "DriverProcess.h"
#include "RoomServer.h"
#include "wb_stream.h"
#include "wb_zone_msg.h"

using room_test::DriverProcess;
using room_test::RoomServer;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kZone = 4712;
constexpr uint32_t kPlain = 5005;  // the plain client
constexpr uint32_t kPeer = 2002;
constexpr auto kBudget = parlo_test::kWait;

// One received datagram, decoded.
struct Heard {
    zone_header_t h{};
    zone_msg_body_t body{};
};

// A room client built from the header and body tables: it numbers its ordered messages and its pen
// packets itself.
class PlainRoomClient {
public:
    explicit PlainRoomClient(uint16_t server_port) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof(any));
        server_ = any;
        server_.sin_port = htons(server_port);
        wb_bin_stream_init(&enc_);
    }
    ~PlainRoomClient() {
        ::close(fd_);
        wb_bin_stream_destroy(&enc_);
    }

    // Connects naming `pen_acked` as the last pen id the room acknowledged; true once the reply came.
    bool connect(uint32_t pen_acked) {
        zone_connect_t req{};
        req.pen_acked = pen_acked;
        const char nick[] = "plain";
        req.nick.len = sizeof(nick) - 1;
        std::memcpy(req.nick.data, nick, req.nick.len);
        sid_ = ZONE_INITIAL_SID;
        send(ZONE_CONNECT, ZONE_CHANNEL_ORDERED, next_cid_++, &req);
        return waitFor([](const Heard& m) { return m.h.msgId == ZONE_CONNECT_ACK; }) && sid_ != ZONE_INITIAL_SID;
    }

    // One pen packet under `id` carrying the single pen event `text`.
    void pen(uint32_t id, const std::string& text) {
        zone_pen_t p{};
        // The pen engine's packet: flags, u16 body length, then events of a length byte and their bytes.
        p.data.data[0] = 0;
        wb_mach_put_2(p.data.data + 1, static_cast<uint16_t>(1 + text.size()));
        p.data.data[3] = static_cast<uint8_t>(text.size());
        std::memcpy(p.data.data + 4, text.data(), text.size());
        p.data.len = static_cast<uint16_t>(4 + text.size());
        send(ZONE_PEN, ZONE_CHANNEL_RELIABLE, id, &p);
    }

    // The base of the newest pen acknowledgement, once one with at least `base` came.
    bool waitPenAck(uint32_t base) {
        return waitFor([base](const Heard& m) { return m.h.msgId == ZONE_PEN_ACK && m.body.pen_ack.base >= base; });
    }
    uint32_t lastPenAckBase() const {
        uint32_t base = 0;
        for (const Heard& m : heard_)
            if (m.h.msgId == ZONE_PEN_ACK) base = m.body.pen_ack.base;
        return base;
    }

private:
    void send(uint16_t msg_id, uint8_t channel, uint32_t cid, void* body) {
        zone_header_t h{};
        h.sid = sid_;
        h.version = ZONE_PROTOCOL_VERSION;
        h.channel = channel;
        h.msgId = msg_id;
        h.uid = kPlain;
        h.zid = kZone;
        h.cid = cid;
        zone_encode_msg(&enc_, &h, body);
        ::sendto(fd_, enc_.buf, enc_.used, 0, reinterpret_cast<const sockaddr*>(&server_), sizeof(server_));
    }

    // Reads datagrams until one not looked at before satisfies the predicate, or the budget runs out;
    // ordered messages are acknowledged as they come, as a client must.
    bool waitFor(const std::function<bool(const Heard&)>& match) {
        const auto end = std::chrono::steady_clock::now() + kBudget;
        for (;;) {
            while (checked_ < heard_.size())
                if (match(heard_[checked_++])) return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            uint8_t buf[2048];
            const ssize_t n = ::recv(fd_, buf, sizeof(buf), 0);
            if (n < ZONE_HEADER_BYTES) continue;
            wb_bin_stream_t s{};
            wb_bin_stream_init(&s);
            wb_bin_stream_resize(&s, static_cast<uint64_t>(n));
            wb_mach_block_write(&s, buf, static_cast<uint64_t>(n));
            Heard m;
            zone_decode_header(&s, &m.h);
            zone_decode_msg(&s, m.h.msgId, m.h.version, &m.body);
            wb_bin_stream_destroy(&s);
            if (m.h.msgId == ZONE_CONNECT_ACK && m.body.connect_ack.result == 0) sid_ = m.h.sid;
            if (m.h.channel == ZONE_CHANNEL_ORDERED) send(ZONE_SIGNAL_ACK, ZONE_CHANNEL_FREE, m.h.cid, nullptr);
            heard_.push_back(m);
        }
    }

    int fd_ = -1;
    sockaddr_in server_{};
    wb_bin_stream_t enc_{};
    uint32_t sid_ = ZONE_INITIAL_SID;
    uint32_t next_cid_ = 0;
    std::vector<Heard> heard_;
    size_t checked_ = 0;
};

class RoomPenWire : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start());
        peer_ = std::make_unique<DriverProcess>(PARLO_ZONE_DRIVER);
        ASSERT_TRUE(peer_->ok());
        ASSERT_GE(peer_->waitPrefix("READY", kBudget), 0);
        peer_->send("enter " + std::to_string(server_.port()) + " " + std::to_string(kPeer) + " " +
                    std::to_string(kZone) + " peer -");
        ASSERT_GE(peer_->waitPrefix("EV 100 0 0 ", kBudget), 0);
        ASSERT_GE(peer_->waitPrefix("EV 120 2", kBudget), 0);  // the pen history is in: live pen is shown
    }
    void TearDown() override {
        if (peer_) {
            EXPECT_EQ(peer_->finish(), 0);
        }
    }
    // The peer's pen event lines of the plain client that carry `text`.
    int strokes(const std::string& text) {
        const std::string line = "EV 119 0 " + std::to_string(kPlain) + " " + text;
        int n = 0;
        for (const auto& l : peer_->lines()) n += l == line ? 1 : 0;
        return n;
    }
    bool waitStroke(const std::string& text) {
        const std::string line = "EV 119 0 " + std::to_string(kPlain) + " " + text;
        return peer_->waitFor([&](const std::string& l) { return l == line; }, kBudget) >= 0;
    }

    RoomServer server_;
    std::unique_ptr<DriverProcess> peer_;
};

// A fresh client names 0 ("nothing acknowledged") and numbers its pen packets from 0: its first stroke
// of the class reaches the peer, and the room acknowledges each packet.
TEST_F(RoomPenWire, FreshClientsFirstPenIdIsZero) {
    PlainRoomClient plain(server_.port());
    ASSERT_TRUE(plain.connect(0));
    plain.pen(0, "first-stroke");
    plain.pen(1, "second-stroke");
    plain.pen(2, "third-stroke");
    ASSERT_TRUE(plain.waitPenAck(3)) << "last base " << plain.lastPenAckBase();
    EXPECT_TRUE(waitStroke("first-stroke"));
    EXPECT_TRUE(waitStroke("third-stroke"));
    EXPECT_EQ(strokes("first-stroke"), 1);
    EXPECT_EQ(strokes("second-stroke"), 1);
    EXPECT_EQ(strokes("third-stroke"), 1);
}

// A client that comes back naming n > 0 goes on with id n + 1; naming 0 it starts again from id 0. Every
// stroke reaches the peer exactly once, the later ones included.
TEST_F(RoomPenWire, ReturningClientGoesOnAfterTheIdItNames) {
    struct Case {
        uint32_t acknowledged;  // packets acknowledged on the first connection
        uint32_t pen_acked;     // what the second connect names
        uint32_t next_id;       // the id of its first packet
    };
    const std::vector<Case> cases = {{0, 0, 0}, {2, 1, 2}, {5, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acknowledged);
        const std::string tag = "-" + std::to_string(c.acknowledged);
        {
            PlainRoomClient first(server_.port());
            ASSERT_TRUE(first.connect(0));
            for (uint32_t id = 0; id < c.acknowledged; ++id) first.pen(id, "before" + tag + "-" + std::to_string(id));
            if (c.acknowledged > 0) {
                ASSERT_TRUE(first.waitPenAck(c.acknowledged));
            }
        }
        PlainRoomClient again(server_.port());  // a new socket: a new connection of the same member
        ASSERT_TRUE(again.connect(c.pen_acked));
        again.pen(c.next_id, "after" + tag + "-a");
        again.pen(c.next_id + 1, "after" + tag + "-b");
        ASSERT_TRUE(again.waitPenAck(c.next_id + 2)) << "last base " << again.lastPenAckBase();
        EXPECT_TRUE(waitStroke("after" + tag + "-b"));
        for (uint32_t id = 0; id < c.acknowledged; ++id)
            EXPECT_EQ(strokes("before" + tag + "-" + std::to_string(id)), 1) << id;
        EXPECT_EQ(strokes("after" + tag + "-a"), 1);
        EXPECT_EQ(strokes("after" + tag + "-b"), 1);
    }
}

}  // namespace
