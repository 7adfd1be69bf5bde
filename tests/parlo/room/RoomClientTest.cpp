// Room clients, each in a process of its own, against the loopback room server over real UDP.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DriverProcess.h"
#include "RoomServer.h"
#include "TempDir.h"
#include "wb_checksum.h"
#include "wb_trans_log.h"

using room_test::DriverProcess;
using room_test::RoomServer;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kZone = 4711;
constexpr uint32_t kA = 1001, kB = 2002, kC = 3003;
// Budget for one expected line; generous for sanitizer builds under load.
constexpr auto kBudget = 15000ms;

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

class RoomClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }

    // Starts a client process and enters the room; with sync, waits for both synchronisations.
    std::unique_ptr<DriverProcess> join(uint32_t uid, const std::string& nick, const std::string& timing = "",
                                        const std::string& log_dir = "-", bool sync = true) {
        auto d = std::make_unique<DriverProcess>(PARLO_ZONE_DRIVER);
        EXPECT_TRUE(d->ok());
        EXPECT_GE(d->waitPrefix("READY", kBudget), 0);
        if (!timing.empty()) d->send("timing " + timing);
        d->send("enter " + std::to_string(server_.port()) + " " + std::to_string(uid) + " " + std::to_string(kZone) +
                " " + nick + " " + log_dir);
        if (!sync) return d;
        EXPECT_GE(d->waitPrefix("EV 100 0 0 ", kBudget), 0) << uid << " not connected";
        EXPECT_GE(d->waitPrefix("EV 118 2", kBudget), 0);
        EXPECT_GE(d->waitPrefix("EV 120 2", kBudget), 0);
        return d;
    }

    static int find(DriverProcess& d, const std::string& line, size_t from = 0) {
        int at = d.waitFor([&](const std::string& l) { return l == line; }, kBudget, from);
        if (at < 0) {
            auto lines = d.lines();
            std::string tail;
            for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
            ADD_FAILURE() << "no line \"" << line << "\"; last lines:\n" << tail;
        }
        return at;
    }

    static int count(DriverProcess& d, const std::string& prefix, size_t from = 0, size_t to = SIZE_MAX) {
        auto lines = d.lines();
        int n = 0;
        for (size_t i = from; i < lines.size() && i < to; ++i) n += startsWith(lines[i], prefix) ? 1 : 0;
        return n;
    }

    RoomServer server_;
};

TEST_F(RoomClientTest, MembersSeeEachOtherAndLeavingIsAnnounced) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    EXPECT_GE(find(*a, "EV 103 0 1 2002 bob"), 0);
    EXPECT_GE(find(*b, "EV 103 0 1 1001 alice"), 0);
    EXPECT_EQ(server_.members(kZone).size(), 2u);

    a->send("leave");
    EXPECT_GE(find(*a, "EV 101 0"), 0) << "the disconnect is acknowledged";
    EXPECT_GE(find(*b, "EV 103 0 0 1001 alice"), 0);
}

TEST_F(RoomClientTest, LeaveThenFreeLetsTheSameSessionEnterAgain) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    a->send("leave");
    ASSERT_GE(find(*a, "EV 101 0"), 0);
    a->send("free");
    size_t from = a->lineCount();
    a->send("enter " + std::to_string(server_.port()) + " 1001 " + std::to_string(kZone) + " alice -");
    EXPECT_GE(a->waitPrefix("EV 100 0 0 ", kBudget, from), 0);
    EXPECT_GE(find(*a, "EV 103 0 1 2002 bob", from), 0);
    a->send("text 2002 back again");
    EXPECT_GE(find(*b, "EV 108 0 1001 2002 back again"), 0);
}

TEST_F(RoomClientTest, ControlChatTextAndKeyValueFromAReachB) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    a->send("ctrl 1 2002 2");  // give B the stage bit
    EXPECT_GE(find(*b, "EV 121 0 2002 6"), 0);
    a->send("chat 0 7 hello room");
    EXPECT_GE(find(*b, "EV 123 0 1001 7 hello room"), 0);
    a->send("text 2002 just for you");
    EXPECT_GE(find(*b, "EV 108 0 1001 2002 just for you"), 0);
    a->send("kv 42 board-state");
    EXPECT_GE(find(*b, "EV 117 0 1 42 board-state"), 0);
    a->send("kvdel 42");
    EXPECT_GE(find(*b, "EV 117 0 2 42 -"), 0);
    a->send("ctrl 4 0 3");  // lock the room
    EXPECT_GE(find(*b, "EV 122 0 4711 2 3"), 0);
    a->send("atomic 1 10");
    EXPECT_GE(find(*a, "EV 125 0 1 0 10"), 0);
    a->send("upmic");
    EXPECT_GE(find(*b, "EV 104 0 1 1001"), 0);
    // A message to nobody else is not echoed back to its sender.
    EXPECT_EQ(count(*a, "EV 123"), 0);
}

