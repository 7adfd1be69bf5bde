// The room, its connector and router driven directly, without a session thread or a server.
#include <gtest/gtest.h>
#include <zstd.h>

#include <cstring>
#include <string>
#include <vector>

#include "wb_cl_zone.h"
#include "LogCapture.h"

namespace {

// One notice from the room, copied out of the callback's record so that a test can look at it
// after the call has returned. What a and b hold depends on the code: for pen events a is the uid,
// for blob progress a is the percent and b the direction. Both stay 0 where the record has nothing
// to add.
struct Event {
    int code;
    uint32_t arg;
    std::string data;  // the record's bytes of interest
    uint32_t a = 0, b = 0;
};

// Global because the notify callback has no context argument through which it could reach the
// fixture. SetUp empties it, so events never pass from one test to the next.
std::vector<Event> g_events;

// The room's notify callback. The code alone decides which struct rec points to, so each case must
// cast to the type that belongs to its code.
void record(int code, uint32_t arg, const void* rec) {
    Event e{code, arg, {}};
    switch (code) {
        case ZONE_EVT_KV_SYNC:
            // Only an entry notice has its record read. The closing ZONE_SYNC_DONE notice is told
            // apart by arg and leaves a and data empty.
            if (arg == ZONE_SYNC_ENTRY) {
                auto* r = static_cast<const zone_evt_kv_entry_t*>(rec);
                e.a = r->key;
                e.data.assign(reinterpret_cast<const char*>(r->value), r->len);
            }
            break;
        case ZONE_EVT_PEN:
        case ZONE_EVT_PEN_SYNC: {
            auto* r = static_cast<const zone_evt_pen_t*>(rec);
            e.a = r->uid;
            // With a length of 0 the data pointer is not touched, and the event keeps an empty
            // string.
            if (r->len) e.data.assign(reinterpret_cast<const char*>(r->data), r->len);
            break;
        }
        case ZONE_EVT_BLOB_PROGRESS: {
            auto* r = static_cast<const zone_evt_progress_t*>(rec);
            e.a = r->percent;
            e.b = r->direction;
            break;
        }
        case ZONE_EVT_BLOB: {
            auto* r = static_cast<const zone_evt_blob_t*>(rec);
            e.a = r->len;
            e.data.assign(reinterpret_cast<const char*>(r->data), r->len);
            break;
        }
        case ZONE_EVT_KV_OP: {
            auto* r = static_cast<const zone_evt_kv_op_t*>(rec);
            e.a = r->len;
            // Keeps only whether there was a value pointer, which lets a test tell a delete
            // without a value from a set.
            e.b = r->value != nullptr;
            break;
        }
        case ZONE_EVT_CONNECT: {
            auto* r = static_cast<const zone_evt_connect_t*>(rec);
            e.a = r->result;
            break;
        }
        default:
            break;
    }
    // Codes without a case above are stored too, with code and arg, so tests can count kickouts,
    // member notices and microphone events.
    g_events.push_back(e);
}

// Returns copies in order of arrival. Later events do not change a result already taken, so a test
// calls this again after each step it wants to observe.
std::vector<Event> of(int code) {
    std::vector<Event> out;
    for (auto& e : g_events)
        if (e.code == code) out.push_back(e);
    return out;
}

constexpr uint32_t kZid = 77;
constexpr uint32_t kUid = 5;

class RoomLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        room_ = zone_create(1, 3);
        ASSERT_NE(room_, nullptr);
        room_->notify = record;
        // The ids are set by hand on both the room and its transport, because most tests skip
        // connector_start, which gets them through its parameters. The zid has to be the one
        // deliver stamps, or the room ignores the messages.
        room_->zid = kZid;
        room_->uid = kUid;
        room_->trans->uid = kUid;
        room_->trans->zid = kZid;
        su_set_addr(&nowhere_, "127.0.0.1", 9);
    }
    void TearDown() override { zone_destroy(room_); }

    // Puts the room into the connected state without the connect exchange: the transport is
    // started silent and the state is simply assigned. It returns void because ASSERT_EQ needs
    // that of the function it stands in.
    void connected() {
        ASSERT_EQ(trans_start(room_->trans, &nowhere_, 1), 0);  // silent: nothing leaves the host
        room_->state = zone_normal;
    }

    // Hands a message to the room as if it had just been decoded. The cid has two uses here: for
    // an acknowledgement it is the id being acknowledged, for audio it is the frame's sequence
    // number. The default uid 9 stands for some other member.
    void deliver(uint16_t id, zone_msg_body_t& body, uint32_t cid = 0, uint32_t uid = 9) {
        zone_header_t h{};
        h.msgId = id;
        h.zid = kZid;
        h.cid = cid;
        h.uid = uid;
        zone_process_msg(room_, &h, &body);
    }

    // One segment of a sync page. The total is the byte length of the whole page as sent, so
    // compressed if it is compressed, and is the same in each segment; bytes holds this segment's
    // share and must fit page.data. The tests pass at most 900 bytes.
    void syncSegment(uint16_t kind, uint32_t total, uint8_t flags, const std::string& bytes, uint32_t uid = 9) {
        zone_msg_body_t body{};
        body.sync.total = total;
        body.sync.flags = flags;
        body.sync.page.len = static_cast<uint16_t>(bytes.size());
        std::memcpy(body.sync.page.data, bytes.data(), bytes.size());
        deliver(kind, body, 0, uid);
    }

    // Acknowledges the half-open range from..to, one message per id. That matches blob_send, whose
    // end_cid is one past the blob's last segment.
    void ackBlob(uint32_t from, uint32_t to) {
        for (uint32_t cid = from; cid < to; ++cid) {
            zone_msg_body_t body{};
            deliver(ZONE_SIGNAL_ACK, body, cid);
        }
    }

    // Builds one entry as it lies in a sync page: 4 bytes of key, 2 bytes of value length, then
    // the value. Key 1 with "one" takes 6 + 3 = 9 bytes. The value must be shorter than 64 KiB for
    // its length to fit.
    static std::string kvEntry(uint32_t key, const std::string& value) {
        std::string e(6, '\0');
        wb_mach_put_4(&e[0], key);
        wb_mach_put_2(&e[4], static_cast<uint16_t>(value.size()));
        return e + value;
    }

    // Connect parameters towards a port nothing answers on.
    static connect_param_t params() {
        connect_param_t p{};
        p.uid = kUid;
        p.zid = kZid;
        p.port = 9;
        std::strcpy(p.ip, "127.0.0.1");
        return p;
    }

    zone_t* room_ = nullptr;
    su_addr_t nowhere_{};
};

