// Room clients, each in a process of its own, against the loopback room server over real UDP.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "DriverProcess.h"
#include "RoomServer.h"
#include "TempDir.h"
#include "wb_checksum.h"
#include "wb_trans_log.h"
#include "wb_zone_msg.h"

using room_test::DriverProcess;
using room_test::RoomServer;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kZone = 4711;
constexpr uint32_t kA = 1001, kB = 2002, kC = 3003;
// The role a room token gives (the room changes state only for teachers and admins).
constexpr uint8_t kTeacher = 9;
// Budget for one expected line; generous for sanitizer builds under load.
constexpr auto kBudget = parlo_test::kWait;

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

using parlo_test::waitUntil;

// One entry of a signal log file.
struct SignalLogEntry {
    bool crc_ok = false;
    uint16_t kind = 0, channel = 0;
    uint32_t id = 0;
    std::string payload;
};

// The entries of a signal log file in order; `whole` tells whether the file ends where an entry does.
std::vector<SignalLogEntry> readSignalLog(const std::filesystem::path& path, bool* whole = nullptr) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<SignalLogEntry> entries;
    size_t off = 0;
    while (off + TRANS_LOG_ENTRY_HEADER <= bytes.size()) {
        uint32_t crc;
        uint16_t size;
        std::memcpy(&crc, &bytes[off], 4);
        std::memcpy(&size, &bytes[off + 4], 2);
        if (size < TRANS_LOG_ENTRY_HEADER || off + size > bytes.size()) break;
        SignalLogEntry e;
        std::memcpy(&e.kind, &bytes[off + 6], 2);
        std::memcpy(&e.channel, &bytes[off + 8], 2);
        std::memcpy(&e.id, &bytes[off + 10], 4);
        e.crc_ok = crc == crc32(0, &bytes[off + 4], size - 4u);
        e.payload.assign(reinterpret_cast<const char*>(&bytes[off + TRANS_LOG_ENTRY_HEADER]),
                         size - TRANS_LOG_ENTRY_HEADER);
        entries.push_back(std::move(e));
        off += size;
    }
    if (whole) *whole = off == bytes.size();
    return entries;
}

// Whether a signal log in dir holds the room's acknowledgement of the pen stroke `text`: a forward past
// the stroke's own entry.
bool penAcknowledged(const std::string& dir, const std::string& text) {
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        const auto entries = readSignalLog(file.path());
        for (const SignalLogEntry& put : entries) {
            if (put.kind != TRANS_LOG_PUT || put.channel != TRANS_LOG_PEN ||
                put.payload.find(text) == std::string::npos)
                continue;
            for (const SignalLogEntry& e : entries)
                if (e.kind == TRANS_LOG_FORWARD && e.channel == TRANS_LOG_PEN && e.id > put.id) return true;
        }
    }
    return false;
}

class RoomClientTest : public ::testing::Test {
protected:
    RoomClientTest() : RoomClientTest(longSilenceConfig()) {}
    explicit RoomClientTest(const RoomServer::Config& config) : server_(config) {}
    // The server's own silence time-out is longer than any test: a member it drops, it drops because the
    // test ended its connection, never because a loaded machine kept a client or the server from running.
    static RoomServer::Config longSilenceConfig() {
        RoomServer::Config config;
        config.client_timeout_us = 600000000;
        return config;
    }
    void SetUp() override { ASSERT_TRUE(server_.start()); }

    // Enters through the server's first address unless another port is given.
    std::string enterCommand(uint32_t uid, const std::string& nick, const std::string& log_dir,
                             uint16_t second_port = 0, uint16_t port = 0) {
        return "enter " + std::to_string(port ? port : server_.port()) + " " + std::to_string(uid) + " " +
               std::to_string(kZone) + " " + nick + " " + log_dir +
               (second_port ? " " + std::to_string(second_port) : "");
    }