TEST_F(RoomClientTest, LateJoinerGetsStoreAndPenHistoryBeforeLivePen) {
    auto a = join(kA, "alice");
    a->send("kv 1 alpha");
    a->send("kv 2 beta");
    a->send("pen 0 stroke-1");
    a->send("pen 0 stroke-2");
    for (int i = 0; i < 500 && (server_.kvCount(kZone) < 2 || server_.penHistory(kZone) < 1); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server_.kvCount(kZone), 2u);
    ASSERT_GE(server_.penHistory(kZone), 1u);

    auto c = join(kC, "carol");
    int kv1 = find(*c, "EV 118 1 1 alpha");
    int kv2 = find(*c, "EV 118 1 2 beta");
    int kv_done = find(*c, "EV 118 2");
    int pen1 = find(*c, "EV 120 1 1001 stroke-1");
    int pen2 = find(*c, "EV 120 1 1001 stroke-2");
    int pen_done = find(*c, "EV 120 2");
    ASSERT_GE(kv1, 0);
    ASSERT_GE(pen1, 0);
    EXPECT_LT(kv1, kv2);
    EXPECT_LT(kv2, kv_done);
    EXPECT_LT(pen1, pen2);
    EXPECT_LT(pen2, pen_done);

    a->send("pen 0 live-1");
    int live = find(*c, "EV 119 0 1001 live-1");
    ASSERT_GE(live, 0);
    EXPECT_GT(live, pen_done);
    EXPECT_EQ(count(*c, "EV 119", 0, static_cast<size_t>(pen_done)), 0) << "live pen data waits for the sync";
}

TEST_F(RoomClientTest, LateJoinerGetsALargeStoreOverCompressedMultiSegmentPages) {
    auto a = join(kA, "alice");
    std::mt19937 rng(5);
    std::vector<std::string> values;
    constexpr uint32_t kKeys = 40;
    for (uint32_t k = 0; k < kKeys; ++k) {
        std::string v(900, 'a');
        for (char& ch : v) ch = static_cast<char>('a' + rng() % 26);
        values.push_back(v);
        a->send("kv " + std::to_string(100 + k) + " " + v);
    }
    for (int i = 0; i < 500 && server_.kvCount(kZone) < kKeys; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server_.kvCount(kZone), kKeys);
    auto c = join(kC, "carol");
    for (uint32_t k = 0; k < kKeys; ++k)
        EXPECT_GE(find(*c, "EV 118 1 " + std::to_string(100 + k) + " " + values[k]), 0) << k;
}

TEST_F(RoomClientTest, PenEventsArriveInOrderAtTenPercentLoss) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    RoomServer::Impairment lossy;
    lossy.drop_pct = 10;
    lossy.seed = 7;
    server_.setImpairment(lossy);
    constexpr int kEvents = 150;
    for (int i = 0; i < kEvents; ++i) {
        char ev[32];
        std::snprintf(ev, sizeof(ev), "pen 0 p-%03d", i);
        a->send(ev);
        if (i % 10 == 9) std::this_thread::sleep_for(20ms);
    }
    ASSERT_GE(find(*b, "EV 119 0 1001 p-149"), 0);
    std::vector<std::string> got;
    for (const auto& l : b->lines())
        if (startsWith(l, "EV 119 0 1001 p-")) got.push_back(l.substr(std::strlen("EV 119 0 1001 ")));
    ASSERT_EQ(got.size(), static_cast<size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i) {
        char want[16];
        std::snprintf(want, sizeof(want), "p-%03d", i);
        EXPECT_EQ(got[i], want);
    }
    EXPECT_GT(server_.stats().dropped.load(), 0u);
}

