// Peek sessions through the C API against the loopback peek server over real TCP, with the one-second
// ticks scaled down to 50 ms. What must not happen within N ticks is measured in the session's own ticks
// (its log lines carry the tick count they were logged at), never in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PeekServer.h"
#include "PeekTestSupport.h"
#include "api_peek.h"
#include "wb_zone_log.h"

using peek_test::PeekEvents;
using peek_test::PeekServer;
using peek_test::waitUntil;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs viewer sessions against a peek server owned by the fixture and checks what each side saw:
// the session's notifications, log lines and drop counts, and the server's record of connects,
// refusals and pings. A test starts the server first, because connecting needs its port, then
// connects and waits for a condition before it checks. Several tests disturb the exchange on
// purpose, with reordered parts, silence, an overlong length or a wrong access text, and check how
// the session recovers. Teardown destroys the session before it stops the server.
constexpr uint32_t kViewer = 9001;
constexpr uint32_t kTickMs = 50;

class PeekSessionNet : public ::testing::Test {
protected:
    void SetUp() override {
        // Log lines are static, shared by the tests of the process; without this, counts would
        // include those of an earlier test.
        PeekEvents::clearLines();
        peek_timing_t t{0, kTickMs};
        peek_set_timing(&t);
    }
    void TearDown() override {
        // The stamp function reads the session's tick count, so it must go before the session
        // does: a line logged during the destroy would otherwise call it on a handle being torn
        // down.
        PeekEvents::stampWith(nullptr);
        if (session_) peek_destory(session_);
        peek_set_timing(nullptr);
        if (server_) server_->stop();
    }
    void startServer(uint32_t interval_ms = 100) {
        PeekServer::Config c;
        // Each pair is a speaker and its room: frames of 101 are expected to carry room 7001.
        c.speakers = {{101, 7001}, {102, 7002}, {103, 7003}};
        c.interval_ms = interval_ms;
        server_ = std::make_unique<PeekServer>(c);
        ASSERT_TRUE(server_->start());
    }
    void connect(std::vector<uint32_t> speakers = {101, 102}, const char* access = PeekServer::kDefaultAccess) {
        session_ = peek_init(&events_, PeekEvents::notify, PeekEvents::log);
        ASSERT_NE(session_, nullptr);
        // Set before the connect is asked for, so that the "msg connecting" line is already
        // stamped. The handle is captured by value, so the logging thread does not read the
        // fixture's member.
        PeekEvents::stampWith([s = session_] { return peek_session_get_ticks(s); });
        ASSERT_EQ(peek_set_access(session_, access), 0);
        ASSERT_EQ(peek_connect(session_, kViewer, "127.0.0.1", server_->port(), static_cast<uint16_t>(speakers.size()),
                               speakers.data()),
                  0);
    }
    // Takes frames for a while; per speaker the frames taken.
    std::map<uint32_t, std::vector<Bytes>> collect(size_t per_speaker, size_t speakers) {
        // Starts empty on each call, so only frames taken during this call count toward
        // per_speaker. When the wait runs out, the map comes back as far as it got, and callers
        // check the sizes themselves.
        std::map<uint32_t, std::vector<Bytes>> got;
        waitUntil([&] {
            while (peek_frame_t* f = peek_get_frame(session_)) {
                // The bytes are copied because the frame is given back to the session two lines
                // on.
                got[f->uid].emplace_back(f->data, f->data + f->length);
                rooms_[f->uid] = f->rid;
                peek_release_frame(session_, f);
            }
            // A speaker without a frame has no entry, so the loop below alone would not notice
            // that one is missing.
            if (got.size() < speakers) return false;
            for (auto& e : got)
                if (e.second.size() < per_speaker) return false;
            return true;
        });
        return got;
    }
    peek_drop_counts_t drops() {
        peek_drop_counts_t d;
        peek_session_get_drops(session_, &d);
        return d;
    }

    PeekEvents events_;
    std::unique_ptr<PeekServer> server_;
    peek_handle_t* session_ = nullptr;
    std::map<uint32_t, uint32_t> rooms_;
};

}  // namespace

