/*
 * Feeds hand-built wire frames into a CReliableWindow and checks what it delivers, acknowledges,
 * holds and reports. Bytes enter through on_recv_message(), for the most part by way of the
 * fixture's receive(). The window answers by calling two fakes: Recorder keeps deliveries and
 * status changes, FakeSocket keeps outgoing frames in decoded form. Results are read as soon as
 * the call returns, without waiting. Every test gets a new fixture, so the window's sequence state
 * starts afresh, and the order of calls inside a test is the scenario being checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReliableSdk/CMessageParser.h"
#include "ReliableSdk/CReliableWindow.h"
#include "ReliableSdk/IMessageRecver.h"
#include "ReliableSdk/ISocketHandler.h"
#include "ReliableSdk/ReliableLog.h"
#include "ReliableSdk/ReliableProtocol.h"

using namespace ReliableSdk;

namespace {

// Each byte is widened to uint32_t before the shift; a plain unsigned char would be promoted to
// int, where shifting a top byte of 0x80 or more by 24 reaches the sign bit.
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Builds one frame in network byte order: length, msgid, channel, uid, seq, then the body. The
// body may hold NUL bytes, as its size comes from the string and not from a terminator.
std::string frameBytes(uint16_t msgid, uint16_t channel, uint32_t uid, uint32_t seq, const std::string& body) {
    std::string out;
    auto put32 = [&](uint32_t v) {
        // The shifts run 24, 16, 8, 0, so the highest byte goes out first; the cast keeps only the
        // low eight bits of each shifted value.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
    };
    // The length field does not count itself: 12 covers msgid (2), channel (2), uid (4) and seq
    // (4). A body of three bytes gives 15 in the field and 19 bytes in all.
    put32(12 + static_cast<uint32_t>(body.size()));
    out.push_back(static_cast<char>(msgid >> 8));
    out.push_back(static_cast<char>(msgid));
    out.push_back(static_cast<char>(channel >> 8));
    out.push_back(static_cast<char>(channel));
    put32(uid);
    put32(seq);
    return out + body;
}

// One outgoing frame in decoded form. The body is an owned copy, so it can be examined after the
// buffer given to send_message() is gone.
struct SentFrame {
    uint16_t msgid;
    uint16_t channel;
    uint32_t uid;
    uint32_t seq;
    std::string body;
};

class FakeSocket : public ISocketHandler {
public:
    // Decodes with the layout frameBytes() writes: the length takes bytes 0 to 3, so msgid starts
    // at 4 and the body at 16. len must be at least 16, since len - 16 is unsigned and would wrap
    // below that.
    int send_message(unsigned char* data, unsigned len) override {
        SentFrame f{be16(data + 4), be16(data + 6), be32(data + 8), be32(data + 12),
                    std::string(reinterpret_cast<char*>(data) + 16, len - 16)};
        // Recorded before the result is chosen, so a refused frame is listed in sent as well.
        sent.push_back(f);
        return refuse ? -1 : 0;
    }
    int socket_status() override { return 2; }
    int reconnect_count() override { return 0; }
    int out_buf_len() override { return 0; }
    // Filters by msgid and keeps the sending order, which lets tests compare acknowledgements by
    // index.
    std::vector<SentFrame> acks() const {
        std::vector<SentFrame> out;
        for (const SentFrame& f : sent) {
            if (f.msgid == MSG_COMMON_ACK) out.push_back(f);
        }
        return out;
    }
    std::vector<SentFrame> sent;
    bool refuse = false;
};

struct Delivered {
    uint16_t msgid;
    std::string body;
    bool terminated;
};

// Serves as both message receiver and status callback, which is why the fixture passes the same
// object to the window twice.
class Recorder : public IMessageRecver, public IReliableWindowStatusCallBack {
public:
    void on_message(unsigned short msgid, unsigned char* data, unsigned len) override {
        // data[len] lies one byte past the body. Reading it relies on the window's promise to put
        // a NUL there, and the outcome is stored because the buffer need not outlive the call.
        delivered.push_back({msgid, std::string(reinterpret_cast<char*>(data), len), data[len] == '\0'});
    }
    void on_window_status(int status) override { statuses.push_back(status); }
    std::vector<std::string> bodies() const {
        std::vector<std::string> out;
        for (const Delivered& d : delivered) out.push_back(d.body);
        return out;
    }
    std::vector<Delivered> delivered;
    std::vector<int> statuses;
};

class CReliableWindowTest : public ::testing::Test {
protected:
    // Runs one frame through the window and returns its RECV_ result. The uid defaults to 7, a
    // value the acknowledgement checks expect to see again.
    int receive(uint16_t msgid, uint16_t channel, uint32_t seq, const std::string& body, uint32_t uid = 7) {
        const std::string frame = frameBytes(msgid, channel, uid, seq, body);
        return window.on_recv_message(reinterpret_cast<const unsigned char*>(frame.data()),
                                      static_cast<uint32_t>(frame.size()));
    }
    FakeSocket socket;
    Recorder recorder;
    CMessageParser parser;
    // Declared last because it takes pointers to the members above: they are constructed before it
    // and destroyed after it.
    CReliableWindow window{&socket, &recorder, &recorder, &parser};
};

}  // namespace

// A new window expects 1, so 3 and 2 have to wait. Frame 1 then releases the whole run inside a
// single receive() call and leaves 4 as the next number due.
TEST_F(CReliableWindowTest, SequenceFramesAreHeldUntilTheGapIsFilled) {
    receive(500, CHANNEL_SEQUENCE, 3, "three");
    receive(500, CHANNEL_SEQUENCE, 2, "two");
    EXPECT_TRUE(recorder.delivered.empty());
    EXPECT_EQ(window.held_count(), 2u);
    receive(500, CHANNEL_SEQUENCE, 1, "one");
    EXPECT_EQ(recorder.bodies(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(window.expected_seq(), 4u);
    EXPECT_EQ(window.held_count(), 0u);
    const auto acks = socket.acks();
    ASSERT_EQ(acks.size(), 3u);
    // Acknowledgements go out on arrival, not on delivery, so they follow the receiving order 3,
    // 2, 1: index 0 must carry 3 - 0 = 3. The number stands both in the header and in the first
    // four body bytes.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(acks[i].channel, CHANNEL_SEQUENCE);
        EXPECT_EQ(acks[i].uid, 7u);
        EXPECT_EQ(acks[i].seq, 3 - i);
        EXPECT_EQ(be32(reinterpret_cast<const unsigned char*>(acks[i].body.data())), 3 - i);
    }
    for (const Delivered& d : recorder.delivered) EXPECT_TRUE(d.terminated) << "a NUL follows every body";
}

// Repeats are acknowledged too, giving four acknowledgements for four frames although only "one"
// is delivered and only the first copy of 5 is held.
TEST_F(CReliableWindowTest, LateAndDuplicateSequenceFramesAreAckedAndDropped) {
    receive(500, CHANNEL_SEQUENCE, 1, "one");
    receive(500, CHANNEL_SEQUENCE, 1, "one again");  // below expected now
    receive(500, CHANNEL_SEQUENCE, 5, "five");
    receive(500, CHANNEL_SEQUENCE, 5, "five again");  // held already
    EXPECT_EQ(recorder.bodies(), (std::vector<std::string>{"one"}));
    EXPECT_EQ(window.held_count(), 1u);
    EXPECT_EQ(socket.acks().size(), 4u);
}

// A server that skips a sequence number: the frames above the gap are held up to the cap, the rest is
// dropped unacknowledged (one log line for the spell) and comes again once the gap is filled.
TEST_F(CReliableWindowTest, TheHeldListAboveAGapIsCappedAndTheDroppedFramesComeAgain) {
    std::vector<std::string> lines;
    // A lambda without captures is needed to convert to the plain callback type, and such a lambda
    // can still reach a static local. The pointer is aimed at this run's vector on the next line.
    static std::vector<std::string>* s_lines = nullptr;
    s_lines = &lines;
    const LogCallback saved = g_log_cb.load();
    g_log_cb = [](int level, const char* text) {
        if (level == SDK_LOG_ERROR && s_lines) s_lines->push_back(text);
    };
    const uint32_t cap = static_cast<uint32_t>(CReliableWindow::kHeldFramesMax);
    const uint32_t over = 40;
    const std::string big(kMaxBodyBytes, 'b');  // the largest body a frame can carry
    receive(500, CHANNEL_SEQUENCE, 1, "one");
    // 2 never comes; 3 .. 2 + cap + over do.
    for (uint32_t seq = 3; seq <= 2 + cap + over; ++seq) receive(500, CHANNEL_SEQUENCE, seq, big);
    EXPECT_EQ(window.held_count(), cap);
    EXPECT_EQ(window.held_drops(), over);
    EXPECT_EQ(window.expected_seq(), 2u);
    // Acknowledged: 1 and what is held; the dropped frames are not.
    std::vector<uint32_t> acked;
    for (const SentFrame& f : socket.acks()) acked.push_back(f.seq);
    ASSERT_EQ(acked.size(), 1u + cap);
    EXPECT_EQ(acked.back(), 2 + cap);
    ASSERT_EQ(lines.size(), 1u) << "one line for the spell";
    EXPECT_NE(lines[0].find("held list full"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("seq:" + std::to_string(3 + cap)), std::string::npos) << lines[0];

    // The gap is filled: everything held goes out in order; the dropped frames come again and follow.
    receive(500, CHANNEL_SEQUENCE, 2, "two");
    EXPECT_EQ(window.held_count(), 0u);
    EXPECT_EQ(window.expected_seq(), 3 + cap);
    for (uint32_t seq = 3 + cap; seq <= 2 + cap + over; ++seq) receive(500, CHANNEL_SEQUENCE, seq, "again");
    EXPECT_EQ(window.expected_seq(), 3 + cap + over);
    // Counts 1, then 2, then cap held frames, then the over frames that were sent again. Index 2
    // is therefore number 3, the first of the large bodies.
    ASSERT_EQ(recorder.delivered.size(), static_cast<size_t>(2 + cap + over));
    EXPECT_EQ(recorder.delivered[1].body, "two");
    EXPECT_EQ(recorder.delivered[2].body, big);
    EXPECT_EQ(recorder.delivered.back().body, "again");

    // A later spell is logged again.
    receive(500, CHANNEL_SEQUENCE, 3 + cap + over + 1 + cap, "beyond");
    for (uint32_t seq = 3 + cap + over + 1; seq < 3 + cap + over + cap; ++seq) receive(500, CHANNEL_SEQUENCE, seq, "x");
    EXPECT_EQ(window.held_count(), cap);
    receive(500, CHANNEL_SEQUENCE, 3 + cap + over + cap + 5, "dropped");
    // The drop counter is a running total that filling the gap does not reset: 40 from the first
    // spell plus 1.
    EXPECT_EQ(window.held_drops(), over + 1);
    EXPECT_EQ(lines.size(), 2u);
    g_log_cb = saved;
    s_lines = nullptr;
}

// Order does not matter on this channel: 5 is delivered at once and 4 still follows it. Only a
// repeated number is suppressed, and the repeat is acknowledged all the same.
TEST_F(CReliableWindowTest, ReliableFramesAreHandedOnOnceEach) {
    receive(501, CHANNEL_RELIABLE, 5, "a");
    receive(501, CHANNEL_RELIABLE, 5, "a again");
    receive(501, CHANNEL_RELIABLE, 4, "b");
    EXPECT_EQ(recorder.bodies(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(socket.acks().size(), 3u);
}

TEST_F(CReliableWindowTest, SeenListForgetsSequenceNumbersFarBehind) {
    for (uint32_t seq = 1; seq <= 1000; ++seq) receive(501, CHANNEL_RELIABLE, seq, "x");
    // With 1000 as the newest number, 700 is the oldest still remembered. The range 700 to 1000
    // holds 301 numbers, hence the bound on the count.
    EXPECT_FALSE(window.seen_contains(699));
    EXPECT_TRUE(window.seen_contains(700));
    EXPECT_TRUE(window.seen_contains(1000));
    EXPECT_LE(window.seen_count(), 301u);
}

// Both frames carry number 0 and both are delivered, so the number has no effect on this channel.
// A frame on channel 9 is neither delivered nor acknowledged.
TEST_F(CReliableWindowTest, NotifyFramesAreNeitherAckedNorDeduplicated) {
    receive(502, CHANNEL_NOTIFY, 0, "n");
    receive(502, CHANNEL_NOTIFY, 0, "n");
    receive(502, 9, 0, "unknown channel");
    EXPECT_EQ(recorder.bodies(), (std::vector<std::string>{"n", "n"}));
    EXPECT_TRUE(socket.acks().empty());
}

// Frames that arrive before the login answer are judged again once it names the start: remembered
// and held numbers below 10 are discarded, those above it stay.
TEST_F(CReliableWindowTest, LoginResponseSetsTheStartAndDropsItsTrailer) {
    receive(501, CHANNEL_RELIABLE, 3, "r3");
    receive(501, CHANNEL_RELIABLE, 12, "r12");
    receive(500, CHANNEL_SEQUENCE, 11, "s11");
    receive(500, CHANNEL_SEQUENCE, 9, "s9");
    // The two reliable frames were delivered on arrival; clearing them leaves the login answer as
    // the first entry.
    recorder.delivered.clear();
    const std::string payload = "{\"code\":0}";
    // The last four bytes are the start number, 0x0000000A = 10. The explicit length 4 is needed
    // because the literal begins with NUL bytes.
    receive(MSG_LOGIN_RESP, CHANNEL_NOTIFY, 0, payload + std::string("\x00\x00\x00\x0A", 4), 42);
    EXPECT_EQ(window.uid(), 42u) << "the server's uid is adopted";
    EXPECT_EQ(window.expected_seq(), 10u);
    EXPECT_EQ(window.status(), CReliableWindow::STATUS_LOGGED_IN);
    EXPECT_EQ(recorder.statuses.back(), CReliableWindow::STATUS_LOGGED_IN);
    ASSERT_EQ(recorder.delivered.size(), 1u);
    EXPECT_EQ(recorder.delivered[0].msgid, MSG_LOGIN_RESP);
    EXPECT_EQ(recorder.delivered[0].body, payload);
    EXPECT_FALSE(window.seen_contains(3));
    EXPECT_TRUE(window.seen_contains(12));
    EXPECT_EQ(window.held_count(), 1u) << "11 waits for 10; 9 lies below the start";
    receive(500, CHANNEL_SEQUENCE, 10, "s10");
    EXPECT_EQ(recorder.bodies(), (std::vector<std::string>{payload, "s10", "s11"}));
}

TEST_F(CReliableWindowTest, ResetKeepsAndDeliversTheFrameHeldAtTheNewStart) {
    receive(500, CHANNEL_SEQUENCE, 5, "five");
    receive(500, CHANNEL_SEQUENCE, 6, "six");
    receive(500, CHANNEL_SEQUENCE, 9, "nine");
    // Number 5 equals the new start, so it is due at once and 6 follows it. Delivery stops at 7,
    // and 9 stays held behind that gap.
    window.reset_startseq(5);
    EXPECT_EQ(recorder.bodies(), (std::vector<std::string>{"five", "six"}));
    EXPECT_EQ(window.expected_seq(), 7u);
    EXPECT_EQ(window.held_count(), 1u);
}

TEST_F(CReliableWindowTest, ResetToZeroOrOneEmptiesBothLists) {
    // The second round uses the same numbers again, which works only because the first reset
    // emptied both lists.
    for (uint32_t start : {0u, 1u}) {
        receive(501, CHANNEL_RELIABLE, 4, "r");
        receive(500, CHANNEL_SEQUENCE, 40, "s");
        window.reset_startseq(start);
        EXPECT_EQ(window.seen_count(), 0u) << start;
        EXPECT_EQ(window.held_count(), 0u) << start;
        EXPECT_EQ(window.expected_seq(), start);
    }
}

TEST_F(CReliableWindowTest, ControlResponses) {
    // A non-zero code in the four-byte body means refused: the caller learns it from the return
    // value and no status is reported.
    EXPECT_EQ(receive(MSG_CONNECT_RESP, CHANNEL_NOTIFY, 0, std::string("\x00\x00\x00\x01", 4)),
              CReliableWindow::RECV_CONNECT_REFUSED);
    EXPECT_TRUE(recorder.statuses.empty());
    EXPECT_EQ(receive(MSG_CONNECT_RESP, CHANNEL_NOTIFY, 0, std::string("\x00\x00\x00\x00", 4)),
              CReliableWindow::RECV_OK);
    EXPECT_EQ(recorder.statuses, (std::vector<int>{CReliableWindow::STATUS_CONNECT_ACCEPTED}));
    EXPECT_EQ(receive(MSG_STOP_NOTICE, CHANNEL_RELIABLE, 3, ""), CReliableWindow::RECV_STOP_NOTICE);
    // The second four bytes are the new start, 0x21 = 33, while the uid 77 is taken from the frame
    // header.
    EXPECT_EQ(receive(MSG_RECONNECT_RESP, CHANNEL_NOTIFY, 0, std::string("\x00\x00\x00\x00\x00\x00\x00\x21", 8), 77),
              CReliableWindow::RECV_OK);
    EXPECT_EQ(window.uid(), 77u);
    EXPECT_EQ(window.expected_seq(), 33u);
    // The callback reports that the reconnect was answered, whereas status() itself moves on to
    // logged in; the two values differ on purpose of the check.
    EXPECT_EQ(recorder.statuses.back(), CReliableWindow::STATUS_RECONNECT_ANSWERED);
    EXPECT_EQ(window.status(), CReliableWindow::STATUS_LOGGED_IN);
    EXPECT_TRUE(recorder.delivered.empty()) << "control responses are never handed on";
    EXPECT_TRUE(socket.acks().empty()) << "nor acknowledged";
}

TEST_F(CReliableWindowTest, RequestsCarryTheUidTheServerGave) {
    receive(MSG_RECONNECT_RESP, CHANNEL_NOTIFY, 0, std::string(8, '\0'), 77);
    // Drops whatever was sent so far, so that indexes 0 and 1 below are the two requests.
    socket.sent.clear();
    const std::string token = "tok";
    window.send_reconnect_req(reinterpret_cast<const unsigned char*>(token.data()), 3);
    window.send_connect_req(1, 0);
    ASSERT_EQ(socket.sent.size(), 2u);
    EXPECT_EQ(socket.sent[0].msgid, MSG_RECONNECT_REQ);
    EXPECT_EQ(socket.sent[0].uid, 77u);
    // Four bytes of uid (0x4D = 77), two bytes of token length (3), then the token: nine bytes in
    // total.
    EXPECT_EQ(socket.sent[0].body, std::string("\x00\x00\x00\x4D\x00\x03tok", 9));
    EXPECT_EQ(socket.sent[1].msgid, MSG_CONNECT_REQ);
    EXPECT_EQ(socket.sent[1].uid, 77u);
    // Each channel has its own counter starting at 1, and the two requests above have not used up
    // a notify number.
    EXPECT_EQ(window.get_seq(CHANNEL_NOTIFY), 1u);
    EXPECT_EQ(window.get_seq(CHANNEL_NOTIFY), 2u);
    EXPECT_EQ(window.get_seq(CHANNEL_SEQUENCE), 1u);
}

TEST_F(CReliableWindowTest, FramesThatCannotBeReadAreSkipped) {
    // The full frame has 19 bytes. Cut to 17, it still announces 15 bytes after the length field
    // but carries only 13.
    const std::string broken = frameBytes(500, CHANNEL_SEQUENCE, 7, 1, "abc").substr(0, 17);
    EXPECT_EQ(window.on_recv_message(reinterpret_cast<const unsigned char*>(broken.data()), broken.size()),
              CReliableWindow::RECV_OK);
    EXPECT_TRUE(recorder.delivered.empty());
    EXPECT_TRUE(socket.acks().empty());
    // Number 1 is still due, which shows that the unreadable frame did not advance the sequence.
    receive(500, CHANNEL_SEQUENCE, 1, "one");
    EXPECT_EQ(recorder.bodies(), (std::vector<std::string>{"one"}));
}
