// A room client (a driver process) whose ordered channel reaches its bound, against the loopback room
// server over real UDP: the session keeps the request it could not hand to the channel and hands it over
// once there is room, so nothing is lost and the order holds.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "DriverProcess.h"
#include "RoomServer.h"
#include "wb_order_channel.h"

using room_test::DriverProcess;
using room_test::RoomServer;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kZone = 4713;
constexpr uint32_t kA = 1001, kB = 2002;
constexpr auto kBudget = 30000ms;

int countLines(DriverProcess& d, const std::string& line) {
    int n = 0;
    for (const auto& l : d.lines()) n += l == line ? 1 : 0;
    return n;
}

// While the room does not answer yet, A's requests wait in its ordered channel, which takes 10 of them
// here; the rest wait in the session. Once the room answers, B gets all 40 lines, each once and in order.
TEST(RoomOrderedBound, RequestsBeyondTheBoundWaitAndArriveInOrder) {
    constexpr int kLines = 40;
    RoomServer server;
    ASSERT_TRUE(server.start());
    const std::string port = std::to_string(server.port());
    DriverProcess b(PARLO_ZONE_DRIVER);
    ASSERT_GE(b.waitPrefix("READY", kBudget), 0);
    b.send("enter " + port + " " + std::to_string(kB) + " " + std::to_string(kZone) + " bob -");
    ASSERT_GE(b.waitPrefix("EV 100 0 0 ", kBudget), 0);

    DriverProcess a(PARLO_ZONE_DRIVER);
    ASSERT_GE(a.waitPrefix("READY", kBudget), 0);
    a.send("timing 600000000 0 0 0 0");  // the connect waits for the room as long as the test needs
    a.send("log 1");
    a.send("orderbound " + std::to_string(10 * ORDER_MESSAGE_BYTES));
    server.setSilent(true);
    a.send("enter " + port + " " + std::to_string(kA) + " " + std::to_string(kZone) + " alice -");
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
    EXPECT_EQ(a.finish(), 0);
    EXPECT_EQ(b.finish(), 0);
}

}  // namespace