    // Starts a client process and enters the room; with sync, waits for both synchronisations.
    std::unique_ptr<DriverProcess> join(uint32_t uid, const std::string& nick, const std::string& timing = "",
                                        const std::string& log_dir = "-", bool sync = true,
                                        uint16_t second_port = 0, uint16_t port = 0) {
        auto d = std::make_unique<DriverProcess>(PARLO_ZONE_DRIVER);
        EXPECT_TRUE(d->ok());
        EXPECT_GE(d->waitPrefix("READY", kBudget), 0);
        if (!timing.empty()) d->send("timing " + timing);
        // A member with a role of its own enters with the room token issued for it.
        const auto token = tokens_.find(uid);
        if (token != tokens_.end()) d->send("token " + token->second);
        d->send(enterCommand(uid, nick, log_dir, second_port, port));
        if (!sync) return d;
        EXPECT_GE(d->waitPrefix("EV 100 0 0 ", kBudget), 0) << uid << " not connected";
        EXPECT_GE(d->waitPrefix("EV 118 2", kBudget), 0);
        EXPECT_GE(d->waitPrefix("EV 120 2", kBudget), 0);
        return d;
    }

    // Leaves, frees and enters again with the same session, until connected; the line count before the enter.
    size_t leaveFreeAndEnter(DriverProcess& d, uint32_t uid, const std::string& nick) {
        d.send("leave");
        EXPECT_GE(find(d, "EV 101 0"), 0);
        d.send("free");
        const size_t from = d.lineCount();
        d.send(enterCommand(uid, nick, "-"));
        EXPECT_GE(d.waitPrefix("EV 100 0 0 ", kBudget, from), 0);
        return from;
    }

    // A's microphone open (set through its member bit), B playing A on player channel 4 and A recording on
    // audio channel 2.
    static void openAudio(DriverProcess& a, DriverProcess& b) {
        a.send("ctrl 3 1001 1");
        ASSERT_GE(find(a, "EV 105 1"), 0);
        ASSERT_GE(find(b, "EV 106 1001"), 0);
        b.send("player 1001 4");
        ASSERT_GE(find(b, "OK player 0"), 0);
        a.send("record 2");
        ASSERT_GE(find(a, "OK record 0"), 0);
    }

    // Waits for each line in turn, each after the previous one.
    static int findInOrder(DriverProcess& d, const std::vector<std::string>& lines, size_t from) {
        int at = static_cast<int>(from) - 1;
        for (const auto& l : lines) {
            at = find(d, l, static_cast<size_t>(at + 1));
            if (at < 0) return -1;
        }
        return at;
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
    // Room tokens by uid (RoomServer::issueToken); the others enter as students.
    std::map<uint32_t, std::string> tokens_;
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
    const size_t from = leaveFreeAndEnter(*a, kA, "alice");
    EXPECT_GE(find(*a, "EV 103 0 1 2002 bob", from), 0);
    a->send("text 2002 back again");
    EXPECT_GE(find(*b, "EV 108 0 1001 2002 back again"), 0);
}

// A pen acknowledgement of the previous connection that arrives after a re-enter names an id the fresh
// window never sent: it is ignored, so the new connection's first stroke, lost once on the way in, is sent
// again and reaches the peer (a window moved past it would never send it again, and the room would park
// every later stroke).
TEST_F(RoomClientTest, AStaleAcknowledgementAfterAReEnterLosesNoStroke) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    a->send("pen 0 before");
    ASSERT_GE(find(*b, "EV 119 0 1001 before"), 0);
    const size_t from = leaveFreeAndEnter(*a, kA, "alice");
    ASSERT_GE(a->waitPrefix("EV 120 2", kBudget, from), 0);
    // The old connection's acknowledgement of id 0, then a notice over the same socket that comes after it.
    ASSERT_TRUE(server_.sendPenAck(kZone, kA, 1, 0));
    ASSERT_TRUE(server_.sendWarn(kZone, kA, 9));
    ASSERT_GE(find(*a, "EV 116 9", from), 0);
    server_.setPenInputBlocked(true);
    const uint64_t pens = server_.heard(ZONE_PEN);
    a->send("pen 0 after");
    ASSERT_TRUE(waitUntil([&] { return server_.heard(ZONE_PEN) > pens; })) << "the stroke never went out";
    server_.setPenInputBlocked(false);
    EXPECT_GE(find(*b, "EV 119 0 1001 after"), 0) << "the stroke lost once is not sent again";
}

