// A room client (a driver process) whose ordered channel reaches its bound, against the loopback room
// server over real UDP: the session keeps the request it could not hand to the channel and hands it over
// once there is room, so nothing is lost and the order holds. Its request queue takes a burst of 10,000
// at once; past the queue's bound (set low here) the API's refusal reaches the caller, who sends again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../ParloWait.h"
#include "DriverProcess.h"
#include "RoomServer.h"
#include "api_zone.h"
#include "wb_order_channel.h"
#include "wb_zone_session.h"

using room_test::DriverProcess;
using room_test::RoomServer;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kZone = 4713;
constexpr uint32_t kA = 1001, kB = 2002;
constexpr auto kBudget = parlo_test::kWait;

int countLines(DriverProcess& d, const std::string& line) {
    int n = 0;
    for (const auto& l : d.lines()) n += l == line ? 1 : 0;
    return n;
}

// The loopback room with B inside it, and A started with a connect that waits for the room as long as
// the test needs. A enters while the room does not answer (enterUnanswered), so that what it is asked to
// send piles up in its session; each driver must end cleanly.
class RoomOrderedBound : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        port = std::to_string(server.port());
        b = std::make_unique<DriverProcess>(PARLO_ZONE_DRIVER);
        ASSERT_GE(b->waitPrefix("READY", kBudget), 0);
        b->send("enter " + port + " " + std::to_string(kB) + " " + std::to_string(kZone) + " bob -");
        ASSERT_GE(b->waitPrefix("EV 100 0 0 ", kBudget), 0);
        a = std::make_unique<DriverProcess>(PARLO_ZONE_DRIVER);
        ASSERT_GE(a->waitPrefix("READY", kBudget), 0);
        a->send("timing 600000000 0 0 0 0");
    }
    void TearDown() override {
        if (a) {
            EXPECT_EQ(a->finish(), 0);
        }
        if (b) {
            EXPECT_EQ(b->finish(), 0);
        }
    }
    // A's ordered channel takes `messages` messages, and A enters a room that does not answer yet.
    void enterUnanswered(size_t messages) {
        a->send("orderbound " + std::to_string(messages * ORDER_MESSAGE_BYTES));
        server.setSilent(true);
        a->send("enter " + port + " " + std::to_string(kA) + " " + std::to_string(kZone) + " alice -");
    }

    RoomServer server;
    std::string port;
    std::unique_ptr<DriverProcess> a, b;
};

// While the room does not answer yet, A's requests wait in its ordered channel, which takes 10 of them
// here; the rest wait in the session. Once the room answers, B gets all 40 lines, each once and in order.
TEST_F(RoomOrderedBound, RequestsBeyondTheBoundWaitAndArriveInOrder) {
    constexpr int kLines = 40;
    DriverProcess& a = *this->a;
    DriverProcess& b = *this->b;
    a.send("log 1");
    enterUnanswered(10);
    for (int i = 0; i < kLines; ++i) a.send("text " + std::to_string(kB) + " line-" + std::to_string(i));
    ASSERT_GE(a.waitPrefix("LOG order_sender_put: pending list full", kBudget), 0);
    server.setSilent(false);

    ASSERT_GE(a.waitPrefix("EV 100 0 0 ", kBudget), 0);
    const std::string prefix = "EV 108 0 " + std::to_string(kA) + " " + std::to_string(kB) + " line-";
    int at = -1;
    for (int i = 0; i < kLines; ++i) {
        const std::string line = prefix + std::to_string(i);
        at = b.waitFor([&](const std::string& l) { return l == line; }, kBudget, static_cast<size_t>(at + 1));
        ASSERT_GE(at, 0) << "line " << i << " missing or out of order";
    }
    for (int i = 0; i < kLines; ++i) EXPECT_EQ(countLines(b, prefix + std::to_string(i)), 1) << i;
    EXPECT_GE(a.waitPrefix("LOG order_sender_put: pending list has room again", kBudget), 0);
}

