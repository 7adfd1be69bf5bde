// The video channel against peers written from the message tables alone, over real UDP: plain sockets
// as clients of the loopback video-channel server (what it relays and what it refuses), and a plain
// socket as the server of a video-channel client (what the client takes from a server).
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
#include "VchServer.h"
#include "wb_checksum.h"
#include "wb_stream.h"
#include "wb_vch_msg.h"

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRoom = 600;
constexpr uint32_t kA = 11, kB = 22;
constexpr auto kBudget = parlo_test::kWait;

using Bytes = std::vector<uint8_t>;

// One received datagram with its decoded header and, for the types a test reads, its body.
struct Heard {
    vch_header_t h{};
    vch_stream_ack_t ack{};   // VCH_PUBLISH_ACK, VCH_RELEASE_ACK
    vch_publish_t publish{};  // VCH_PUBLISH
    vch_stream_ref_t ref{};   // VCH_RELEASE, VCH_FIR
    vch_segment_t seg{};      // VCH_SEG
    vch_seg_ack_t seg_ack{};  // VCH_SEG_ACK
    sockaddr_in from{};
};

// A plain UDP endpoint that speaks the video channel through the codec's encoder and readers.
class PlainPeer {
public:
    PlainPeer() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof(any));
        socklen_t len = sizeof(any);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&any), &len);
        port_ = ntohs(any.sin_port);
        wb_bin_stream_init(&enc_);
    }
    ~PlainPeer() {
        ::close(fd_);
        wb_bin_stream_destroy(&enc_);
    }
    uint16_t port() const { return port_; }

    // The encoded datagram of a message (header fields as given).
    Bytes encode(uint8_t type, uint32_t sid, uint32_t uid, const void* body) {
        vch_header_t h{};
        h.sid = sid;
        h.type = type;
        h.rid = kRoom;
        h.uid = uid;
        vch_encode_msg(&enc_, &h, const_cast<void*>(body));
        return Bytes(enc_.buf, enc_.buf + enc_.used);
    }
    void sendRaw(const Bytes& datagram, const sockaddr_in& to) {
        ::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }

    // Reads until a datagram not looked at before satisfies the predicate (true), or the budget runs out.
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
            Heard m;
            socklen_t len = sizeof(m.from);
            const ssize_t n = ::recvfrom(fd_, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&m.from), &len);
            if (n <= VCH_HEADER_BYTES) continue;
            wb_bin_stream_t s{};
            wb_bin_stream_init(&s);
            wb_bin_stream_resize(&s, static_cast<uint64_t>(n));
            wb_mach_block_write(&s, buf, static_cast<size_t>(n));
            if (vch_decode_header(&s, &m.h) == 0) {
                switch (m.h.type) {
                    case VCH_PUBLISH_ACK:
                    case VCH_RELEASE_ACK:
                        vch_decode_msg(&s, &m.h, &m.ack);
                        break;
                    case VCH_PUBLISH:
                        vch_decode_msg(&s, &m.h, &m.publish);
                        break;
                    case VCH_RELEASE:
                    case VCH_FIR:
                        vch_decode_msg(&s, &m.h, &m.ref);
                        break;
                    case VCH_SEG:
                        vch_decode_msg(&s, &m.h, &m.seg);
                        break;
                    case VCH_SEG_ACK:
                        vch_decode_msg(&s, &m.h, &m.seg_ack);
                        break;
                    default:
                        break;
                }
                heard_.push_back(m);
                onHeard(m);
            }
            wb_bin_stream_destroy(&s);
        }
    }
    bool waitType(uint8_t type) {
        return waitFor([type](const Heard& m) { return m.h.type == type; });
    }
    const Heard& last() const { return heard_[checked_ - 1]; }
    size_t count(uint8_t type) const {
        size_t n = 0;
        for (const Heard& m : heard_) n += m.h.type == type ? 1 : 0;
        return n;
    }