TEST_F(RoomClientTest, ControlChatTextAndKeyValueFromAReachB) {
    tokens_[kA] = server_.issueToken(kZone, kA, kTeacher);
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    a->send("ctrl 3 2002 2");  // give B the stage bit
    EXPECT_GE(find(*b, "EV 121 0 2002 6"), 0);
    a->send("chat 0 7 hello room");
    EXPECT_GE(find(*b, "EV 123 0 1001 7 hello room"), 0);
    a->send("text 2002 just for you");
    EXPECT_GE(find(*b, "EV 108 0 1001 2002 just for you"), 0);
    a->send("kv 42 board-state");
    EXPECT_GE(find(*b, "EV 117 0 1 42 board-state"), 0);
    a->send("kvdel 42");
    EXPECT_GE(find(*b, "EV 117 0 2 42 -"), 0);
    a->send("ctrl 1 0 3");  // lock the room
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
    waitUntil([&] { return server_.kvCount(kZone) >= 2 && server_.penHistory(kZone) >= 1; });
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
    waitUntil([&] { return server_.kvCount(kZone) >= kKeys; });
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

// Pings every 100 ms: from the first warning (the 11th unanswered ping) the test has 80 pings, 8 s, to
// end the silence before the client gives up.
TEST_F(RoomClientTest, TrafficAfterSilenceReportsTheConnectionBack) {
    auto a = join(kA, "alice", "0 100000 0 0 0");
    size_t start = a->lineCount();
    server_.setSilent(true);
    ASSERT_GE(a->waitPrefix("EV 102 0", kBudget, start), 0);
    server_.setSilent(false);
    EXPECT_GE(a->waitPrefix("EV 102 1", kBudget, start), 0);
}

// Pings every 100 ms: after the 22nd warning (the 32nd unanswered ping) the test has 59 pings, 5.9 s, to
// end the silence before the client gives up.
TEST_F(RoomClientTest, ClientThatRebindsAfterLongSilenceIsStillKnownBySid) {
    auto a = join(kA, "alice", "0 100000 0 0 0");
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
    ASSERT_NO_FATAL_FAILURE(openAudio(*a, *b));
    a->send("audio 2 5");
    EXPECT_GE(find(*a, "OK audio 0"), 0);
    EXPECT_GE(find(*b, "AUD 4 frame-4"), 0);
    const size_t aClosed = a->lineCount();
    a->send("ctrl 4 1001 1");
    EXPECT_GE(find(*b, "EV 107 1001"), 0);
    // A hears of its own microphone closing as its local one; opened again it records and is heard again.
    EXPECT_GE(find(*a, "EV 105 0", aClosed), 0);
    const size_t aReopened = a->lineCount(), bReopened = b->lineCount();
    a->send("ctrl 3 1001 1");
    ASSERT_GE(find(*a, "EV 105 1", aReopened), 0);
    ASSERT_GE(find(*b, "EV 106 1001", bReopened), 0);
    b->send("player 1001 4");
    ASSERT_GE(find(*b, "OK player 0", bReopened), 0);
    a->send("record 2");
    ASSERT_GE(find(*a, "OK record 0", aReopened), 0);
    a->send("audio 2 5");
    EXPECT_GE(find(*b, "AUD 4 frame-4", bReopened), 0);
    EXPECT_EQ(count(*a, "EV 107 ", aClosed), 0);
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

    bool whole = false;
    int puts = 0, forwards = 0;
    std::string pen_bytes;
    for (const SignalLogEntry& e : readSignalLog(files[0], &whole)) {
        EXPECT_TRUE(e.crc_ok);
        if (e.kind == TRANS_LOG_PUT && e.channel == TRANS_LOG_PEN) {
            ++puts;
            pen_bytes += e.payload;
        }
        if (e.kind == TRANS_LOG_FORWARD) ++forwards;
    }
    EXPECT_TRUE(whole) << "the file ends inside an entry";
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

// The control operations as the program uses them: 1 room state, 2 room mode, 3 set member bits (OR),
// 4 clear member bits, 5 set room bits, 6 clear room bits; uid 0 means every member for 3 and 4.
TEST_F(RoomClientTest, EachControlOperationFromAIsSeenByB) {
    tokens_[kA] = server_.issueToken(kZone, kA, kTeacher);
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    // The room starts in mode 2 (lecture) and state 2 (normal) without room bits; members with the chat
    // bit 4. The room bits come back above the mode byte: 1 as 0x100, 2 as 0x200, 4 as 0x400.
    struct Case {
        const char* command;
        std::vector<std::string> seen_by_b;
    };
    const Case cases[] = {
        {"ctrl 1 0 3", {"EV 122 0 4711 2 3"}},
        {"ctrl 2 0 4", {"EV 122 0 4711 4 3"}},
        {"ctrl 3 2002 18", {"EV 121 0 2002 22"}},
        {"ctrl 4 2002 6", {"EV 121 0 2002 16"}},
        {"ctrl 5 0 5", {"EV 122 0 4711 1284 3"}},
        {"ctrl 6 0 1", {"EV 122 0 4711 1028 3"}},
        {"ctrl 3 0 1", {"EV 121 0 1001 5", "EV 121 0 2002 17"}},
        {"ctrl 4 0 1", {"EV 121 0 1001 4", "EV 121 0 2002 16"}},
    };
    for (const Case& c : cases) {
        size_t from = b->lineCount();
        a->send(c.command);
        EXPECT_GE(findInOrder(*b, c.seen_by_b, from), 0) << c.command;
    }
    // A later member is told the room's mode word and state in its connect reply.
    auto c = join(kC, "carol");
    EXPECT_GE(find(*c, "EV 100 0 0 6 4 1028 3"), 0);
}

// The server measures how much of a member's audio it loses on the way in and reports it in its pongs;
// the member then adds each previous frame to the next, and the other members recover the lost ones.
TEST_F(RoomClientTest, LossReportedInPongsSwitchesAudioRedundancyOn) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    ASSERT_NO_FATAL_FAILURE(openAudio(*a, *b));
    RoomServer::Impairment lossy;
    lossy.audio_drop_every = 10;  // frames 9, 19, 29, ... never reach the server
    server_.setImpairment(lossy);
    a->send("audio 2 200");
    ASSERT_GE(find(*a, "OK audio 0"), 0);
    ASSERT_GE(find(*b, "AUD 4 frame-198"), 0);
    // Once the pongs have reported the loss, each lost frame arrives inside the frame after it.
    for (int lost : {149, 159, 169, 179, 189}) EXPECT_GE(find(*b, "AUD 4 frame-" + std::to_string(lost)), 0) << lost;
}

// The server answers route traces, so a client with a second server address follows it when the first one
// goes silent, and stays in the room.
TEST_F(RoomClientTest, TraceAnswersLetTheClientFollowAnotherServerAddress) {
    server_.stop();
    ASSERT_TRUE(server_.start(0, 2));
    auto a = join(kA, "alice", "0 20000 0 0 0", "-", true, server_.port(1));
    auto b = join(kB, "bob", "", "-", true, 0, server_.port(1));  // B is connected through the second address
    ASSERT_TRUE(waitUntil([&] { return server_.stats().traces.load() > 0; }));  // trace rounds every 300 ms
    size_t start = a->lineCount();
    ASSERT_EQ(server_.addressOf(kZone, kA), 0);
    server_.setSilent(0, true);
    // 91 unanswered pings (20 ms apart) make A give up the first address and take the second.
    ASSERT_TRUE(waitUntil([&] { return server_.addressOf(kZone, kA) == 1; })) << "A stays on the first address";
    b->send("text 1001 through the second address");
    EXPECT_GE(find(*a, "EV 108 0 2002 1001 through the second address", start), 0);
    a->send("text 2002 and back");
    EXPECT_GE(find(*b, "EV 108 0 1001 2002 and back"), 0);
    EXPECT_EQ(count(*a, "EV 101", start), 0);
}

// A refusal whose first copy is lost still reaches the client: the request is not acknowledged, so the
// client repeats it and every repetition is answered.
TEST_F(RoomClientTest, RefusalIsSeenEvenWhenItsFirstCopyIsLost) {
    server_.setRefuse(5);
    server_.dropNextSent(ZONE_CONNECT_ACK, 1);
    auto a = join(kA, "alice", "", "-", false);
    EXPECT_GE(a->waitPrefix("EV 100 0 5 ", kBudget), 0);
    EXPECT_EQ(count(*a, "EV 100 0 102"), 0);
    EXPECT_GE(server_.stats().refused.load(), 2u);
}

// A step of the wall clock (an administrator, a time daemon) changes no timer: what was in flight is
// retransmitted, and neither the connect nor the disconnect time-out fires early.
TEST_F(RoomClientTest, WallClockStepBackStallsNoRetransmission) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    server_.setSilent(true);
    const uint64_t texts = server_.heard(ZONE_MESSAGE), pens = server_.heard(ZONE_PEN);
    a->send("text 2002 sent before the step");
    a->send("pen 0 drawn-before-the-step");
    // Sent (pen packets go out every 100 ms), not acknowledged.
    ASSERT_TRUE(waitUntil([&] { return server_.heard(ZONE_MESSAGE) > texts && server_.heard(ZONE_PEN) > pens; }));
    a->send("wallclock -3600");
    ASSERT_GE(find(*a, "OK wallclock 0"), 0);
    server_.setSilent(false);
    EXPECT_GE(find(*b, "EV 108 0 1001 2002 sent before the step"), 0);
    EXPECT_GE(find(*b, "EV 119 0 1001 drawn-before-the-step"), 0);
}