// With the session's request queue bound to 20 requests and A's ordered channel to 10 messages, while
// the room does not answer, the API refuses a request of a burst of 60 with ZONE_API_NO_ROOM and logs the
// run's first refusal. The caller keeps what was refused and offers it again once what was taken has
// reached B, as often as it takes: B gets all 60, once and in order.
TEST_F(RoomOrderedBound, RequestQueueRefusalReachesTheCallerWhoSendsLater) {
    constexpr int kLines = 60;
    DriverProcess& a = *this->a;
    DriverProcess& b = *this->b;
    a.send("log 1");
    a.send("queuebound " + std::to_string(20 * SESSION_ELEMENT_BYTES));
    enterUnanswered(10);
    a.send("burst text " + std::to_string(kB) + " 0 " + std::to_string(kLines) + " line");
    int at = a.waitPrefix("BURST ", kBudget);
    ASSERT_GE(at, 0);
    int taken = -1, result = 0;
    ASSERT_EQ(std::sscanf(a.lines()[static_cast<size_t>(at)].c_str(), "BURST %d %d", &taken, &result), 2);
    EXPECT_EQ(result, ZONE_API_NO_ROOM);
    ASSERT_GT(taken, 0);
    ASSERT_LT(taken, kLines);
    ASSERT_GE(a.waitPrefix("LOG session_put_element: request queue full", kBudget), 0);
    server.setSilent(false);

    // Once what was taken has reached B, A's queue is empty again and the caller offers the rest; what is
    // refused again is offered again the same way, until all is taken.
    const std::string prefix = "EV 108 0 " + std::to_string(kA) + " " + std::to_string(kB) + " line-";
    int rounds = 0;
    while (taken < kLines) {
        ASSERT_LT(++rounds, kLines) << "no progress";
        ASSERT_GE(b.waitFor([&](const std::string& l) { return l == prefix + std::to_string(taken - 1); }, kBudget), 0);
        a.send("burst text " + std::to_string(kB) + " " + std::to_string(taken) + " " + std::to_string(kLines - taken) +
               " line");
        at = a.waitPrefix("BURST ", kBudget, static_cast<size_t>(at + 1));
        ASSERT_GE(at, 0);
        int more = -1;
        ASSERT_EQ(std::sscanf(a.lines()[static_cast<size_t>(at)].c_str(), "BURST %d %d", &more, &result), 2);
        ASSERT_GT(more, 0);
        EXPECT_TRUE(result == 0 || result == ZONE_API_NO_ROOM) << result;
        taken += more;
    }
    EXPECT_GE(a.waitPrefix("LOG session_put_element: request queue has room again, refused=1", kBudget), 0);
    ASSERT_GE(b.waitFor([&](const std::string& l) { return l == prefix + std::to_string(kLines - 1); }, kBudget), 0);
    for (int i = 0; i < kLines; ++i) EXPECT_EQ(countLines(b, prefix + std::to_string(i)), 1) << i;
    int last = -1;
    for (int i = 0; i < kLines; ++i) {
        const int here = b.waitFor([&](const std::string& l) { return l == prefix + std::to_string(i); }, kBudget,
                                   static_cast<size_t>(last + 1));
        ASSERT_GT(here, last) << "line " << i << " out of order";
        last = here;
    }
    // One log line per run of refusals: one per burst that was refused.
    int full = 0, bursts = 0;
    for (const auto& l : a.lines()) {
        full += l.rfind("LOG session_put_element: request queue full", 0) == 0 ? 1 : 0;
        bursts += l.rfind("BURST ", 0) == 0 && l.compare(l.size() - 3, 3, " -3") == 0 ? 1 : 0;
    }
    EXPECT_EQ(full, bursts);
}

// A board of 10,000 objects (or 10,000 lines) handed to the room API at once, while the room does not
// answer yet and A's ordered channel takes only 10 messages: the session's request queue holds all the
// rest, so the API takes every request; once the room answers and the channel has its full bound again,
// B gets every one, once and in order.
class RoomRequestBurst : public RoomOrderedBound, public ::testing::WithParamInterface<std::string> {};

TEST_P(RoomRequestBurst, TenThousandAtOnceAreTakenAndArriveInOrder) {
    constexpr int kRequests = 10000;
    constexpr uint32_t kFirstKey = 0x64000000;
    constexpr auto kDeliveryBudget = 120000ms;  // only stops a broken channel
    const std::string kind = GetParam();
    DriverProcess& a = *this->a;
    DriverProcess& b = *this->b;
    enterUnanswered(10);
    const uint32_t target = kind == "kv" ? kFirstKey : kB;
    a.send("burst " + kind + " " + std::to_string(target) + " 0 " + std::to_string(kRequests) + " " + kind);
    const int at = a.waitPrefix("BURST ", kBudget);
    ASSERT_GE(at, 0);
    ASSERT_EQ(a.lines()[static_cast<size_t>(at)], "BURST " + std::to_string(kRequests) + " 0");
    a.send("orderbound " + std::to_string(ORDER_MAX_PENDING_BYTES));
    server.setSilent(false);
    ASSERT_GE(a.waitPrefix("EV 100 0 0 ", kBudget), 0);

    // What B shows of one request: the line from A, or the entry A set.
    auto shown = [&](int i) {
        const std::string value = kind + "-" + std::to_string(i);
        if (kind == "kv") return " 1 " + std::to_string(kFirstKey + static_cast<uint32_t>(i)) + " " + value;
        return "EV 108 0 " + std::to_string(kA) + " " + std::to_string(kB) + " " + value;
    };
    const std::string family = kind == "kv" ? "EV 117 " : "EV 108 0 " + std::to_string(kA) + " ";
    auto ofA = [&](const std::string& l) { return l.compare(0, family.size(), family) == 0; };
    auto isShown = [&](const std::string& l, int i) {
        const std::string want = shown(i);
        if (kind != "kv") return l == want;
        return ofA(l) && l.size() > want.size() && l.compare(l.size() - want.size(), want.size(), want) == 0;
    };
    ASSERT_GE(b.waitFor([&](const std::string& l) { return isShown(l, kRequests - 1); }, kDeliveryBudget), 0)
        << "the last request never arrived";
    std::vector<std::string> got;
    for (const auto& l : b.lines())
        if (ofA(l)) got.push_back(l);
    ASSERT_EQ(got.size(), static_cast<size_t>(kRequests));
    for (int i = 0; i < kRequests; ++i)
        ASSERT_TRUE(isShown(got[static_cast<size_t>(i)], i)) << i << ": " << got[static_cast<size_t>(i)];
}

INSTANTIATE_TEST_SUITE_P(RoomBurst, RoomRequestBurst, ::testing::Values(std::string("text"), std::string("kv")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