protected:
    virtual void onHeard(const Heard&) {}

    int fd_ = -1;
    uint16_t port_ = 0;
    wb_bin_stream_t enc_{};
    std::vector<Heard> heard_;
    size_t checked_ = 0;
};

// A client of the loopback server: connects, answers the server's announcements as a client does.
class PlainClient : public PlainPeer {
public:
    PlainClient(uint16_t server_port, uint32_t uid) : uid_(uid) {
        server_.sin_family = AF_INET;
        server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server_.sin_port = htons(server_port);
    }
    bool connect() {
        vch_connect_t c{};
        c.connect_time = 1000 + uid_;
        sendRaw(encode(VCH_CONNECT, VCH_UNASSIGNED_SID, uid_, &c));
        if (!waitType(VCH_CONNECT_ACK)) return false;
        sid_ = last().h.sid;
        return true;
    }
    void send(uint8_t type, const void* body) { sendRaw(encode(type, sid_, uid_, body)); }
    void sendRaw(const Bytes& datagram) { PlainPeer::sendRaw(datagram, server_); }
    Bytes encodeOwn(uint8_t type, const void* body) { return encode(type, sid_, uid_, body); }
    // Publishes a picture and returns the server's result (-1: no answer).
    int64_t publish(uint8_t pic) {
        vch_publish_t p{};
        p.uid = uid_;
        p.pic_id = pic;
        p.param = 12;
        send(VCH_PUBLISH, &p);
        if (!waitFor([pic](const Heard& m) { return m.h.type == VCH_PUBLISH_ACK && m.ack.pic_id == pic; })) return -1;
        return last().ack.result;
    }
    bool release(uint8_t pic) {
        vch_stream_ref_t r{};
        r.uid = uid_;
        r.pic_id = pic;
        send(VCH_RELEASE, &r);
        return waitFor([pic](const Heard& m) { return m.h.type == VCH_RELEASE_ACK && m.ack.pic_id == pic; });
    }
    // A well-formed segment of one frame with `seq` as its sequence number and payload.
    Bytes segment(uint8_t pic, uint32_t seq) {
        vch_segment_t g{};
        g.seq = seq;
        g.frame = seq;
        g.pic_id = pic;
        g.key = 1;
        g.count = 1;
        const std::string payload = "frame-" + std::to_string(seq);
        g.len = static_cast<uint16_t>(payload.size());
        std::memcpy(g.payload, payload.data(), payload.size());
        return encodeOwn(VCH_SEG, &g);
    }
    uint32_t uid() const { return uid_; }

protected:
    void onHeard(const Heard& m) override {
        // Announcements are acknowledged, so the server does not repeat them.
        if (m.h.type == VCH_PUBLISH) {
            vch_stream_ack_t a{m.publish.first, 0, m.publish.uid, m.publish.pic_id};
            send(VCH_PUBLISH_ACK, &a);
        } else if (m.h.type == VCH_RELEASE) {
            vch_stream_ack_t a{m.ref.first, 0, m.ref.uid, m.ref.pic_id};
            send(VCH_RELEASE_ACK, &a);
        }
    }

private:
    uint32_t uid_;
    uint32_t sid_ = VCH_UNASSIGNED_SID;
    sockaddr_in server_{};
};

// The checksum trailer written again over a datagram whose bytes a test changed.
Bytes withChecksum(Bytes d) {
    wb_mach_put_4(d.data() + d.size() - VCH_CRC_BYTES, crc32(VCH_CRC_SEED, d.data(), d.size() - VCH_CRC_BYTES));
    return d;
}

// Offset of a narrow segment's u16 payload length: header, flags, codec, u16 sequence, u16 frame, u32
// time stamp, u8 index, u8 count.
constexpr size_t kSegPayloadLengthOffset = VCH_HEADER_BYTES + 1 + 1 + 2 + 2 + 4 + 1 + 1;

