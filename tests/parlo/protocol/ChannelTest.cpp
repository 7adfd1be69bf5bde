#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "wb_mem_slab.h"
#include "wb_object_pool.h"
#include "wb_order_channel.h"
#include "wb_reliable_channel.h"
#include "LogCapture.h"

namespace {

uint64_t g_now = 1000000;
uint64_t fake_now() { return g_now; }

// ---- ordered channel ----

struct ParloOrderedChannel : ::testing::Test {
    void SetUp() override {
        g_now = 1000000;
        slab = slab_create();
        sender = order_sender_create(1000000);
        sender->now = fake_now;
        receiver = order_reciver_create(on_dispatch, this);
        ASSERT_EQ(wb_bin_stream_init(&empty), 0);
    }
    void TearDown() override {
        order_sender_destroy(sender);
        order_reciver_destroy(receiver);
        slab_destroy(slab);
        wb_bin_stream_destroy(&empty);
        EXPECT_EQ(live, 0) << "every message object is released exactly once";
    }
    wb_send_event_t* make(uint32_t cid) {
        auto* ev = static_cast<wb_send_event_t*>(slab_alloc(slab));
        std::memset(ev, 0, sizeof(*ev));
        ev->owner = this;
        ev->transmit = on_transmit;
        ev->release = on_release;
        ev->header.msgId = ZONE_LOCK_NOTIFY;
        ev->header.cid = cid;
        ++live;
        return ev;
    }
    static int on_transmit(wb_send_event_t* ev) {
        static_cast<ParloOrderedChannel*>(ev->owner)->sent.push_back(ev->header.cid);
        return 0;
    }
    static void on_release(wb_send_event_t* ev) {
        auto* f = static_cast<ParloOrderedChannel*>(ev->owner);
        --f->live;
        slab_free(f->slab, ev);
    }
    static void on_dispatch(void* user, zone_header_t* h, zone_msg_body_t*) {
        static_cast<ParloOrderedChannel*>(user)->released.push_back(h->cid);
    }
    slab_t* slab = nullptr;
    order_sender_t* sender = nullptr;
    order_reciver_t* receiver = nullptr;
    wb_bin_stream_t empty;
    std::vector<uint32_t> sent, released;
    int live = 0;
};

TEST_F(ParloOrderedChannel, ReceiverReleasesInOrderAndParksGaps) {
    order_reciver_start(receiver, 5);  // base 4
    EXPECT_EQ(order_reciver_put(receiver, make(5), &empty, 0), 0);
    EXPECT_EQ(order_reciver_put(receiver, make(7), &empty, 0), -1);  // parked, still acknowledged by the caller
    EXPECT_EQ(order_reciver_put(receiver, make(7), &empty, 0), -1);  // parked twice: the copy is released
    EXPECT_EQ(order_reciver_put(receiver, make(6), &empty, 0), 0);
    EXPECT_EQ(released, (std::vector<uint32_t>{5, 6, 7}));
    EXPECT_EQ(order_reciver_put(receiver, make(6), &empty, 0), -1);        // duplicate
    EXPECT_EQ(order_reciver_put(receiver, make(7 + 512), &empty, 0), -2);  // too far ahead: not acknowledged
    EXPECT_EQ(order_reciver_put(receiver, make(7 + 511), &empty, 0), -1);
    order_reciver_clear(receiver);  // releases what is parked
    EXPECT_EQ(released.size(), 3u);
}

TEST_F(ParloOrderedChannel, NothingBeforeTheConnectReply) {
    EXPECT_EQ(order_reciver_put(receiver, make(3), &empty, 0), -2);
    wb_send_event_t* ack = make(40);
    ack->header.msgId = ZONE_CONNECT_ACK;
    EXPECT_EQ(order_reciver_put(receiver, ack, &empty, 1), 0);
    EXPECT_EQ(order_reciver_put(receiver, make(41), &empty, 0), 0);
    EXPECT_EQ(released, (std::vector<uint32_t>{40, 41}));
}

TEST_F(ParloOrderedChannel, NumberingMayWrap) {
    order_reciver_start(receiver, 0xFFFFFFFFu);
    EXPECT_EQ(order_reciver_put(receiver, make(0), &empty, 0), -1);  // ahead: parked
    EXPECT_EQ(order_reciver_put(receiver, make(0xFFFFFFFFu), &empty, 0), 0);
    EXPECT_EQ(released, (std::vector<uint32_t>{0xFFFFFFFFu, 0}));
}

TEST_F(ParloOrderedChannel, ClosedSenderSendsOnlyTheFirstMessage) {
    uint32_t c0 = order_sender_get_cid(sender);
    EXPECT_EQ(order_sender_put(sender, c0, make(c0), 1), 0);
    uint32_t c1 = order_sender_get_cid(sender);
    wb_send_event_t* m1 = make(c1);
    EXPECT_EQ(order_sender_put(sender, c1, m1, 0), 0);
    wb_send_event_t* dup = make(c1);
    EXPECT_EQ(order_sender_put(sender, c1, dup, 0), -1);  // the caller keeps it
    on_release(dup);
    EXPECT_EQ(sent, (std::vector<uint32_t>{0}));
    order_sender_acked(sender, c0);  // opens the channel
    EXPECT_EQ(sender->state, ORDER_OPEN);
    order_sender_loopevent(sender, g_now);
    EXPECT_EQ(order_sender_sendqueue_size(sender), 1u);
    EXPECT_EQ(sent, (std::vector<uint32_t>{0, 1})) << "the waiting message goes out as soon as it is in flight";
}

TEST_F(ParloOrderedChannel, RetransmitsUntilAcknowledgedThenBacksOff) {
    order_sender_start(sender, 1);
    order_sender_restore(sender, 20000);
    for (uint32_t i = 0; i < 10; ++i) {
        uint32_t cid = order_sender_get_cid(sender);
        ASSERT_EQ(order_sender_put(sender, cid, make(cid), 0), 0);
    }
    EXPECT_EQ(sent.size(), 10u);
    order_sender_acked(sender, 3);
    g_now += sender->rtt;
    order_sender_loopevent(sender, g_now);
    EXPECT_EQ(sent.size(), 19u);  // every unacknowledged one was sent again
    EXPECT_EQ(order_sender_sendqueue_size(sender), 9u);
    sent.clear();
    // Keep retransmitting without a round-trip sample: on the 97th the sender becomes congested.
    uint32_t loops = 0;
    while (sender->state != ORDER_CONGESTED && loops < 100) {
        g_now += sender->rtt;
        order_sender_loopevent(sender, g_now);
        ++loops;
    }
    EXPECT_EQ(sender->state, ORDER_CONGESTED);
    EXPECT_EQ(sent.size(), 97u - 9u);  // 9 retransmissions were counted in the first round
    uint32_t cid = order_sender_get_cid(sender);
    size_t before = sent.size();
    ASSERT_EQ(order_sender_put(sender, cid, make(cid), 0), 0);
    EXPECT_EQ(sent.size(), before);  // waits in the pending list
    order_sender_restore(sender, 20000);
    EXPECT_EQ(sender->state, ORDER_OPEN);
    for (uint32_t c = 1; c <= cid; ++c) order_sender_acked(sender, c);
    order_sender_loopevent(sender, g_now);
    g_now += sender->rtt;
    order_sender_loopevent(sender, g_now);
    g_now += sender->rtt;
    order_sender_loopevent(sender, g_now);
    EXPECT_LE(order_sender_sendqueue_size(sender), 1u);
}

TEST_F(ParloOrderedChannel, AtMost256InFlight) {
    order_sender_start(sender, 0);
    for (uint32_t i = 0; i < 300; ++i) {
        uint32_t cid = order_sender_get_cid(sender);
        ASSERT_EQ(order_sender_put(sender, cid, make(cid), 0), 0);
    }
    EXPECT_EQ(sent.size(), 256u);
    EXPECT_EQ(list_size(sender->pending), 44u);
    for (uint32_t c = 0; c < 100; ++c) order_sender_acked(sender, c);
    order_sender_loopevent(sender, g_now);
    EXPECT_EQ(list_size(sender->pending), 0u);
    EXPECT_EQ(list_size(sender->in_flight), 200u);
}

// A peer that acknowledges every message a fixed time after it went out, on the test's clock.
struct AnsweringPeer {
    uint64_t delay_us;
    std::vector<uint32_t> lost;                      // never acknowledged
    size_t answered = 0;                             // transmissions looked at so far
    std::vector<std::pair<uint64_t, uint32_t>> due;  // (time, cid) not yet acknowledged
    void step(ParloOrderedChannel& f, const std::vector<uint64_t>& sent_at) {
        for (; answered < f.sent.size(); ++answered) {
            uint32_t cid = f.sent[answered];
            if (std::find(lost.begin(), lost.end(), cid) == lost.end())
                due.emplace_back(sent_at[answered] + delay_us, cid);
        }
        for (auto it = due.begin(); it != due.end();) {
            if (it->first <= g_now) {
                order_sender_acked(f.sender, it->second);
                it = due.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// A backlog behind a full flight goes out as fast as the acknowledgements make room: each message once,
// and, with nothing lost, without the sender ever backing off. (Held for a time-out each before going out
// and counted as retransmissions, the backlog drained one flight per time-out and backed the sender off
// every 97 messages, so a backlog once formed lasted as long as messages kept coming.)
TEST_F(ParloOrderedChannel, BacklogBehindAFullFlightGoesOutAtOnceWithoutABackOff) {
    constexpr uint32_t kMessages = 1000;
    order_sender_start(sender, 1);
    order_sender_restore(sender, 10000);
    std::vector<uint64_t> sent_at;  // beside sent
    auto note = [&] { sent_at.resize(sent.size(), g_now); };
    for (uint32_t i = 0; i < kMessages; ++i) {
        uint32_t cid = order_sender_get_cid(sender);
        ASSERT_EQ(order_sender_put(sender, cid, make(cid), 0), 0);
    }
    note();
    ASSERT_EQ(sent.size(), static_cast<size_t>(ORDER_MAX_IN_FLIGHT));
    AnsweringPeer peer{2000, {}};  // well inside the time-out: nothing is sent twice
    const uint64_t start = g_now;
    while (order_sender_sendqueue_size(sender) > 0 && g_now - start < 1000000) {
        g_now += 1000;
        peer.step(*this, sent_at);
        order_sender_loopevent(sender, g_now);
        note();
        ASSERT_NE(sender->state, ORDER_CONGESTED) << "backed off without a loss, at " << sent.size();
    }
    EXPECT_EQ(order_sender_sendqueue_size(sender), 0u);
    EXPECT_EQ(sent.size(), static_cast<size_t>(kMessages)) << "each message once";
    EXPECT_EQ(sender->retransmits, 0u);
    // Four flights, each one acknowledgement delay and a loop pass long.
    EXPECT_LE(g_now - start, 5u * (peer.delay_us + 1000));
}

// Until a round trip has been measured the time-out comes from the estimate the channel was opened with
// (a second; the time-out starts at a quarter of it). The first round trip measured, by an acknowledgement
// or by a ping's answer, replaces it, so a message lost before then is sent again about one round trip
// later. (Acknowledgements pulled the time-out toward the estimate instead, and a ping's answer was only
// averaged in: a message lost early waited up to a second, with the flight full and a backlog behind it.)
TEST_F(ParloOrderedChannel, FirstRoundTripMeasuredReplacesTheOpenEstimate) {
    constexpr uint64_t kRoundTripUs = 10000;
    struct Case {
        const char* name;
        bool traffic;  // messages follow the lost one and are acknowledged; else a ping's answer comes
    };
    for (const Case& c : {Case{"acknowledgements", true}, Case{"ping answer", false}}) {
        SCOPED_TRACE(c.name);
        order_sender_start(sender, 1);
        order_sender_open(sender, 1000000);
        const uint64_t open_rtt = sender->rtt;
        sent.clear();
        std::vector<uint64_t> sent_at;
        auto note = [&] { sent_at.resize(sent.size(), g_now); };
        const uint32_t lost = order_sender_get_cid(sender);
        ASSERT_EQ(order_sender_put(sender, lost, make(lost), 0), 0);
        note();
        const uint64_t lost_at = g_now;
        AnsweringPeer peer{kRoundTripUs, {lost}};
        bool answered_ping = false;
        // A message every quarter millisecond, as the channel benchmark's paced row sends them; a second at most.
        while (std::count(sent.begin(), sent.end(), lost) < 2 && g_now - lost_at < 1000000) {
            g_now += 250;
            if (c.traffic && list_size(sender->pending) < 64) {
                uint32_t cid = order_sender_get_cid(sender);
                ASSERT_EQ(order_sender_put(sender, cid, make(cid), 0), 0);
                note();
            }
            if (!c.traffic && !answered_ping && g_now - lost_at >= kRoundTripUs) {
                order_sender_restore(sender, kRoundTripUs);
                answered_ping = true;
            }
            peer.step(*this, sent_at);
            order_sender_loopevent(sender, g_now);
            note();
            ASSERT_LE(sender->rtt, open_rtt) << "the time-out never grows toward the open estimate";
        }
        ASSERT_EQ(std::count(sent.begin(), sent.end(), lost), 2) << "sent again";
        const size_t again = static_cast<size_t>(std::find(sent.begin() + 1, sent.end(), lost) - sent.begin());
        EXPECT_LE(sent_at[again] - lost_at, 3 * kRoundTripUs);
        EXPECT_EQ(sender->state, ORDER_OPEN);
        order_sender_clear(sender);
    }
}

// A burst far beyond what the old count limit allowed is taken whole: the bound is in bytes held, far
// above any real burst.
TEST_F(ParloOrderedChannel, TenThousandMessagesAtOnceAreAllTaken) {
    // Closed, as while connecting: everything but the connect request waits.
    for (uint32_t i = 0; i < 10000; ++i) {
        uint32_t cid = order_sender_get_cid(sender);
        ASSERT_EQ(order_sender_put(sender, cid, make(cid), 0), 0) << i;
    }
    EXPECT_EQ(list_size(sender->pending), 10000u);
    EXPECT_GE(ORDER_MAX_PENDING_BYTES, 10000u * ORDER_MESSAGE_BYTES * 4) << "far above a board of 10,000 objects";
}

// At the bound a message is refused with its own result and a log line for the run of refusals; it stays
// the caller's, and is taken once the list has room again.
TEST_F(ParloOrderedChannel, PendingListAtItsBoundRefusesUntilItDrains) {
    LogCapture log;
    constexpr uint32_t kRoom = 8;
    sender->max_pending_bytes = kRoom * ORDER_MESSAGE_BYTES;
    for (uint32_t i = 0; i < kRoom; ++i) {
        uint32_t cid = order_sender_get_cid(sender);
        ASSERT_EQ(order_sender_put(sender, cid, make(cid), 0), 0) << i;
    }
    EXPECT_FALSE(order_sender_has_room(sender, 1));
    uint32_t cid = order_sender_get_cid(sender);
    for (int attempt = 0; attempt < 2; ++attempt) {
        wb_send_event_t* refused = make(cid);
        EXPECT_EQ(order_sender_put(sender, cid, refused, 0), ORDER_PUT_FULL);
        on_release(refused);  // a refused message stays the caller's
    }
    EXPECT_EQ(list_size(sender->pending), static_cast<size_t>(kRoom));
    EXPECT_EQ(log.count("pending list full"), 1u) << "one line for the run of refusals";
    // The connect request itself still goes out.
    uint32_t connect = order_sender_get_cid(sender);
    EXPECT_EQ(order_sender_put(sender, connect, make(connect), 1), 0);
    EXPECT_EQ(sent.back(), connect);
    // Open: the list drains into the flight, and the refused message is taken now.
    order_sender_acked(sender, connect);
    order_sender_loopevent(sender, g_now);
    EXPECT_TRUE(order_sender_has_room(sender, kRoom));
    EXPECT_EQ(order_sender_put(sender, cid, make(cid), 0), 0);
    EXPECT_EQ(log.count("pending list has room again, refused=2"), 1u);
}

// ---- pen windows ----

struct ParloPenWindows : ::testing::Test {
    void SetUp() override {
        g_now = 1000000;
        pool = pool_create_bin_stream("bin stream pool", 64);
        sw = send_window_create(on_transmit, this, pool);
        sw->now = fake_now;
        rw = recv_window_create(on_ack, on_deliver, this);
        rw->now = fake_now;
        recv_window_reset(rw);
    }
    void TearDown() override {
        send_window_destroy(sw);
        recv_window_destroy(rw);
        pool_destroy(pool);
    }
    static int on_transmit(void* user, const uint8_t* data, uint32_t len, uint32_t id, uint32_t) {
        auto* f = static_cast<ParloPenWindows*>(user);
        f->sent.push_back(id);
        f->payloads.emplace_back(reinterpret_cast<const char*>(data), len);
        if (f->payload_is_id) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), len), "p" + std::to_string(id));
        }
        return 0;
    }
    static void on_ack(void* user, uint32_t base, uint32_t bitmap) {
        static_cast<ParloPenWindows*>(user)->acks.emplace_back(base, bitmap);
    }
    static void on_deliver(void* user, const uint8_t* data, uint32_t len, uint32_t from) {
        auto* f = static_cast<ParloPenWindows*>(user);
        f->delivered.emplace_back(reinterpret_cast<const char*>(data), len);
        EXPECT_EQ(from, 77u);
    }
    void put(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            std::string p = "p" + std::to_string(sw->next_id);
            send_window_put(sw, p.data(), static_cast<uint32_t>(p.size()), 0);
        }
    }
    void feed(uint32_t id) {
        std::string p = "p" + std::to_string(id);
        recv_window_process(rw, id, reinterpret_cast<const uint8_t*>(p.data()), static_cast<uint32_t>(p.size()), 77);
    }
    object_pool_t* pool = nullptr;
    send_window_t* sw = nullptr;
    recv_window_t* rw = nullptr;
    std::vector<uint32_t> sent;
    std::vector<std::string> payloads;  // as transmitted, beside sent
    bool payload_is_id = true;          // every payload is "p" and the id it was put with
    std::vector<std::pair<uint32_t, uint32_t>> acks;
    std::vector<std::string> delivered;
};