TEST_F(PeekSessionNet, ThumbnailsOfTwoSpeakersArriveWhole) {
    startServer();
    connect();
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_CONNECT) == 1; }));
    auto got = collect(2, 2);
    ASSERT_EQ(got.size(), 2u);
    for (uint32_t uid : {101u, 102u}) {
        ASSERT_GE(got[uid].size(), 2u) << uid;
        for (const Bytes& b : got[uid]) EXPECT_EQ(b, server_->thumbnail(uid)) << uid;
    }
    EXPECT_EQ(rooms_[101], 7001u);
    EXPECT_EQ(rooms_[102], 7002u);
    ASSERT_EQ(server_->connects().size(), 1u);
    EXPECT_EQ(server_->connects()[0].viewer, kViewer);
    EXPECT_EQ(server_->connects()[0].speakers, std::vector<uint32_t>({101, 102}));
    // The first read or write of the connection cleaned the pictures; pings keep it alive.
    EXPECT_GE(events_.notes(PEEK_EVT_CLEAN), 1u);
    EXPECT_TRUE(waitUntil([&] { return server_->pings() >= 2; }));
    // Exactly one connect request: the thumbnails and pings above came over a single connection,
    // without a reconnect.
    EXPECT_EQ(PeekEvents::count("send PK_CONNECT to 127.0.0.1"), 1u);
    EXPECT_EQ(PeekEvents::count("recv PK_CONNECT_ACK, state = session_connected"), 1u);
}

TEST_F(PeekSessionNet, PartsSentOutOfOrderAndUnfinishedFrames) {
    startServer();
    // The last of three parts goes first; the picture must still come out byte for byte.
    server_->setParts(3, {2, 0, 1});
    connect({101});
    auto got = collect(2, 1);
    ASSERT_GE(got[101].size(), 2u);
    for (const Bytes& b : got[101]) EXPECT_EQ(b, server_->thumbnail(101));
    server_->setParts(3, {});
    server_->leaveNextFrameUnfinished();
    // The frame that never got all its parts is counted as lost. Those taken afterwards must match
    // the thumbnail, so none of its leftover parts may end up in them.
    ASSERT_TRUE(waitUntil([&] { return drops().lost_frames >= 1; }));
    got = collect(2, 1);
    for (const Bytes& b : got[101]) EXPECT_EQ(b, server_->thumbnail(101));
}

TEST_F(PeekSessionNet, DataBeforeAcknowledgementIsDropped) {
    startServer();
    server_->setDataBeforeAck(true);
    connect({102});
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_CONNECT) == 1; }));
    // Every part of the early frame is dropped.
    const size_t parts = (server_->thumbnail(102).size() + PK_PAYLOAD_MAX - 1) / PK_PAYLOAD_MAX;
    ASSERT_GE(parts, 1u);
    EXPECT_EQ(drops().early_data, parts);
    EXPECT_EQ(PeekEvents::count("before PK_CONNECT_ACK"), parts);
    auto got = collect(1, 1);
    ASSERT_GE(got[102].size(), 1u);
}

TEST_F(PeekSessionNet, StopReachesTheOwner) {
    startServer();
    connect();
    collect(1, 2);
    server_->sendStop(102);
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_STOP) == 1; }));
    // A copy taken under the collector's lock, so the iterator stays valid while the session
    // thread adds notes.
    const auto notes = events_.all();
    auto stop =
        std::find_if(notes.begin(), notes.end(), [](const PeekEvents::Note& n) { return n.code == PEEK_EVT_STOP; });
    // The value is the speaker; room and speaker come again through the notification's pointer, as
    // its first and second number.
    EXPECT_EQ(stop->value, 102u);
    EXPECT_EQ(stop->rid, 7002u);
    EXPECT_EQ(stop->uid, 102u);
    EXPECT_EQ(PeekEvents::count("recv PK_STOP, uid = 102"), 1u);
}