TEST_F(RoomLogicTest, BlobsAreCutIn900ByteSegmentsWithProgressByTenths) {
    connected();
    struct Case {
        uint32_t len, segs;
        std::vector<uint32_t> progress;
    };
    // 1800 bytes fill two segments exactly; one byte more needs a third. Percentages are cut, not
    // rounded: three acknowledgements give 100/3 = 33, 200/3 = 66 and 100.
    for (const Case& c : {Case{1800, 2, {50, 100}}, Case{1801, 3, {33, 66, 100}}}) {
        g_events.clear();
        std::vector<uint8_t> data(c.len, 0x5A);
        ASSERT_EQ(zone_send_blob(room_, 6, 1, data.data(), c.len), 0);
        EXPECT_EQ(room_->blob_send.segs, c.segs);
        // The refused call must leave the first blob's id range as it was, since the
        // acknowledgements below are taken from it.
        EXPECT_EQ(zone_send_blob(room_, 6, 2, data.data(), c.len), -2) << "one blob at a time";
        ackBlob(room_->blob_send.first_cid, room_->blob_send.end_cid);
        std::vector<uint32_t> got;
        for (auto& e : of(ZONE_EVT_BLOB_PROGRESS)) got.push_back(e.a);
        EXPECT_EQ(got, c.progress) << c.len;
        // Cleared by the last acknowledgement. The second case uses the same room and could not
        // send its blob otherwise.
        EXPECT_EQ(room_->blob_send.sending, 0);
    }
}

TEST_F(RoomLogicTest, BlobLengthLimits) {
    connected();
    std::vector<uint8_t> data(ZONE_BLOB_MAX_BYTES + 1, 1);
    EXPECT_EQ(zone_send_blob(room_, 6, 1, data.data(), ZONE_BLOB_MAX_BYTES + 1), -1);
    EXPECT_EQ(zone_send_blob(room_, 6, 1, data.data(), 0), -1);
    ASSERT_EQ(zone_send_blob(room_, 6, 1, data.data(), ZONE_BLOB_MAX_BYTES), 0);
    // 1169 full segments make 1,052,100 bytes and the last one adds 572, so the largest blob is
    // 1,052,672 bytes.
    EXPECT_EQ(room_->blob_send.segs, 1170u);
    // The last segment waits at the end of the ordered sender's queue.
    auto* last = static_cast<wb_send_event_t*>(room_->trans->sender->pending->last->e);
    // Segment indexes count from 0, so the last of 1170 is 1169.
    EXPECT_EQ(last->body.blob.index, 1169);
    EXPECT_EQ(last->body.blob.seg.len, 572);
}