// The server's port is only known once it runs: the clients are made after it.
class VchServerWire : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        a = std::make_unique<PlainClient>(server.port(), kA);
        b = std::make_unique<PlainClient>(server.port(), kB);
        ASSERT_TRUE(a->connect());
        ASSERT_TRUE(b->connect());
    }
    // B's next segment's sequence number (0 when none came).
    uint32_t nextSegmentOfB() { return b->waitType(VCH_SEG) ? b->last().seg.seq : 0; }

    vch_test::VchServer server;
    std::unique_ptr<PlainClient> a, b;
};

// Segments are relayed only when whole and of a picture their sender publishes: never published, past
// the datagram, longer than the field, with bytes after it, or after the release, they are refused. Each
// refused one would have reached B before the good segment that follows it.
TEST_F(VchServerWire, OnlyWholeSegmentsOfPublishedPicturesAreRelayed) {
    ASSERT_EQ(a->publish(0), 0);
    ASSERT_TRUE(b->waitFor([](const Heard& m) { return m.h.type == VCH_PUBLISH && m.publish.pic_id == 0; }));

    struct Bad {
        const char* what;
        Bytes datagram;
    };
    std::vector<Bad> bad;
    bad.push_back({"picture never published", a->segment(2, 10)});
    {
        Bytes d = a->segment(0, 11);
        const uint16_t len = wb_mach_get_2(d.data() + kSegPayloadLengthOffset);
        wb_mach_put_2(d.data() + kSegPayloadLengthOffset, static_cast<uint16_t>(len + 50));
        bad.push_back({"payload length past the datagram", withChecksum(d)});
    }
    {
        // A payload of 950 bytes, all present: longer than its field of 900.
        Bytes d = a->segment(0, 12);
        const uint16_t len = wb_mach_get_2(d.data() + kSegPayloadLengthOffset);
        const size_t payload_at = kSegPayloadLengthOffset + 2;
        d.insert(d.begin() + static_cast<long>(payload_at + len), 950 - len, 'x');
        wb_mach_put_2(d.data() + kSegPayloadLengthOffset, 950);
        bad.push_back({"payload longer than its field", withChecksum(d)});
    }
    {
        Bytes d = a->segment(0, 13);
        d.insert(d.end() - VCH_CRC_BYTES, {1, 2, 3});
        bad.push_back({"bytes after the segment", withChecksum(d)});
    }
    for (const Bad& x : bad) a->sendRaw(x.datagram);
    a->sendRaw(a->segment(0, 20));
    EXPECT_EQ(nextSegmentOfB(), 20u) << "a refused segment came first";
    EXPECT_EQ(server.stats().refused.load(), bad.size());

    ASSERT_TRUE(a->release(0));
    ASSERT_TRUE(b->waitType(VCH_RELEASE));
    a->sendRaw(a->segment(0, 21));  // released
    ASSERT_EQ(a->publish(1), 0);
    a->sendRaw(a->segment(1, 22));
    EXPECT_EQ(nextSegmentOfB(), 22u) << "the segment after the release came first";
    EXPECT_EQ(server.stats().refused.load(), bad.size() + 1);
    EXPECT_EQ(server.stats().segments_forwarded.load(), 2u);
}