TEST_F(PeekSessionNet, SilentServerIsReconnectedWithAFullConnect) {
    startServer();
    connect({101, 103});
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_CONNECT) == 1; }));
    const size_t cleans = events_.notes(PEEK_EVT_CLEAN);
    // A message the session handled once `heard_from` ticks were done: its silence starts no earlier.
    const uint64_t heard_from = peek_session_get_ticks(session_);
    // Read after the tick count, not before: a count that rises past this one proves a message
    // handled after `heard_from` was taken. The other way round, the message could be older than
    // `heard_from` and the bound below too high.
    const uint64_t messages = peek_session_get_messages(session_);
    ASSERT_TRUE(waitUntil([&] { return peek_session_get_messages(session_) > messages; }));
    server_->setSilent(true);
    ASSERT_TRUE(waitUntil([&] { return PeekEvents::count("session ready reconnect") > 0; }));
    // Ten silent ticks: the reconnect comes in the tenth tick after that message at the earliest.
    const std::optional<uint64_t> reconnected_at = PeekEvents::firstStamp("session ready reconnect");
    ASSERT_TRUE(reconnected_at.has_value());
    // The stamp counts ticks done, and the tick that reconnects is still running. With heard_from
    // 20 and ten silent ticks, the line may be stamped 29 but no lower.
    EXPECT_GE(*reconnected_at, heard_from + PEEK_SILENT_TICKS - 1);
    server_->setSilent(false);
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_CONNECT) == 2; }));
    const auto connects = server_->connects();
    ASSERT_GE(connects.size(), 2u);
    EXPECT_EQ(connects.back().speakers, std::vector<uint32_t>({101, 103}));
    EXPECT_EQ(connects.back().access, PeekServer::kDefaultAccess);
    // The new connection cleaned the pictures again, beyond those counted before the silence.
    EXPECT_GT(events_.notes(PEEK_EVT_CLEAN), cleans);
    EXPECT_GE(PeekEvents::count("reconnect_ready, state = session_connecting!"), 1u);
}

TEST_F(PeekSessionNet, UnansweredConnectIsRetriedAfterFiveTicks) {
    startServer();
    server_->setSilent(true);
    connect({101});
    // A second accepted connection shows that the retry opens a new one instead of asking again on
    // the first.
    ASSERT_TRUE(waitUntil([&] { return server_->acceptedConnections() >= 2; }));
    EXPECT_GE(PeekEvents::count("session ready reconnect"), 1u);
    // Five unanswered ticks from the connect request: the retry comes in the fifth at the earliest.
    const std::optional<uint64_t> asked_at = PeekEvents::firstStamp("msg connecting, state = session_connecting!");
    const std::optional<uint64_t> retried_at = PeekEvents::firstStamp("session ready reconnect");
    ASSERT_TRUE(asked_at.has_value());
    ASSERT_TRUE(retried_at.has_value());
    // With the request stamped 3 and five ticks allowed, the retry may be stamped 7 at the
    // earliest.
    EXPECT_GE(*retried_at, *asked_at + PEEK_CONNECT_TICKS - 1);
    server_->setSilent(false);
    // The first and only acknowledgement so far: the silent attempts must not have raised a
    // connect notification.
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_CONNECT) == 1; }));
    ASSERT_FALSE(server_->connects().empty());
    EXPECT_EQ(server_->connects().back().speakers, std::vector<uint32_t>({101}));
}

TEST_F(PeekSessionNet, FramedLengthLimit) {
    startServer();
    connect({101});
    collect(1, 1);
    // The limit is inclusive: a message of exactly this length must leave the connection as it is.
    server_->sendLength(PK_MESSAGE_MAX);
    // Taking more frames gives the session time to read past that message; a zero count checked at
    // once would prove little.
    collect(2, 1);
    EXPECT_EQ(PeekEvents::count("necrotic tcp"), 0u);
    EXPECT_EQ(server_->connects().size(), 1u);
    // One above the limit makes the session give up the connection. The counts of 2 below mean it
    // reconnected once and no more.
    server_->sendLength(PK_MESSAGE_MAX + 1);
    ASSERT_TRUE(waitUntil([&] { return PeekEvents::count("3 necrotic tcp, reconnecting") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_CONNECT) == 2; }));
    EXPECT_EQ(server_->connects().size(), 2u);
    EXPECT_EQ(server_->acceptedConnections(), 2u);
}