TEST_F(RoomLogicTest, ReceivedBlobIsReassembledAndHostileCountsAreRefused) {
    connected();
    // Here total is a number of segments, not of bytes as in a sync page. The blob's length is
    // known only from the segments themselves: 900 + 4 = 904 in the case below.
    auto segment = [&](uint16_t token, uint16_t total, uint16_t index, const std::string& bytes) {
        zone_msg_body_t body{};
        body.blob.from = 9;
        body.blob.to = kUid;
        body.blob.token = token;
        body.blob.total = total;
        body.blob.index = index;
        body.blob.seg.len = static_cast<uint16_t>(bytes.size());
        std::memcpy(body.blob.seg.data, bytes.data(), bytes.size());
        deliver(ZONE_BLOB_DATA, body);
    };
    segment(1, 2, 0, std::string(900, 'a'));
    segment(1, 2, 1, "tail");
    auto blobs = of(ZONE_EVT_BLOB);
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(blobs[0].a, 904u);
    EXPECT_EQ(blobs[0].data.substr(900), "tail");
    // A segment count no blob can have allocates nothing.
    segment(2, 60000, 0, "x");
    // Zero shows two things: the finished blob with token 1 has given up its place, and token 2
    // never got one.
    EXPECT_EQ(room_->blob_count, 0u);
    // Only a few blobs are reassembled at once.
    for (uint16_t t = 10; t < 10 + ZONE_BLOB_RECV_MAX + 2; ++t) segment(t, 3, 0, "x");
    // Each token got one segment of three, so none can finish and free a place. Two more are
    // offered than are allowed.
    EXPECT_EQ(room_->blob_count, ZONE_BLOB_RECV_MAX);
}

TEST_F(RoomLogicTest, KeyValuePageOverThreeSegmentsIsReportedAtItsLastSegment) {
    connected();
    // The page is 9 + 706 + 11 = 726 bytes. The cuts at 300 and 600 both fall inside the second
    // entry, so that entry can only be read once the segments are joined.
    std::string page = kvEntry(1, "one") + kvEntry(2, std::string(700, 'v')) + kvEntry(3, "three");
    uint32_t total = static_cast<uint32_t>(page.size());
    syncSegment(ZONE_KV_SYNC, total, SYNC_FIRST_FLAG, page.substr(0, 300));
    syncSegment(ZONE_KV_SYNC, total, 0, page.substr(300, 300));
    // Nothing is reported early, although the first entry was complete in the first segment.
    EXPECT_TRUE(of(ZONE_EVT_KV_SYNC).empty());
    syncSegment(ZONE_KV_SYNC, total, SYNC_LAST_FLAG, page.substr(600));
    auto entries = of(ZONE_EVT_KV_SYNC);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].a, 1u);
    EXPECT_EQ(entries[0].data, "one");
    EXPECT_EQ(entries[1].data.size(), 700u);
    EXPECT_EQ(entries[2].data, "three");
    // The last-segment flag ends one page; the complete flag ends the whole sync. It comes in a
    // segment of its own with no bytes and adds exactly one event, the fourth.
    syncSegment(ZONE_KV_SYNC, 0, SYNC_COMPLETE_FLAG, "");
    ASSERT_EQ(of(ZONE_EVT_KV_SYNC).size(), 4u);
    EXPECT_EQ(of(ZONE_EVT_KV_SYNC).back().arg, static_cast<uint32_t>(ZONE_SYNC_DONE));
}

TEST_F(RoomLogicTest, CompressedPageLargerThan64KiBIsUnpackedWhole) {
    connected();
    std::string page;
    // Each entry takes 6 + 900 bytes, so the page is 90,600 bytes. A length kept in 16 bits would
    // wrap to 25,064 and lose most of the entries.
    for (uint32_t k = 0; k < 100; ++k) page += kvEntry(k, std::string(900, static_cast<char>('a' + k % 26)));
    ASSERT_GT(page.size(), 65535u);
    std::string packed(ZSTD_compressBound(page.size()), '\0');
    size_t n = ZSTD_compress(&packed[0], packed.size(), page.data(), page.size(), 3);
    // ZSTD_compressBound gives the worst case; the string is cut to the bytes really written
    // because its size becomes the page total.
    packed.resize(n);
    for (size_t off = 0; off < n; off += 900) {
        // Every segment carries the compression flag. If the packed page fits in 900 bytes, its
        // only segment is both first and last.
        uint8_t flags = SYNC_ZSTD_FLAG | (off == 0 ? SYNC_FIRST_FLAG : 0) | (off + 900 >= n ? SYNC_LAST_FLAG : 0);
        syncSegment(ZONE_KV_SYNC, static_cast<uint32_t>(n), flags, packed.substr(off, 900));
    }
    EXPECT_EQ(of(ZONE_EVT_KV_SYNC).size(), 100u);
}

TEST_F(RoomLogicTest, PageSizesBeyondTheLimitAllocateNothing) {
    connected();
    // Three bytes arrive, but the declared total is one byte over the limit. The refusal has to
    // rest on the claim, before a buffer of that size is made.
    syncSegment(ZONE_KV_SYNC, ZONE_SYNC_PAGE_MAX_BYTES + 1, SYNC_FIRST_FLAG, "abc");
    EXPECT_EQ(room_->sync_kv.buf, nullptr);
    // A compressed page whose frame claims a huge unpacked size is dropped before allocation.
    std::string big(ZONE_SYNC_UNPACKED_MAX_BYTES + 1024, '\0');
    std::string packed(ZSTD_compressBound(big.size()), '\0');
    size_t n = ZSTD_compress(&packed[0], packed.size(), big.data(), big.size(), 1);
    // Zeros pack so well that the page fits in one segment. What rules it out is therefore the
    // size it would unpack to, not the size it arrives with.
    ASSERT_LT(n, 900u);
    packed.resize(n);
    syncSegment(ZONE_KV_SYNC, static_cast<uint32_t>(n), SYNC_FIRST_FLAG | SYNC_LAST_FLAG | SYNC_ZSTD_FLAG, packed);
    EXPECT_TRUE(of(ZONE_EVT_KV_SYNC).empty());
}