// An acknowledgement is relayed to the publisher only when its list fits its limit and the datagram.
TEST_F(VchServerWire, MalformedSegmentAcknowledgementsAreNotRelayed) {
    ASSERT_EQ(a->publish(0), 0);
    vch_seg_ack_t ack{};
    ack.uid = kA;
    ack.pic_id = 0;
    ack.base = 5;
    ack.count = 2;
    ack.seqs[0] = 6;
    ack.seqs[1] = 7;
    const Bytes good = b->encodeOwn(VCH_SEG_ACK, &ack);
    // The count field follows the header, uid, base and pic_id.
    constexpr size_t kCountAt = VCH_HEADER_BYTES + 4 + 4 + 1;
    std::vector<Bytes> bad;
    {
        Bytes d = good;
        wb_mach_put_2(d.data() + kCountAt, 65535);
        bad.push_back(withChecksum(d));
    }
    {
        // 31 numbers, all present: one above the limit.
        Bytes d = good;
        wb_mach_put_2(d.data() + kCountAt, 31);
        d.insert(d.begin() + static_cast<long>(kCountAt + 2 + 8), 29 * 4, 0);
        bad.push_back(withChecksum(d));
    }
    {
        Bytes d = good;
        d[kCountAt - 1] = 9;  // picture 9
        bad.push_back(withChecksum(d));
    }
    for (const Bytes& d : bad) b->sendRaw(d);
    ack.base = 77;
    ack.count = 0;
    b->send(VCH_SEG_ACK, &ack);
    ASSERT_TRUE(a->waitType(VCH_SEG_ACK));
    EXPECT_EQ(a->last().seg_ack.base, 77u) << "a malformed acknowledgement came first";
    EXPECT_EQ(server.stats().refused.load(), bad.size());
}

// A publish of picture 9 is refused and announced to nobody; picture 1 after it is announced once.
TEST_F(VchServerWire, PublishOfAPictureAboveThreeIsRefused) {
    EXPECT_EQ(a->publish(9), static_cast<int64_t>(vch_test::VchServer::kResultNoSuchPicture));
    ASSERT_EQ(a->publish(1), 0);
    ASSERT_TRUE(b->waitType(VCH_PUBLISH));
    EXPECT_EQ(b->last().publish.pic_id, 1u) << "picture 9 was announced";
    EXPECT_EQ(b->last().publish.uid, kA);
    EXPECT_EQ(server.stats().refused.load(), 1u);
}

// A server (here a plain socket) that announces picture 9: the client starts no player for it and
// refuses it; picture 1 announced after it is taken. The event of a player for picture 9 would have come
// before the one for picture 1.
TEST(VchClientWire, AnnouncementOfAPictureAboveThreeIsRefused) {
    PlainPeer server;
    room_test::DriverProcess client(PARLO_VCH_DRIVER);
    ASSERT_TRUE(client.ok());
    ASSERT_GE(client.waitPrefix("READY", kBudget), 0);
    client.send("connect " + std::to_string(server.port()) + " " + std::to_string(kB) + " " + std::to_string(kRoom));
    ASSERT_TRUE(server.waitType(VCH_CONNECT));
    const sockaddr_in to = server.last().from;
    constexpr uint32_t kSid = 0x00300001;
    constexpr uint32_t kPublisher = 7;
    vch_words_t words{};
    server.sendRaw(server.encode(VCH_CONNECT_ACK, kSid, 0, &words), to);
    ASSERT_GE(client.waitPrefix("EV 1000 0 0", kBudget), 0);

    for (uint8_t pic : {uint8_t{9}, uint8_t{1}}) {
        vch_publish_t p{};
        p.uid = kPublisher;
        p.pic_id = pic;
        p.param = 12;
        server.sendRaw(server.encode(VCH_PUBLISH, kSid, kPublisher, &p), to);
        ASSERT_TRUE(server.waitFor([pic](const Heard& m) {
            return m.h.type == VCH_PUBLISH_ACK && m.ack.pic_id == pic;
        })) << int(pic);
        EXPECT_EQ(server.last().ack.result, pic == 9 ? 1u : 0u) << int(pic);
    }
    ASSERT_GE(client.waitPrefix("EV 1002 1 7", kBudget), 0);
    for (const std::string& line : client.lines()) EXPECT_NE(line.rfind("EV 1002 9 ", 0), 0u) << line;
    client.send("drops");
    ASSERT_GE(client.waitPrefix("DROPS 0 1 0", kBudget), 0) << "the refused announcement is counted";
    EXPECT_EQ(client.finish(), 0);
}

}  // namespace