TEST_F(PeekSessionNet, WrongAccessTextIsRefused) {
    startServer();
    connect({101}, "not the access text");
    // Waiting for the second refusal shows that the session tries again after the first, and that
    // neither try led to a notification or a frame.
    ASSERT_TRUE(waitUntil([&] { return server_->refused() >= 2; }));
    EXPECT_EQ(events_.notes(PEEK_EVT_CONNECT), 0u);
    EXPECT_EQ(server_->framesSent(), 0u);
    EXPECT_EQ(server_->connects().front().access, "not the access text");
}

TEST_F(PeekSessionNet, IgnoreAndSubscribeShapeTheNextConnect) {
    startServer();
    connect({101, 102, 103});
    collect(1, 3);
    ASSERT_EQ(peek_ignore(session_, 102), 0);
    // The call returns before the server knows of the change, so its view of the subscription is
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return server_->subscription() == std::vector<uint32_t>({101, 103}); }));
    // An overlong length is used here to force a reconnect: the next connect must carry the list
    // as changed, not the one first given to peek_connect.
    server_->sendLength(PK_MESSAGE_MAX + 1);
    ASSERT_TRUE(waitUntil([&] { return server_->connects().size() == 2; }));
    EXPECT_EQ(server_->connects().back().speakers, std::vector<uint32_t>({101, 103}));

    std::vector<uint32_t> many(150);
    for (uint32_t i = 0; i < 150; ++i) many[i] = 1000 + i;
    // The session must be connected again before the subscribe, which does nothing while it is
    // idle.
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_CONNECT) == 2; }));
    ASSERT_EQ(peek_subscribe(session_, 1, 150, many.data()), 0);
    // Of 150 speakers, 1000 to 1149, the first 100 are kept, so the last one is 1099.
    ASSERT_TRUE(waitUntil([&] { return server_->subscription().size() == 100; }));
    EXPECT_EQ(server_->subscription().back(), 1099u);
    server_->sendLength(PK_MESSAGE_MAX + 1);
    ASSERT_TRUE(waitUntil([&] { return server_->connects().size() == 3; }));
    // The shortened list is also what the session remembers for its next connect.
    EXPECT_EQ(server_->connects().back().speakers, std::vector<uint32_t>(many.begin(), many.begin() + 100));
}

TEST_F(PeekSessionNet, DisconnectAndLogRouting) {
    startServer();
    // With the protocol log set, the session's lines go there instead of the hook given to peek_init.
    zone_ext_set_log_hook(PeekEvents::log);
    connect({101});
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_CONNECT) == 1; }));
    // From here on lines take the hook given to peek_init again, and the disconnect line counted
    // below arrives through it.
    zone_ext_set_log_hook(nullptr);
    // Both hooks write to the same collector, so a line sent to both would count 2.
    EXPECT_EQ(PeekEvents::count("send PK_CONNECT"), 1u);
    ASSERT_EQ(peek_disconnect(session_, kViewer), 0);
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_DISCONNECT) == 1; }));
    EXPECT_EQ(PeekEvents::count("msg disconnect, state = session_idle"), 1u);
    // Idle: a second disconnect is still answered, ignore and subscribe do nothing.
    ASSERT_EQ(peek_disconnect(session_, kViewer), 0);
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_DISCONNECT) == 2; }));
    const uint32_t one[1] = {103};
    // Returns 0 although the session is idle; the speakers of the next connection are those passed
    // to peek_connect.
    ASSERT_EQ(peek_subscribe(session_, 1, 1, one), 0);
    // A disconnected session can be used again, without a new peek_init or access text.
    ASSERT_EQ(peek_connect(session_, kViewer, "127.0.0.1", server_->port(), 1, one), 0);
    ASSERT_TRUE(waitUntil([&] { return events_.notes(PEEK_EVT_CONNECT) == 2; }));
    EXPECT_EQ(server_->connects().back().speakers, std::vector<uint32_t>({103}));
    peek_ext_log(1, "a line of the framework %d", 5);
    EXPECT_EQ(PeekEvents::count("a line of the framework 5"), 1u);
}