TEST_F(RoomLogicTest, PenSyncReportsHistoryThenReleasesHeldLivePen) {
    connected();
    // The same bytes serve as a live payload and as a page of history, so both paths must read the
    // same form. Of the seven bytes only "pen" comes out as data.
    uint8_t packet[] = {0, 0, 4, 3, 'p', 'e', 'n'};
    // Live pen data before the sync is held back by the transport.
    recv_window_process(room_->trans->recv_window, 0, packet, sizeof(packet), 8);
    EXPECT_TRUE(of(ZONE_EVT_PEN).empty());
    syncSegment(ZONE_PEN_SYNC, sizeof(packet), SYNC_FIRST_FLAG | SYNC_LAST_FLAG,
                std::string(reinterpret_cast<char*>(packet), sizeof(packet)), 8);
    auto synced = of(ZONE_EVT_PEN_SYNC);
    ASSERT_EQ(synced.size(), 1u);
    // The writer's uid is the 8 given in the message header.
    EXPECT_EQ(synced[0].a, 8u);
    EXPECT_EQ(synced[0].data, "pen");
    // Completing the sync has two effects: the done notice and the release of the live payload
    // held since the start. Reporting it earlier would have put a live stroke before the history.
    syncSegment(ZONE_PEN_SYNC, 0, SYNC_COMPLETE_FLAG, "");
    EXPECT_EQ(of(ZONE_EVT_PEN_SYNC).back().arg, static_cast<uint32_t>(ZONE_SYNC_DONE));
    auto live = of(ZONE_EVT_PEN);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].data, "pen");
}

// The same notice is delivered twice and only the room's state differs, so the state alone decides
// whether members are reported.
TEST_F(RoomLogicTest, MemberNoticeWhileConnectingIsNotReported) {
    zone_msg_body_t body{};
    body.user_notify.enter = 1;
    body.user_notify.count = 1;
    body.user_notify.members[0].uid = 12;
    room_->state = zone_connecting;
    deliver(ZONE_USER_NOTIFY, body);
    EXPECT_TRUE(of(ZONE_EVT_MEMBER).empty());
    room_->state = zone_normal;
    deliver(ZONE_USER_NOTIFY, body);
    EXPECT_EQ(of(ZONE_EVT_MEMBER).size(), 1u);
}

TEST_F(RoomLogicTest, MessagesForAnotherZoneAndDeleteWithBytesAreHandledSafely) {
    connected();
    zone_msg_body_t body{};
    body.kv.op = KV_OP_DEL;
    body.kv.key = 3;
    // A delete that claims four bytes of value. The event must show length 0 and no value pointer,
    // so the claimed length does not reach the application.
    body.kv.value.len = 4;
    zone_header_t h{};
    h.msgId = ZONE_KV_OP;
    h.zid = kZid + 1;
    // Called directly because deliver always stamps the room's own zid, and this header must carry
    // another.
    zone_process_msg(room_, &h, &body);
    EXPECT_TRUE(g_events.empty());
    deliver(ZONE_KV_OP, body);
    auto ops = of(ZONE_EVT_KV_OP);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].a, 0u);
    EXPECT_EQ(ops[0].b, 0u);
}

TEST_F(RoomLogicTest, PongSamplesAreAtLeastFiveMilliseconds) {
    connected();
    zone_msg_body_t body{};
    // The pong returns a time from the room's own clock. The sample is 3 ms and is raised to 5.
    // The few microseconds the call itself takes do not matter, as anything below 5 ms gives the
    // same result.
    body.pong.ts = zone_now_us(room_) - 3000;
    deliver(ZONE_PONG, body);
    EXPECT_EQ(connector_get_rtt(room_), 5u);
}

TEST_F(RoomLogicTest, KickoutEndsTheConnectionAndStopsSending) {
    connected();
    zone_msg_body_t body{};
    deliver(ZONE_KICKOUT_NOTIFY, body);
    EXPECT_EQ(room_->state, zone_disconnected);
    EXPECT_EQ(of(ZONE_EVT_KICKOUT).size(), 1u);
    EXPECT_EQ(room_->trans->started, 0);
    // Read after the kickout, so the comparison covers connector_stop alone.
    uint64_t sent = room_->trans->handler->tx_packets;
    EXPECT_EQ(connector_stop(room_), 0);
    EXPECT_EQ(room_->trans->handler->tx_packets, sent) << "stopping a disconnected room sends nothing";
    // Only the reset leads back to idle, and idle is the one state connector_start accepts.
    zone_reset(room_);
    EXPECT_EQ(room_->state, zone_idle);
    EXPECT_EQ(room_->identity, ZONE_DEFAULT_IDENTITY);
}