// Pen ids start at 0 after a reset. The connect request names the last id acknowledged, 0 for none: a
// window whose only acknowledged id is 0 would read the same, and says so.
constexpr uint32_t kFirst = SEND_WINDOW_FIRST_ID;

TEST_F(ParloPenWindows, IdsStartAtZeroAfterAReset) {
    EXPECT_EQ(kFirst, 0u);
    EXPECT_EQ(send_window_last_acked(sw), 0u);
    EXPECT_FALSE(send_window_ambiguous(sw));
    put(3);
    EXPECT_EQ(sent, (std::vector<uint32_t>{0, 1, 2}));
    send_window_on_ack(sw, 1, 0, 0);  // id 0 acknowledged
    EXPECT_EQ(send_window_last_acked(sw), 0u);
    EXPECT_TRUE(send_window_ambiguous(sw)) << "id 0 acknowledged reads as none acknowledged";
    send_window_on_ack(sw, 2, 0, 0);
    EXPECT_EQ(send_window_last_acked(sw), 1u);
    EXPECT_FALSE(send_window_ambiguous(sw));
    send_window_reset(sw);
    EXPECT_EQ(send_window_last_acked(sw), 0u);
    EXPECT_FALSE(send_window_ambiguous(sw));
    EXPECT_EQ(sw->next_id, kFirst);
    // A late acknowledgement of the earlier ids names what this window never sent: it changes nothing.
    send_window_on_ack(sw, 1, 0, 0);
    EXPECT_EQ(sw->base, kFirst);
    sent.clear();
    put(1);
    EXPECT_EQ(sent, (std::vector<uint32_t>{0})) << "a reset window starts at id 0 again";
    // Id 0 is still in flight: a heartbeat after its timer sends it again.
    sent.clear();
    send_window_heartbeat(sw, ~0ull >> 1);
    EXPECT_EQ(sent, (std::vector<uint32_t>{0}));
    send_window_on_ack(sw, 1, 0, 0);
    EXPECT_EQ(sw->base, 1u);
}