TEST_F(RoomClientTest, SilentServerGivesQualityEventsThenDisconnect) {
    // Pings every 20 ms instead of 300 ms: the same counts of unanswered pings, 15 times sooner.
    auto a = join(kA, "alice", "0 20000 0 0 0");
    size_t start = a->lineCount();
    server_.setSilent(true);
    int lost = a->waitPrefix("EV 101 0", kBudget, start);
    ASSERT_GE(lost, 0);
    int first = a->waitPrefix("EV 102 0", kBudget, start);
    ASSERT_GE(first, 0);
    EXPECT_LT(first, lost);
    // From the 11th to the 91st unanswered ping, one warning each; the tick after the 91st gives up.
    EXPECT_EQ(count(*a, "EV 102 0", start, static_cast<size_t>(lost)), 81);
    EXPECT_EQ(count(*a, "EV 102 1", start), 0);
}

TEST_F(RoomClientTest, TrafficAfterSilenceReportsTheConnectionBack) {
    auto a = join(kA, "alice", "0 20000 0 0 0");
    size_t start = a->lineCount();
    server_.setSilent(true);
    ASSERT_GE(a->waitPrefix("EV 102 0", kBudget, start), 0);
    server_.setSilent(false);
    EXPECT_GE(a->waitPrefix("EV 102 1", kBudget, start), 0);
}

TEST_F(RoomClientTest, ClientThatRebindsAfterLongSilenceIsStillKnownBySid) {
    auto a = join(kA, "alice", "0 20000 0 0 0");
    auto b = join(kB, "bob");
    size_t start = a->lineCount();
    server_.setSilent(true);
    // The 30th unanswered ping moves A to a new local port; the 20th warning comes after it.
    int warnings = 0;
    ASSERT_GE(
        a->waitFor([&](const std::string& l) { return startsWith(l, "EV 102 0") && ++warnings >= 22; }, kBudget, start),
        0);
    server_.setSilent(false);
    EXPECT_GE(a->waitPrefix("EV 102 1", kBudget, start), 0);
    b->send("text 1001 after the rebind");
    EXPECT_GE(find(*a, "EV 108 0 2002 1001 after the rebind"), 0);
    EXPECT_EQ(count(*a, "EV 101", start), 0);
}

TEST_F(RoomClientTest, KickoutClassOverAndNoticesReachTheApi) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    ASSERT_TRUE(server_.sendError(kZone, kB, 7));
    ASSERT_TRUE(server_.sendWarn(kZone, kB, 9));
    ASSERT_TRUE(server_.sendLock(kZone, kB));
    EXPECT_GE(find(*b, "EV 111 7"), 0);
    EXPECT_GE(find(*b, "EV 116 9"), 0);
    EXPECT_GE(find(*b, "EV 112 0"), 0);
    ASSERT_TRUE(server_.sendKickout(kZone, kA));
    EXPECT_GE(find(*a, "EV 110 0"), 0);
    ASSERT_TRUE(server_.sendClassOver(kZone, kB));
    EXPECT_GE(find(*b, "EV 124 0"), 0);
    // A kicked client sends nothing more: leaving now needs no disconnect round trip.
    a->send("leave");
    EXPECT_GE(find(*a, "OK leave 0"), 0);
    EXPECT_EQ(count(*a, "EV 101"), 0);
}

TEST_F(RoomClientTest, NodeRebalanceReachesTheApi) {
    auto a = join(kA, "alice");
    ASSERT_TRUE(server_.sendRebalance(kZone, kA));
    EXPECT_GE(find(*a, "EV 126 0"), 0);
}

TEST_F(RoomClientTest, RefusedConnectAndConnectTimeoutReportEvent100) {
    server_.setRefuse(5);
    auto a = join(kA, "alice", "", "-", false);
    EXPECT_GE(a->waitPrefix("EV 100 0 5 ", kBudget), 0);
    server_.setRefuse(0);
    server_.setSilent(true);
    auto b = join(kB, "bob", "200000 0 0 0 0", "-", false);
    EXPECT_GE(b->waitPrefix("EV 100 0 102 ", kBudget), 0);
}