TEST_F(RoomLogicTest, ConnectTimesOutWithResult102) {
    zone_timing_t t{};
    t.connect_timeout_us = 1000;
    zone_set_timing(room_, &t);
    connect_param_t p = params();
    ASSERT_EQ(connector_start(room_, &p), 0);
    EXPECT_EQ(connector_start(room_, &p), -1) << "only from idle";
    room_->trans->silent = 1;
    // The tick is given a time 2 ms ahead, past the 1 ms limit, so the time-out is reached without
    // waiting.
    zone_hearbeat(room_, zone_now_us(room_) + 2000);
    EXPECT_EQ(room_->state, zone_disconnected);
    auto results = of(ZONE_EVT_CONNECT);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].a, static_cast<uint32_t>(ZONE_CONNECT_TIMEOUT_RESULT));
    // The number is checked as well as the constant, so a changed constant does not go unnoticed
    // by those who rely on 102.
    EXPECT_EQ(results[0].a, 102u);
}

// A tick whose time lies before the last action (a clock that is not the one the room stamps with, or a
// step back) counts as no time passed: no time-out fires at once.
TEST_F(RoomLogicTest, TickBeforeTheLastActionFiresNoTimeout) {
    connect_param_t p = params();
    ASSERT_EQ(connector_start(room_, &p), 0);
    room_->trans->silent = 1;
    // The tick lies one second before the start was stamped. In unsigned time the difference would
    // wrap to a huge value and pass any time-out.
    zone_hearbeat(room_, zone_now_us(room_) - 1000000);
    EXPECT_EQ(room_->state, zone_connecting);
    EXPECT_TRUE(of(ZONE_EVT_CONNECT).empty());
    // The state is assigned so that connector_stop has a connection to leave. It then waits in
    // zone_disconnecting, whose time-out gets the same early tick.
    room_->state = zone_normal;
    ASSERT_EQ(connector_stop(room_), 0);
    zone_hearbeat(room_, zone_now_us(room_) - 1000000);
    EXPECT_EQ(room_->state, zone_disconnecting);
    EXPECT_TRUE(of(ZONE_EVT_DISCONNECTED).empty());
}

// After a notice that ends the connection the transport stops with its pen send window; resetting the
// room must still empty that window, or the next connection sends those payloads and the replay of the
// signal log sends them again.
TEST_F(RoomLogicTest, ResetAfterAnEndingNoticeEmptiesThePenSendWindow) {
    for (uint16_t notice : {ZONE_KICKOUT_NOTIFY, ZONE_CLASSOVER_NOTIFY, ZONE_NODE_REBALANCE}) {
        // The same room is started again in each round, so the reset must also leave it fit for a
        // new start.
        connected();
        ASSERT_EQ(zone_send_pen(room_, "stroke-1", 8), 0);
        ASSERT_EQ(zone_send_pen(room_, "stroke-2", 8), 0);
        zone_msg_body_t body{};
        deliver(notice, body);
        ASSERT_EQ(room_->state, zone_disconnected) << notice;
        EXPECT_EQ(connector_stop(room_), 0);  // leave
        zone_reset(room_);                    // free
        EXPECT_EQ(send_window_outstanding(room_->trans->send_window), 0u) << notice;
        // Messages in the next round carry kZid again, and a room with a different zid would drop
        // the notice.
        room_->zid = kZid;
        room_->uid = kUid;
    }
}

// The connect request names the last pen id the room acknowledged, 0 for none, and the room reads 0 as
// "the next id is 0". A kept window whose only acknowledged id is 0 starts again from id 0 with what is
// outstanding; every other window is named as it is.
TEST_F(RoomLogicTest, ConnectNamesTheLastAcknowledgedPenId) {
    struct Case {
        uint32_t acknowledged;  // packets the room acknowledged of acknowledged + 2 sent
        uint32_t pen_acked;     // what the connect request names
        uint32_t next_id;       // the id the first outstanding packet goes out with
    };
    // With 5 acknowledged, ids 0 to 6 were sent, 4 is the last acknowledged and 5 goes out next.
    // With 1 acknowledged, the last is id 0, which the request cannot tell from none, so the
    // outstanding ids 1 and 2 become 0 and 1.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 1, 2}, Case{5, 4, 5}}) {
        // Each case needs a window that has never been used, so it gets its own room instead of
        // the fixture's and destroys it at the end.
        zone_t* room = zone_create(1, 3);
        ASSERT_NE(room, nullptr);
        ASSERT_EQ(trans_start(room->trans, &nowhere_, 1), 0);
        // 99 is no id this loop can hand out, so a first id that was never stored shows up in the
        // check below.
        uint32_t first = 99;
        for (uint32_t i = 0; i < c.acknowledged + 2; ++i) {
            uint32_t id = 0;
            ASSERT_EQ(trans_send_reliable(room->trans, "p", 1, &id), 0);
            if (i == 0) first = id;
        }
        EXPECT_EQ(first, 0u) << "a fresh window starts at id 0";
        // The id passed is the next one expected, not the last one received: first + 5
        // acknowledges ids 0 to 4.
        send_window_on_ack(room->trans->send_window, first + c.acknowledged, 0, 0);
        trans_stop(room->trans, 0);  // as a connect time-out leaves it: the window stays
        connect_param_t p = params();
        ASSERT_EQ(connector_start(room, &p), 0);
        auto* connect = static_cast<wb_send_event_t*>(room->trans->sender->in_flight->first->e);
        // Checked before the body is read as a connect request.
        ASSERT_EQ(connect->header.msgId, ZONE_CONNECT);
        EXPECT_EQ(connect->body.connect.pen_acked, c.pen_acked) << c.acknowledged;
        EXPECT_EQ(room->trans->send_window->base, c.next_id) << c.acknowledged;
        EXPECT_EQ(send_window_outstanding(room->trans->send_window), 2u) << "nothing lost, nothing doubled";
        zone_destroy(room);
    }
}