TEST_F(RoomClientTest, WallClockStepBackFiresNoTimeout) {
    server_.setSilent(true);
    // Connect and disconnect time-outs of ten minutes: one that the step fired would still come at once,
    // and the test's own steps, however slow, never meet a real one.
    auto a = join(kA, "alice", "600000000 0 600000000 0 0", "-", false);
    ASSERT_GE(find(*a, "OK enter 0"), 0);
    // A time-out that fired early would come in the session thread's next passes; two more copies of the
    // request, and then the answer to a command, come after them.
    auto passesGoOn = [&](uint16_t request) {
        const uint64_t copies = server_.heard(request);
        EXPECT_TRUE(waitUntil([&] { return server_.heard(request) >= copies + 2; })) << "no copies of " << request;
        size_t from = a->lineCount();
        a->send("wallclock 0");
        EXPECT_GE(find(*a, "OK wallclock 0", from), 0);
    };
    ASSERT_TRUE(waitUntil([&] { return server_.heard(ZONE_CONNECT) > 0; }));  // the session thread sent the connect
    a->send("wallclock -3600");
    ASSERT_GE(find(*a, "OK wallclock 0"), 0);
    passesGoOn(ZONE_CONNECT);
    EXPECT_EQ(count(*a, "EV 100"), 0) << "no connect time-out";
    server_.setSilent(false);
    ASSERT_GE(a->waitPrefix("EV 100 0 0 ", kBudget), 0);
    ASSERT_GE(a->waitPrefix("EV 120 2", kBudget), 0);

    server_.setSilent(true);
    const uint64_t disconnects = server_.heard(ZONE_DISCONNECT);
    a->send("leave");
    ASSERT_GE(find(*a, "OK leave 0"), 0);
    // The session thread sent the disconnect.
    ASSERT_TRUE(waitUntil([&] { return server_.heard(ZONE_DISCONNECT) > disconnects; }));
    size_t from = a->lineCount();
    a->send("wallclock -3600");
    ASSERT_GE(find(*a, "OK wallclock 0", from), 0);
    passesGoOn(ZONE_DISCONNECT);
    EXPECT_EQ(count(*a, "EV 101"), 0) << "no disconnect time-out";
    server_.setSilent(false);
    EXPECT_GE(find(*a, "EV 101 0"), 0);
}

