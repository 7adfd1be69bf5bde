#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "parlo/SdkLog.h"
#include "wb_cl_transport.h"
#include "wb_zone_log.h"
#include "wb_zone_msg.h"

namespace {

std::vector<std::pair<int, std::string>> g_lines;
void sink(Parlo::SdkLogLevel level, const char* line) { g_lines.emplace_back(level, line); }

class ParloSdkLog : public ::testing::Test {
protected:
    void SetUp() override { g_lines.clear(); }
    void TearDown() override {
        Parlo::set_log_func(nullptr);
        zone_ext_set_log_hook(nullptr);
    }
};

TEST_F(ParloSdkLog, NothingBeforeAFunctionIsSet) {
    Parlo::Info("init: %s", "start");
    Parlo::call_log_func(1, "text");
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(ParloSdkLog, LevelsAndFormatting) {
    Parlo::set_log_func(sink);
    Parlo::Debug("a=%d", 1);
    Parlo::Info("init: %s", "start");
    Parlo::Warning("w");
    Parlo::Error("start_video_view: video input dev is null");
    Parlo::call_log_func(3, static_cast<const char*>(nullptr));
    Parlo::call_log_func(2, "as is %d");
    ASSERT_EQ(g_lines.size(), 5u);
    EXPECT_EQ(g_lines[0], std::make_pair(0, std::string("a=1")));
    EXPECT_EQ(g_lines[1], std::make_pair(1, std::string("init: start")));
    EXPECT_EQ(g_lines[2].first, 2);
    EXPECT_EQ(g_lines[3], std::make_pair(3, std::string("start_video_view: video input dev is null")));
    EXPECT_EQ(g_lines[4], std::make_pair(2, std::string("as is %d")));
}

TEST_F(ParloSdkLog, LongLinesAreCut) {
    Parlo::set_log_func(sink);
    std::string big(5000, 'x');
    Parlo::Info("%s", big.c_str());
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].second, std::string(4095, 'x'));
}

TEST_F(ParloSdkLog, ProtocolLinesReachTheSink) {
    Parlo::set_log_func(sink);
    zone_ext_log(2, "reason=%s,x=%d", "test", 5);
    EXPECT_TRUE(g_lines.empty());  // no hook yet
    zone_ext_set_log_hook(Parlo::sdk_protocol_log_hook);
    zone_ext_log(2, "reason=%s,x=%d", "test", 5);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], std::make_pair(2, std::string("reason=test,x=5")));
}

TEST_F(ParloSdkLog, RoomTokenNeverReachesTheLog) {
    Parlo::set_log_func(sink);
    zone_ext_set_log_hook(Parlo::sdk_protocol_log_hook);
    const std::string secret = "ROOM-TOKEN-SECRET";
    zone_connect_t c{};
    c.token.len = static_cast<uint16_t>(secret.size());
    std::memcpy(c.token.data, secret.data(), secret.size());
    zone_header_t h{};
    h.msgId = ZONE_CONNECT;
    h.version = ZONE_PROTOCOL_VERSION;
    h.channel = ZONE_CHANNEL_ORDERED;
    wb_bin_stream_t s;
    ASSERT_EQ(wb_bin_stream_init(&s), 0);
    zone_encode_msg(&s, &h, &c);
    zone_header_t d;
    zone_decode_header(&s, &d);
    zone_connect_t back;
    zone_decode_msg(&s, d.msgId, d.version, &back);
    // The same request through a transport's send and receive paths.
    trans_t* t = trans_create();
    ASSERT_NE(t, nullptr);
    su_addr_t master;
    su_set_addr(&master, "127.0.0.1", 9);
    trans_start(t, &master, 1);
    wb_send_event_t* ev = trans_new_order_msg(t, ZONE_CONNECT);
    ev->body.connect = c;
    trans_send_order(t, ev, 1, nullptr);
    wb_bin_stream_rewind(&s, 0);
    zone_decode_header(&s, &d);
    trans_process(t, &d, &s, &master);
    trans_destroy(t);
    wb_bin_stream_destroy(&s);
    EXPECT_FALSE(g_lines.empty());
    for (const auto& line : g_lines) EXPECT_EQ(line.second.find(secret), std::string::npos) << line.second;
}

}  // namespace