// At the ordered channel's bound a request's message is refused with its own result (the session keeps
// the request and offers it again), and a blob is taken whole or not at all: a blob cut short would never
// complete at the peer.
TEST_F(RoomLogicTest, OrderedChannelAtItsBoundRefusesWholeMessagesAndBlobs) {
    connected();
    room_->trans->sender->state = ORDER_CLOSED;  // nothing drains: everything waits
    // Room for four messages. Two chats take half, the three-segment blob does not fit in the
    // rest, two more chats fill it and the fifth is refused.
    room_->trans->sender->max_pending_bytes = 4 * ORDER_MESSAGE_BYTES;
    zone_element_t chat{};
    chat.type = ZONE_ELEM_CHAT;
    chat.u.text.len = 2;
    std::memcpy(chat.u.text.data, "hi", 2);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(zone_process_element(room_, &chat), 0) << i;
    const std::string blob(3 * ZONE_BLOB_SEGMENT, 'b');  // three messages: room for two only
    EXPECT_EQ(zone_send_blob(room_, 9, 1, blob.data(), static_cast<uint32_t>(blob.size())), ORDER_PUT_FULL);
    EXPECT_EQ(list_size(room_->trans->sender->pending), 2u) << "no part of the blob went in";
    EXPECT_EQ(room_->blob_send.sending, 0);
    // Taken after the refused blob, so the count below covers the chats alone: three offered, two
    // ids used. The two accepted ones also show that the blob left no space reserved.
    const uint32_t next = room_->trans->sender->next_cid;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(zone_process_element(room_, &chat), 0) << i;
    EXPECT_EQ(zone_process_element(room_, &chat), ORDER_PUT_FULL);
    EXPECT_EQ(room_->trans->sender->next_cid, next + 2) << "the refused message took no channel id";
}

// Live pen data held back until the pen sync completes is capped; what is dropped is logged.
TEST_F(RoomLogicTest, PenHeldBackForTheSyncIsCappedWithALogLine) {
    connected();
    LogCapture log;
    uint8_t packet[] = {0, 0, 4, 3, 'p', 'e', 'n'};
    recv_window_set_base(room_->trans->recv_window, 0);
    // Five more than the cache holds. The drops share one log line as they happen; their number
    // comes out only on release.
    for (uint32_t id = 0; id < TRANS_PEN_CACHE_MAX + 5; ++id)
        recv_window_process(room_->trans->recv_window, id, packet, sizeof(packet), 8);
    EXPECT_EQ(list_size(room_->trans->pen_cache), static_cast<size_t>(TRANS_PEN_CACHE_MAX));
    EXPECT_EQ(log.count("pen cache full"), 1u) << "the first drop is logged";
    syncSegment(ZONE_PEN_SYNC, 0, SYNC_COMPLETE_FLAG, "");
    EXPECT_EQ(of(ZONE_EVT_PEN).size(), static_cast<size_t>(TRANS_PEN_CACHE_MAX));
    EXPECT_EQ(log.count("dropped=5"), 1u) << "the count of dropped payloads is logged when the cache is released";
}

TEST_F(RoomLogicTest, RouterTieGoesToTheSmallerRouteByte) {
    router_t r{};
    router_start(&r);
    su_addr_t master, x, y;
    su_set_addr(&master, "127.0.0.1", 1000);
    su_set_addr(&x, "127.0.0.1", 1001);
    su_set_addr(&y, "127.0.0.1", 1002);
    uint64_t now = su_monotonic_time();
    // The routes are equal but for the fourth value, 2 against 1, and the address. The smaller
    // value is in the second place, so taking the first of two equals would choose wrongly.
    r.routes[0] = route_t{1, 50, 0, 2, 0, 0, now, x};
    r.routes[1] = route_t{1, 50, 0, 1, 0, 0, now, y};
    su_addr_t chosen = master;
    ASSERT_EQ(router_change(&r, &chosen), 0);
    // su_addr_eq gives 0 here for addresses that match.
    EXPECT_EQ(su_addr_eq(&chosen, &y), 0);
    router_stop(&r);
    // A stopped router still holds its routes in the struct but no longer offers a change.
    EXPECT_EQ(router_change(&r, &chosen), -1);
}

}  // namespace