// The signal log's purpose: strokes the room never acknowledged when the connection died are sent again by
// the next connection of the same member (here a new process), the acknowledged ones are not.
TEST_F(RoomClientTest, SignalLogResendsOnlyWhatTheRoomNeverAcknowledged) {
    TempDir dir;
    auto a = join(kA, "alice", "0 0 0 0 20", dir.path());
    auto b = join(kB, "bob");
    a->send("pen 0 acknowledged-1");
    ASSERT_GE(find(*b, "EV 119 0 1001 acknowledged-1"), 0);
    // Its acknowledgement reached A.
    ASSERT_TRUE(waitUntil([&] { return penAcknowledged(dir.path(), "acknowledged-1"); }));
    server_.setPenInputBlocked(true);
    const uint64_t pens = server_.heard(ZONE_PEN);
    a->send("pen 0 unacknowledged-1");
    a->send("pen 0 unacknowledged-2");
    ASSERT_TRUE(waitUntil([&] { return server_.heard(ZONE_PEN) > pens; }));  // sent, never acknowledged
    a->finish();  // the process ends without leaving the room
    a.reset();
    server_.setPenInputBlocked(false);

    auto again = join(kA, "alice", "0 0 0 0 20", dir.path());
    EXPECT_GE(find(*b, "EV 119 0 1001 unacknowledged-1"), 0);
    EXPECT_GE(find(*b, "EV 119 0 1001 unacknowledged-2"), 0);
    // The strokes are shown again locally, as the member's own.
    EXPECT_GE(find(*again, "EV 119 0 1001 unacknowledged-1"), 0);
    again->send("pen 0 afterwards");
    // B gets A's strokes in their order: a stroke sent twice would have come again before this one.
    EXPECT_GE(find(*b, "EV 119 0 1001 afterwards"), 0);
    EXPECT_EQ(count(*b, "EV 119 0 1001 acknowledged-1"), 1);
    EXPECT_EQ(count(*b, "EV 119 0 1001 unacknowledged-1"), 1);
    EXPECT_EQ(count(*b, "EV 119 0 1001 unacknowledged-2"), 1);
    EXPECT_EQ(count(*again, "EV 119 0 1001 acknowledged-1"), 0);
}

