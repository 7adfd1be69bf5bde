/*
 * Checks how the pen engine batches events into packets and takes packets apart again. Events
 * queued with put() leave as packets through collectPacket into sink_ when a tick or a flush sends
 * them. parse() feeds packet bytes back through the same engine and gathers the events in a
 * separate Sink, so the packets under test stay untouched. Hand-built packets cover malformed
 * input. A test has to call make() before put() or parse(), since both use engine_.
 */
#include <gtest/gtest.h>
#include <zstd.h>

#include <string>
#include <vector>

#include "wb_pen_engine.h"
#include "wb_stream.h"

namespace {

struct Sink {
    std::vector<std::vector<uint8_t>> packets;
    std::vector<std::string> events;
};

// Copies the bytes, so a test can inspect a packet after the engine call that produced it has
// returned.
int collectPacket(void* ctx, const uint8_t* p, uint32_t len) {
    static_cast<Sink*>(ctx)->packets.emplace_back(p, p + len);
    return 0;
}

void collectEvent(void* ctx, const uint8_t* p, uint32_t len) {
    static_cast<Sink*>(ctx)->events.emplace_back(reinterpret_cast<const char*>(p), len);
}

class PenEngineTest : public ::testing::Test {
protected:
    // Overwrites engine_ without freeing an earlier engine, so a test that needs a second one
    // frees the first itself.
    pen_engine_t* make(int pack) {
        pen_engine_settings_t s{PEN_MAX_PACKET, collectPacket, &sink_};
        engine_ = pen_engine_new_instance(&s, pack, 22);
        return engine_;
    }
    void TearDown() override { pen_engine_free_instance(engine_); }
    // ASSERT_EQ returns only from this helper: after a refused event the test is marked failed but
    // runs on.
    void put(uint32_t flag, const std::string& e) {
        ASSERT_EQ(pen_engine_put_data(engine_, flag, e.data(), static_cast<uint32_t>(e.size())), 0);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. It expects the
    // result 0 for damaged packets as well, so input that must be refused with -1 calls the engine
    // directly.
    std::vector<std::string> parse(const std::vector<uint8_t>& data) {
        Sink out;
        EXPECT_EQ(pen_engine_parse_data(engine_, &out, data.data(), static_cast<uint32_t>(data.size()), collectEvent),
                  0);
        return out.events;
    }

    Sink sink_;
    pen_engine_t* engine_ = nullptr;
};

TEST_F(PenEngineTest, AChangeOfPenFlagStartsANewPacket) {
    make(1);
    put(0, "a1");
    put(0, "a2");
    put(1, "b1");
    pen_engine_handle_tick(engine_, 1000);
    ASSERT_EQ(sink_.packets.size(), 2u);
    EXPECT_EQ(sink_.packets[0][0] & PEN_FLAG_BIT, 0);
    EXPECT_EQ(sink_.packets[1][0] & PEN_FLAG_BIT, PEN_FLAG_BIT);
    EXPECT_EQ(parse(sink_.packets[0]), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(parse(sink_.packets[1]), (std::vector<std::string>{"b1"}));
}

TEST_F(PenEngineTest, PacketsBelow160BytesAreNeverCompressed) {
    struct Case {
        size_t second;  // bytes of the second event after one of 120
        bool packed;
    };
    // 3 header bytes + (1 + 120) + (1 + n): 159 bytes with n = 34, 160 with n = 35.
    for (Case c : {Case{34, false}, Case{35, true}}) {
        make(1);
        put(0, std::string(120, 'x'));
        put(0, std::string(c.second, 'x'));
        // Sends the batch at once, without a tick, so no clock value matters here.
        pen_engine_flush(engine_);
        ASSERT_EQ(sink_.packets.size(), 1u);
        EXPECT_EQ((sink_.packets[0][0] & PEN_ZSTD_BIT) != 0, c.packed) << c.second;
        EXPECT_EQ(parse(sink_.packets[0]).size(), 2u);
        pen_engine_free_instance(engine_);
        // Cleared so that TearDown does not free the same engine a second time.
        engine_ = nullptr;
        sink_.packets.clear();
    }
}

TEST_F(PenEngineTest, BatchesWaitForTheIntervalAndStayWithinOnePenMessage) {
    make(0);
    // Each event takes 121 bytes with its length byte, 2420 in all, and has its own letter from a
    // to t, so the order can be checked across packets.
    for (int i = 0; i < 20; ++i) put(0, std::string(120, static_cast<char>('a' + i)));
    pen_engine_handle_tick(engine_, PEN_BATCH_INTERVAL_MS);  // first pass packs
    size_t first = sink_.packets.size();
    ASSERT_GT(first, 1u);
    put(0, "late");
    pen_engine_handle_tick(engine_, PEN_BATCH_INTERVAL_MS + 50);
    EXPECT_EQ(sink_.packets.size(), first) << "nothing before the interval has passed";
    // Exactly one interval after the pass that packed, so the waiting event is due now.
    pen_engine_handle_tick(engine_, 2 * PEN_BATCH_INTERVAL_MS);
    EXPECT_EQ(sink_.packets.size(), first + 1);
    std::vector<std::string> all;
    for (const auto& p : sink_.packets) {
        EXPECT_LE(p.size(), PEN_MAX_PACKET);
        for (auto& e : parse(p)) all.push_back(e);
    }
    ASSERT_EQ(all.size(), 21u);
    EXPECT_EQ(all[0][0], 'a');
    EXPECT_EQ(all[19][0], 't');
    EXPECT_EQ(all[20], "late");
}

TEST_F(PenEngineTest, EventsAboveTheLimitAreRefused) {
    make(1);
    std::string big(MAX_PEN_EVENT_SIZE + 1, 'x');
    EXPECT_EQ(pen_engine_put_data(engine_, 0, big.data(), static_cast<uint32_t>(big.size())), -1);
    // The pointer is valid here, so the zero length alone causes the refusal.
    EXPECT_EQ(pen_engine_put_data(engine_, 0, big.data(), 0), -1);
}

TEST_F(PenEngineTest, MalformedInputNeverReadsPastItsEnd) {
    make(1);
    // A packet whose length runs past the data: nothing is reported.
    std::vector<uint8_t> truncated = {0, 0, 10, 2, 'a', 'b'};
    EXPECT_TRUE(parse(truncated).empty());
    // An event length above the limit ends the packet; the events before it count.
    std::vector<uint8_t> long_event = {0, 0, 5, 2, 'o', 'k', 200, 'z'};
    EXPECT_EQ(parse(long_event), (std::vector<std::string>{"ok"}));
    // A compressed packet that claims more than 900 unpacked bytes is refused before decompression.
    std::string body(2000, 'q');
    std::vector<uint8_t> packed(ZSTD_compressBound(body.size()));
    size_t n = ZSTD_compress(packed.data(), packed.size(), body.data(), body.size(), 3);
    std::vector<uint8_t> bomb = {PEN_ZSTD_BIT, 0, 0};
    // Fills in the two length bytes after the flag byte with the compressed size. The one-shot
    // ZSTD_compress also records the unpacked size, 2000, in its frame header, so the size can be
    // read without unpacking.
    wb_mach_put_2(&bomb[1], static_cast<uint16_t>(n));
    bomb.insert(bomb.end(), packed.begin(), packed.begin() + static_cast<long>(n));
    Sink out;
    EXPECT_EQ(pen_engine_parse_data(engine_, &out, bomb.data(), static_cast<uint32_t>(bomb.size()), collectEvent), -1);
    EXPECT_TRUE(out.events.empty());
}

TEST_F(PenEngineTest, ResetDropsQueuedEvents) {
    make(1);
    put(0, "gone");
    pen_engine_reset_instance(engine_);
    // A flush would send the event if the reset had left it queued.
    pen_engine_flush(engine_);
    EXPECT_TRUE(sink_.packets.empty());
}

}  // namespace