namespace {

// What the room handed out for playback, in order. It is global for the same reason as g_events.
std::vector<std::string> g_played;

void played(int, const uint8_t* data, uint32_t len) { g_played.emplace_back(reinterpret_cast<const char*>(data), len); }

// Adds a member whose microphone is open and whose player is running, so that audio frames from
// kSpeaker are played. This setup raises events of its own, so a test that counts events clears
// g_events first.
class MediaTest : public RoomLogicTest {
protected:
    void SetUp() override {
        // Must come first, because it creates the room that the following lines use.
        RoomLogicTest::SetUp();
        g_played.clear();
        room_->audio = played;
        connected();
        ASSERT_EQ(media_manager_open_mic(room_, kSpeaker), 0);
        zone_element_t el{};
        el.type = ZONE_ELEM_START_PLAYER;
        el.u.player.uid = kSpeaker;
        el.u.player.channel = 3;
        ASSERT_EQ(zone_process_element(room_, &el), 0);
    }

    static zone_msg_body_t frame(const std::string& bytes) {
        zone_msg_body_t body{};
        body.audio.frame.len = static_cast<uint16_t>(bytes.size());
        std::memcpy(body.audio.frame.data, bytes.data(), bytes.size());
        return body;
    }
    // The sequence number travels in the header's cid. The body is taken by value so that a
    // temporary from frame can be passed on to deliver, which needs an lvalue.
    void audio(uint32_t seq, zone_msg_body_t body) { deliver(ZONE_AUDIO, body, seq, kSpeaker); }