// Renumbering keeps every unacknowledged payload once, in its order, from id 0: those in flight (also
// those the bitmap marked, which a new connection must get again) and those still waiting.
TEST_F(ParloPenWindows, RenumberingStartsWhatIsUnacknowledgedAgainFromZero) {
    put(40);  // ids 0 to 30 in flight, 31 to 39 waiting
    send_window_on_ack(sw, 1, 1u << 2, 0);  // 0 acknowledged, 3 marked
    ASSERT_TRUE(send_window_ambiguous(sw));
    sent.clear();
    payloads.clear();
    payload_is_id = false;
    send_window_renumber(sw);
    EXPECT_EQ(sw->base, 0u);
    EXPECT_EQ(send_window_last_acked(sw), 0u);
    EXPECT_FALSE(send_window_ambiguous(sw));
    EXPECT_EQ(send_window_outstanding(sw), 39u);
    ASSERT_EQ(sent.size(), 31u);  // a full window goes out at once
    for (uint32_t i = 0; i < 31; ++i) {
        EXPECT_EQ(sent[i], i);
        EXPECT_EQ(payloads[i], "p" + std::to_string(i + 1));
    }
    // The rest follow as the room acknowledges, still in order and under the new ids.
    send_window_on_ack(sw, 31, 0, 0);
    ASSERT_EQ(sent.size(), 31u + 8u + 1u);  // the base is sent again with the acknowledgement
    for (uint32_t i = 31; i < 39; ++i) {
        EXPECT_EQ(sent[i], i);
        EXPECT_EQ(payloads[i], "p" + std::to_string(i + 1));
    }
    send_window_on_ack(sw, 39, 0, 0);
    EXPECT_EQ(send_window_outstanding(sw), 0u);
    EXPECT_EQ(sw->next_id, 39u);
}