TEST_F(RoomClientTest, AudioOfAnOpenMicrophoneReachesAStartedPlayer) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    a->send("ctrl 1 1001 1");  // A's microphone bit
    EXPECT_GE(find(*a, "EV 105 1"), 0);
    EXPECT_GE(find(*b, "EV 106 1001"), 0);
    b->send("player 1001 4");
    ASSERT_GE(find(*b, "OK player 0"), 0);
    a->send("record 2");
    ASSERT_GE(find(*a, "OK record 0"), 0);
    a->send("audio 2 5");
    EXPECT_GE(find(*a, "OK audio 0"), 0);
    EXPECT_GE(find(*b, "AUD 4 frame-4"), 0);
    a->send("ctrl 2 1001 1");
    EXPECT_GE(find(*b, "EV 107 1001"), 0);
}

TEST_F(RoomClientTest, StateReportsArriveWhileConnected) {
    auto a = join(kA, "alice", "0 0 0 100000 0");
    a->send("pen 0 counted");
    int report = a->waitFor(
        [](const std::string& l) { return startsWith(l, "STATE {") && l.find("\"pen send\":1}") != std::string::npos; },
        kBudget);
    ASSERT_GE(report, 0);
    std::string line = a->lines()[static_cast<size_t>(report)];
    for (const char* key : {"\"out\"", "\"in\"", "\"onum\"", "\"inum\"", "\"rtt\"", "\"loss\"", "\"conn state\":3"})
        EXPECT_NE(line.find(key), std::string::npos) << key;
}

TEST_F(RoomClientTest, BlobFromAReachesBWithProgress) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    a->send("blob 2002 77 1801");
    // Checksum of bytes i*7+3, the driver's fill pattern.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 1801; ++i) sum = sum * 31 + static_cast<uint8_t>(i * 7 + 3);
    EXPECT_GE(find(*b, "EV 114 0 1001 77 1801 " + std::to_string(sum)), 0);
    EXPECT_GE(find(*a, "EV 115 0 0 2002 77 100"), 0);
}

TEST_F(RoomClientTest, SignalLogIsWrittenAndReadBack) {
    TempDir dir;
    auto a = join(kA, "alice", "", dir.path());
    auto b = join(kB, "bob");
    a->send("pen 0 logged-1");
    a->send("pen 0 logged-2");
    ASSERT_GE(find(*b, "EV 119 0 1001 logged-2"), 0);
    a->send("leave");
    ASSERT_GE(find(*a, "EV 101 0"), 0);
    a.reset();

    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    char expected[64];
    std::snprintf(expected, sizeof(expected), TRANS_LOG_PREFIX_FORMAT, kZone, kA);
    EXPECT_TRUE(startsWith(files[0].filename().string(), expected)) << files[0];

    std::ifstream in(files[0], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int puts = 0, forwards = 0;
    std::string pen_bytes;
    for (size_t off = 0; off + TRANS_LOG_ENTRY_HEADER <= bytes.size();) {
        uint32_t crc;
        uint16_t size, kind, channel;
        std::memcpy(&crc, &bytes[off], 4);
        std::memcpy(&size, &bytes[off + 4], 2);
        std::memcpy(&kind, &bytes[off + 6], 2);
        std::memcpy(&channel, &bytes[off + 8], 2);
        ASSERT_GE(size, TRANS_LOG_ENTRY_HEADER);
        ASSERT_LE(off + size, bytes.size());
        EXPECT_EQ(crc, crc32(0, &bytes[off + 4], size - 4u));
        if (kind == TRANS_LOG_PUT && channel == TRANS_LOG_PEN) {
            ++puts;
            pen_bytes.append(reinterpret_cast<const char*>(&bytes[off + TRANS_LOG_ENTRY_HEADER]),
                             size - TRANS_LOG_ENTRY_HEADER);
        }
        if (kind == TRANS_LOG_FORWARD) ++forwards;
        off += size;
    }
    EXPECT_GE(puts, 1);
    EXPECT_GE(forwards, 1);
    EXPECT_NE(pen_bytes.find("logged-1"), std::string::npos);
    EXPECT_NE(pen_bytes.find("logged-2"), std::string::npos);

    // The next connection of the same user reads the previous file back; everything in it was
    // acknowledged, so nothing is sent or shown again.
    auto again = join(kA, "alice", "", dir.path());
    a = std::move(again);
    EXPECT_GE(find(*a, "EV 103 0 1 2002 bob"), 0);
    EXPECT_EQ(count(*a, "EV 119"), 0);
}

}  // namespace