    static constexpr uint32_t kSpeaker = 9;
};

TEST_F(MediaTest, AGapIsRequestedAndListedAsMissing) {
    audio(10, frame("f10"));
    audio(11, frame("f11"));
    audio(13, frame("f13"));
    player_state_t* p = query_player(room_, kSpeaker);
    ASSERT_NE(p, nullptr);
    // Only frame 12 is missing: playing starts at the first frame seen, so beginning at 10 does
    // not make 0 to 9 missing. Frame 13 is played at once without waiting for the gap.
    ASSERT_EQ(p->missing_count, 1u);
    EXPECT_EQ(p->missing[0].seq, 12u);
    EXPECT_EQ(g_played, (std::vector<std::string>{"f10", "f11", "f13"}));
    audio(13, frame("f13"));
    EXPECT_EQ(g_played.size(), 3u) << "duplicates are not played";
}

TEST_F(MediaTest, RedundantCopyRecoversALostFrame) {
    audio(10, frame("f10"));
    audio(11, frame("f11"));
    // The sender's own encoding of frame 12, carried inside frame 13.
    zone_header_t h{};
    h.msgId = ZONE_AUDIO;
    h.version = ZONE_PROTOCOL_VERSION;
    h.uid = kSpeaker;
    h.zid = kZid;
    // The copy is a whole message with its own header, and this id is what places it at 12.
    h.cid = 12;
    zone_msg_body_t f12 = frame("frame-twelve-with-some-bytes");
    wb_bin_stream_t s;
    ASSERT_EQ(wb_bin_stream_init(&s), 0);
    zone_encode_msg(&s, &h, &f12.audio);
    zone_msg_body_t f13 = frame("f13");
    f13.audio.flags = ZONE_AUDIO_REDUNDANT;
    f13.audio.previous.len = static_cast<uint16_t>(s.used);
    // Copied out before the stream is destroyed, because the bytes belong to the stream.
    std::memcpy(f13.audio.previous.data, s.buf, s.used);
    wb_bin_stream_destroy(&s);
    audio(13, f13);
    // The recovered frame is played before the one that carried it, so the order holds and nothing
    // is left to request.
    EXPECT_EQ(g_played, (std::vector<std::string>{"f10", "f11", "frame-twelve-with-some-bytes", "f13"}));
    EXPECT_EQ(query_player(room_, kSpeaker)->missing_count, 0u);
}

// The own microphone closes as the local one (event 105 with 0), never as a member's with uid 0, and
// can then be opened and recorded again.
TEST_F(MediaTest, TheOwnMicrophoneClosesAsTheLocalOneAndOpensAgain) {
    zone_element_t record{};
    record.type = ZONE_ELEM_START_RECORD;
    record.u.channel = 1;
    // The second round shows that closing leaves nothing behind that would stop the microphone
    // from opening or recording again.
    for (int round = 0; round < 2; ++round) {
        g_events.clear();
        ASSERT_EQ(media_manager_open_mic(room_, kUid), 0);
        ASSERT_EQ(zone_process_element(room_, &record), 0) << round;
        EXPECT_EQ(media_manager_send_audio(room_, 1, "abc", 3, 1000), 0) << round;
        ASSERT_EQ(media_manager_close_mic(room_, kUid), 0);
        EXPECT_EQ(media_manager_send_audio(room_, 1, "abc", 3, 1000), -1) << round;
        const std::vector<Event> local = of(ZONE_EVT_LOCAL_MIC_OPEN);
        // One event with 1 for opening and one with 0 for closing.
        ASSERT_EQ(local.size(), 2u) << round;
        EXPECT_EQ(local[0].arg, 1u);
        EXPECT_EQ(local[1].arg, 0u);
        EXPECT_TRUE(of(ZONE_EVT_MIC_CLOSED).empty()) << round;
    }
    // A member's microphone still closes as theirs.
    g_events.clear();
    ASSERT_EQ(media_manager_close_mic(room_, kSpeaker), 0);
    ASSERT_EQ(of(ZONE_EVT_MIC_CLOSED).size(), 1u);
    EXPECT_EQ(of(ZONE_EVT_MIC_CLOSED)[0].arg, kSpeaker);
}

TEST_F(MediaTest, ResendsAreLimitedToThirtyPerSecond) {
    // Set directly, in place of the media_manager_open_mic call that precedes recording in the
    // test above.
    room_->host.enabled = 1;
    zone_element_t el{};
    el.type = ZONE_ELEM_START_RECORD;
    el.u.channel = 1;
    ASSERT_EQ(zone_process_element(room_, &el), 0);
    // Forty frames are sent so that all 31 requested below exist. The one refusal is then due to
    // the limit and not to an absent frame.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(media_manager_send_audio(room_, 1, "abc", 3, 1000), 0);
    EXPECT_EQ(media_manager_send_audio(room_, 2, "abc", 3, 1000), -1) << "another channel";
    EXPECT_EQ(media_manager_send_audio(room_, 1, "abc", 0, 1000), -1);
    int served = 0;
    // This test runs on the ordinary clock, so the 31 requests have to fall within one second.
    for (int i = 0; i < 31; ++i) {
        zone_header_t h{};
        h.msgId = ZONE_GET;
        zone_msg_body_t body{};
        body.get.seq = static_cast<uint32_t>(i);
        if (media_manager_process(room_, &h, &body) == 0) ++served;
    }
    EXPECT_EQ(served, 30);
}

// The resend limiter counts a second of the room's one clock, whichever path (sending, or a resend asked
// for) ages it.
uint64_t g_room_now_us = 0;
// Time stands still until the test moves it. It is a free function reading a global because
// zone_set_clock is given a plain function.
uint64_t room_clock() { return g_room_now_us; }

TEST_F(MediaTest, ResendLimiterAgesOnTheRoomsClock) {
    g_room_now_us = 5000000;
    zone_set_clock(room_, room_clock);
    room_->host.enabled = 1;
    zone_element_t el{};
    el.type = ZONE_ELEM_START_RECORD;
    el.u.channel = 1;
    ASSERT_EQ(zone_process_element(room_, &el), 0);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(media_manager_send_audio(room_, 1, "abc", 3, zone_elapsed_ms(room_)), 0);
    auto resend = [&](uint32_t seq) {
        zone_header_t h{};
        h.msgId = ZONE_GET;
        zone_msg_body_t body{};
        body.get.seq = seq;
        return media_manager_process(room_, &h, &body);
    };
    for (uint32_t i = 0; i < 30; ++i) ASSERT_EQ(resend(i), 0) << i;
    EXPECT_EQ(resend(30), -1) << "30 in this second";
    g_room_now_us += 500000;
    // Sending ages the limiter too. If it did so on another clock, it could empty the window here
    // and the next request would be granted.
    ASSERT_EQ(media_manager_send_audio(room_, 1, "abc", 3, zone_elapsed_ms(room_)), 0);
    EXPECT_EQ(resend(31), -1) << "still within the second";
    // Now 1.001 s after the 30 grants, just past the one-second window.
    g_room_now_us += 501000;
    EXPECT_EQ(resend(32), 0) << "a second later the window has room again";
}

TEST_F(MediaTest, RedundancySwitchesOnWhenTheSmoothedLossScoreReaches84) {
    qos_update_data(&room_->qos, room_, 50, 30);
    EXPECT_EQ(room_->host.redundancy, 0) << "S = 30";
    int readings = 1;
    // The first reading was made above, so counting starts at 1. The bound of 10 ends the loop if
    // redundancy never switches on.
    while (room_->host.redundancy == 0 && readings < 10) {
        qos_update_data(&room_->qos, room_, 50, 30);
        ++readings;
    }
    EXPECT_EQ(room_->host.redundancy, 1);
    // The fourth score, 78, is still below 84 and the fifth, 87, is the first to reach it. The
    // steps shrink from 21 to 9 because the score is smoothed.
    EXPECT_EQ(readings, 5);  // S: 30, 51, 66, 78, 87
}

}  // namespace