TEST_F(ParloPenWindows, ThirtyOneInFlight) {
    put(40);
    ASSERT_EQ(sent.size(), 31u);
    EXPECT_EQ(sent.back(), kFirst + 30);
    EXPECT_EQ(send_window_outstanding(sw), 40u);
    EXPECT_EQ(send_window_move(sw, kFirst + 5), kFirst + 35);
    EXPECT_EQ(sent.size(), 36u);
    EXPECT_EQ(sent.back(), kFirst + 35);
}

TEST_F(ParloPenWindows, AcknowledgementFreesMarksAndResendsTheBase) {
    put(11);  // ids 0 to 10
    sent.clear();
    send_window_on_ack(sw, 5, (1u << 1) | (1u << 2), 0);
    EXPECT_EQ(sw->base, 5u);
    EXPECT_FALSE(sw->slots[4].used);
    EXPECT_TRUE(sw->slots[6].acked);
    EXPECT_TRUE(sw->slots[7].acked);
    EXPECT_FALSE(sw->slots[8].acked);
    EXPECT_EQ(sent, (std::vector<uint32_t>{5}));
    // Outside [base, max + 1]: ignored.
    send_window_on_ack(sw, 4, 0, 0);
    send_window_on_ack(sw, 12, 0, 0);
    EXPECT_EQ(sw->base, 5u);
    sent.clear();
    g_now += sw->rto;
    send_window_heartbeat(sw, g_now);
    EXPECT_EQ(sent, (std::vector<uint32_t>{5, 8, 9, 10}));  // 6 and 7 are acknowledged
}