// Re-entering after the server ended the connection (kick-out, class over, node rebalance) with strokes in
// flight: every peer gets every stroke exactly once, and later strokes still arrive, whether 0, 1 or
// several pen packets had been acknowledged before.
enum class Ending { kKickout, kClassOver, kRebalance };
const char* const kEndingNames[] = {"Kickout", "ClassOver", "Rebalance"};
// Its name, as gtest prints the parameter (and CTest names the case).
void PrintTo(Ending ending, std::ostream* os) { *os << kEndingNames[static_cast<int>(ending)]; }

// The server's own silence time-out is longer than the test (the fixture's): a connection it drops, it
// drops at once.
class RoomReEntryTest : public RoomClientTest, public ::testing::WithParamInterface<std::tuple<Ending, int>> {};

TEST_P(RoomReEntryTest, EveryStrokeReachesThePeerExactlyOnce) {
    auto [ending, acknowledged] = GetParam();
    TempDir dir;
    auto a = join(kA, "alice", "0 0 0 0 20", dir.path());
    auto b = join(kB, "bob");
    for (int i = 0; i < acknowledged; ++i) {
        a->send("pen 0 acknowledged-" + std::to_string(i));
        ASSERT_GE(find(*b, "EV 119 0 1001 acknowledged-" + std::to_string(i)), 0);
    }
    if (acknowledged > 0) {  // the acknowledgements reached A
        const std::string last = "acknowledged-" + std::to_string(acknowledged - 1);
        ASSERT_TRUE(waitUntil([&] { return penAcknowledged(dir.path(), last); }));
    }
    server_.setPenInputBlocked(true);
    const uint64_t pens = server_.heard(ZONE_PEN);
    a->send("pen 0 in-flight-1");
    a->send("pen 0 in-flight-2");
    ASSERT_TRUE(waitUntil([&] { return server_.heard(ZONE_PEN) > pens; }));  // sent, never acknowledged

    size_t from = a->lineCount();
    size_t b_from = b->lineCount();
    switch (ending) {
        case Ending::kKickout:
            ASSERT_TRUE(server_.sendKickout(kZone, kA));
            ASSERT_GE(find(*a, "EV 110 0", from), 0);
            break;
        case Ending::kClassOver:
            ASSERT_TRUE(server_.sendClassOver(kZone, kA));
            ASSERT_GE(find(*a, "EV 124 0", from), 0);
            break;
        case Ending::kRebalance:
            ASSERT_TRUE(server_.sendRebalance(kZone, kA));
            ASSERT_GE(find(*a, "EV 126 0", from), 0);
            break;
    }
    // The server drops A's connection at once (its silence time-out is longer than the test).
    EXPECT_GE(find(*b, "EV 103 0 0 1001 alice", b_from), 0);
    EXPECT_TRUE(server_.members(kZone) == std::vector<uint32_t>{kB});
    server_.setPenInputBlocked(false);

    a->send("leave");
    a->send("free");
    from = a->lineCount();
    a->send(enterCommand(kA, "alice", dir.path()));
    ASSERT_GE(a->waitPrefix("EV 100 0 0 ", kBudget, from), 0) << "the new connect is answered";
    ASSERT_GE(a->waitPrefix("EV 120 2", kBudget, from), 0);
    EXPECT_GE(find(*b, "EV 119 0 1001 in-flight-1"), 0);
    EXPECT_GE(find(*b, "EV 119 0 1001 in-flight-2"), 0);
    a->send("pen 0 afterwards");
    // B gets A's strokes in their order: a stroke sent twice would have come again before this one.
    EXPECT_GE(find(*b, "EV 119 0 1001 afterwards"), 0);
    for (int i = 0; i < acknowledged; ++i)
        EXPECT_EQ(count(*b, "EV 119 0 1001 acknowledged-" + std::to_string(i)), 1) << i;
    EXPECT_EQ(count(*b, "EV 119 0 1001 in-flight-1"), 1);
    EXPECT_EQ(count(*b, "EV 119 0 1001 in-flight-2"), 1);
    EXPECT_EQ(count(*b, "EV 119 0 1001 afterwards"), 1);
}

std::string reEntryName(const ::testing::TestParamInfo<RoomReEntryTest::ParamType>& info) {
    return std::string(kEndingNames[static_cast<int>(std::get<0>(info.param))]) +
           std::to_string(std::get<1>(info.param)) + "Acknowledged";
}

INSTANTIATE_TEST_SUITE_P(EndingsAndAcknowledgedPackets, RoomReEntryTest,
                         ::testing::Combine(::testing::Values(Ending::kKickout, Ending::kClassOver,
                                                              Ending::kRebalance),
                                            ::testing::Values(0, 1, 3)),
                         reEntryName);

}  // namespace
