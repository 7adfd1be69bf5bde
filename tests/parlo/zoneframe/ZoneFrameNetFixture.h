#pragma once
// Session facades in driver processes against the loopback room server and video-channel server over real
// UDP: the servers, the connect parameters, starting and entering drivers, and waiting for their lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "Base/Base64.h"
#include "BoardObjectJson.h"
#include "DriverProcess.h"
#include "RoomServer.h"
#include "TempDir.h"
#include "VchServer.h"
#include "wb_vch_msg.h"

using parlo_test::waitUntil;
using room_test::DriverProcess;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRoom = 4711;
constexpr uint32_t kA = 1001, kB = 2002, kC = 3003;
// Budget for one expected line; generous for sanitizer builds under load.
constexpr auto kBudget = parlo_test::kWait;
// The room token of every connect: neither its Base64 text nor its bytes may reach a log.
const std::string kToken = "room-token-0123456789";

inline std::string hexOf(const std::string& s) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out.empty() ? "-" : out;
}

inline bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

class ZoneFrameNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(room_.start());
        ASSERT_TRUE(vch_.start());
    }

    std::string connParam(const std::string& token = kToken) const {
        const std::string json =
            R"({"audio_server_ip":"127.0.0.1","audio_server_port":)" + std::to_string(room_.port()) +
            R"(,"video_server_ip":"127.0.0.1","video_server_port":)" + std::to_string(vch_.port()) + R"(,"token":")" +
            Base::Base64::encode(token) + R"(","stage_count":6})";
        return Base::Base64::encode(json);
    }

    // A driver with its facade initialised; `timing` lines go first (the clients' timers, scaled).
    std::unique_ptr<DriverProcess> start(const std::vector<std::string>& setup = {}, const std::string& init = "init") {
        auto d = std::make_unique<DriverProcess>(PARLO_ZONEFRAME_DRIVER);
        EXPECT_TRUE(d->ok());
        EXPECT_GE(d->waitPrefix("READY", kBudget), 0);
        d->send("log 3");
        for (const auto& line : setup) d->send(line);
        d->send(init);
        EXPECT_GE(find(*d, "OK " + init.substr(0, 4) + " 0"), 0);
        return d;
    }

    std::string enterCommand(uint32_t uid, const std::string& nick, uint32_t group_id, const std::string& group,
                             const std::string& param) const {
        return "enter " + std::to_string(uid) + ' ' + std::to_string(kRoom) + " course-1 " + nick + ' ' +
               std::to_string(group_id) + ' ' + group + ' ' + param;
    }

    // Enters and waits for both servers' answers.
    std::unique_ptr<DriverProcess> join(uint32_t uid, const std::string& nick, uint32_t group_id = 0,
                                        const std::string& group = "-", const std::vector<std::string>& setup = {}) {
        auto d = start(setup);
        size_t from = d->lineCount();
        const auto token = tokens_.find(uid);
        d->send(enterCommand(uid, nick, group_id, group, connParam(token != tokens_.end() ? token->second : kToken)));
        EXPECT_GE(find(*d, "OK enter 0", from), 0);
        EXPECT_GE(d->waitPrefix("CB on_connect_notify 0 ", kBudget, from), 0) << uid << " not in the room";
        EXPECT_GE(find(*d, "CB on_vch_connect_notify 0", from), 0) << uid << " has no video channel";
        EXPECT_GE(find(*d, "CB on_kv_sync_notify 2 0 null 0 -", from), 0);
        EXPECT_GE(find(*d, "CB on_graph_sync_data 2 0 0 -", from), 0);
        return d;
    }

    static int find(DriverProcess& d, const std::string& line, size_t from = 0) {
        int at = d.waitFor([&](const std::string& l) { return l == line; }, kBudget, from);
        if (at < 0) report(d, "no line \"" + line + "\"");
        return at;
    }

    static int findPrefix(DriverProcess& d, const std::string& prefix, size_t from = 0) {
        int at = d.waitPrefix(prefix, kBudget, from);
        if (at < 0) report(d, "no line beginning \"" + prefix + "\"");
        return at;
    }

    static void report(DriverProcess& d, const std::string& what) {
        auto lines = d.lines();
        std::string tail;
        for (size_t i = lines.size() > 15 ? lines.size() - 15 : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
        ADD_FAILURE() << what << "; last lines:\n" << tail;
    }

    // The answer to a command (its OK line).
    static std::string ask(DriverProcess& d, const std::string& command) {
        size_t from = d.lineCount();
        d.send(command);
        std::string name = command.substr(0, command.find(' '));
        int at = d.waitPrefix("OK " + name + ' ', kBudget, from);
        return at < 0 ? std::string("(no answer)") : d.lines()[size_t(at)];
    }

    static size_t count(DriverProcess& d, const std::string& prefix) {
        auto lines = d.lines();
        return size_t(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return startsWith(l, prefix); }));
    }
    // The lines [from, to) of a driver that begin with `prefix`.
    static size_t count(DriverProcess& d, const std::string& prefix, size_t from, size_t to) {
        auto all = d.lines();
        return size_t(std::count_if(all.begin() + long(std::min(from, all.size())),
                                    all.begin() + long(std::min(to, all.size())),
                                    [&](const std::string& l) { return startsWith(l, prefix); }));
    }

    room_test::RoomServer room_;
    // Room tokens by uid (RoomServer::issueToken); the others enter as students with kToken.
    std::map<uint32_t, std::string> tokens_;
    vch_test::VchServer vch_;
};

}  // namespace