TEST_F(ParloPenWindows, RetransmissionTimer) {
    send_window_rtt(sw, 0);  // (0 + 3 * 125000) / 4
    EXPECT_EQ(sw->rto, 93750u);
    sw->rto = 10000;
    send_window_rtt(sw, 5000);  // 35000 is not above 39999
    EXPECT_EQ(sw->rto, 10000u);
}

TEST_F(ParloPenWindows, ReceiverReordersAndAcknowledgesAfterThree) {
    recv_window_set_base(rw, 10);
    feed(12);
    feed(11);
    EXPECT_TRUE(delivered.empty());
    feed(10);
    EXPECT_EQ(delivered, (std::vector<std::string>{"p10", "p11", "p12"}));
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0], std::make_pair(13u, 0u));
    feed(11);       // below the base
    feed(13 + 32);  // beyond the window
    EXPECT_EQ(delivered.size(), 3u);
}

TEST_F(ParloPenWindows, ThirtyTwoWaitingIdsDoNotOverwriteEachOther) {
    for (uint32_t id = 1; id <= 31; ++id) feed(id);  // base 0 is missing: all wait
    EXPECT_TRUE(delivered.empty());
    feed(0);
    ASSERT_EQ(delivered.size(), 32u);
    for (uint32_t id = 0; id < 32; ++id) EXPECT_EQ(delivered[id], "p" + std::to_string(id));
    EXPECT_EQ(rw->base, 32u);
}

TEST_F(ParloPenWindows, IdleIntervalsDoubleTheAcknowledgementInterval) {
    recv_window_set_base(rw, 1);
    for (int i = 0; i < 11; ++i) {
        g_now += rw->interval_us;
        recv_window_heartbeat(rw, g_now);
    }
    EXPECT_EQ(rw->interval_us, 200000u);
    EXPECT_EQ(acks.size(), 11u);
    feed(1);
    EXPECT_EQ(rw->interval_us, 100000u);
}

TEST_F(ParloPenWindows, SendAndReceiveWindowsTogether) {
    // The two windows wired back to back through a lossy path deliver everything once and in order.
    struct Link {
        ParloPenWindows* f;
        uint32_t n = 0;
    } link{this};
    send_window_t* s2 = send_window_create(
        [](void* user, const uint8_t* data, uint32_t len, uint32_t id, uint32_t) {
            auto* l = static_cast<Link*>(user);
            if (++l->n % 4 == 0) return 0;  // every fourth datagram is lost
            recv_window_process(l->f->rw, id, data, len, 77);
            return 0;
        },
        &link, pool);
    s2->now = fake_now;
    recv_window_set_base(rw, kFirst);
    for (uint32_t i = 0; i < 200; ++i) {
        std::string p = "p" + std::to_string(i);
        send_window_put(s2, p.data(), static_cast<uint32_t>(p.size()), 0);
    }
    for (int tick = 0; tick < 2000 && delivered.size() < 200; ++tick) {
        g_now += 10000;
        recv_window_heartbeat(rw, g_now);
        for (auto& a : acks) send_window_on_ack(s2, a.first, a.second, 0);
        acks.clear();
        send_window_heartbeat(s2, g_now);
    }
    ASSERT_EQ(delivered.size(), 200u);
    for (uint32_t i = 0; i < 200; ++i) EXPECT_EQ(delivered[i], "p" + std::to_string(i));
    send_window_destroy(s2);
}

}  // namespace
