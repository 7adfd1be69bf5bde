#include "object/ConnParamParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Base/Base64.h"
#include "parlo/SdkLog.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include "api_zone.h"
#pragma GCC diagnostic pop

namespace {

const char* kToken = "c2VjcmV0LXJvb20tdG9rZW4=";

std::mutex g_lines_mutex;
std::vector<std::string> g_lines;

void collect(Parlo::SdkLogLevel, const char* line) {
    std::lock_guard<std::mutex> lock(g_lines_mutex);
    g_lines.emplace_back(line);
}

class ConnParams : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        Parlo::set_log_func(&collect);
    }
    void TearDown() override {
        Parlo::set_log_func(nullptr);
        for (const auto& l : g_lines) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
        for (const auto& l : g_lines) EXPECT_EQ(l.find(kToken), std::string::npos) << l;
    }
};

struct Expect {
    bool accepted;
    std::string audio_ip;
    uint32_t audio_port;
    std::string video_ip;
    uint32_t video_port;
    std::string token;
    uint32_t stage_count;
};

struct Case {
    const char* name;
    std::string json;
    Expect expect;
};

TEST_F(ConnParams, UnSerializeTable) {
    const std::string tok = kToken;
    const std::vector<Case> cases = {
        {"all six members",
         R"({"audio_server_ip":"10.0.0.1","audio_server_port":9000,"video_server_ip":"10.0.0.2",)"
         R"("video_server_port":7000,"token":")" + tok + R"(","stage_count":6})",
         {true, "10.0.0.1", 9000, "10.0.0.2", 7000, tok, 6}},
        {"missing keys keep the initial values", R"({"audio_server_ip":"10.0.0.1","token":")" + tok + R"("})",
         {true, "10.0.0.1", 0, "", 0, tok, 0}},
        {"empty object", "{}", {true, "", 0, "", 0, "", 0}},
        {"negative port and fractional count",
         R"({"audio_server_port":-1,"stage_count":6.5,"video_server_port":"7000"})", {true, "", 0, "", 0, "", 0}},
        {"wrong types", R"({"audio_server_ip":17,"token":[")" + tok + R"("],"video_server_ip":null})",
         {true, "", 0, "", 0, "", 0}},
        {"values beyond 32 bits", R"({"audio_server_port":4294967296,"stage_count":99999999999999999999})",
         {true, "", 0, "", 0, "", 0}},
        {"largest 32-bit value", R"({"video_server_port":4294967295})", {true, "", 0, "", 4294967295u, "", 0}},
        {"array", "[1,2,3]", {false, "", 0, "", 0, "", 0}},
        {"not json", "token=" + tok, {false, "", 0, "", 0, "", 0}},
        {"truncated", R"({"token":")" + tok, {false, "", 0, "", 0, "", 0}},
        {"empty text", "", {false, "", 0, "", 0, "", 0}},
    };
    for (const auto& c : cases) {
        Parlo::ConnectParamInfo info;
        Parlo::ConnParamParser parser;
        EXPECT_EQ(parser.UnSerialize(c.json, info), c.expect.accepted) << c.name;
        EXPECT_EQ(info.audio_server_ip, c.expect.audio_ip) << c.name;
        EXPECT_EQ(info.audio_server_port, c.expect.audio_port) << c.name;
        EXPECT_EQ(info.video_server_ip, c.expect.video_ip) << c.name;
        EXPECT_EQ(info.video_server_port, c.expect.video_port) << c.name;
        EXPECT_EQ(info.token, c.expect.token) << c.name;
        EXPECT_EQ(info.stage_count, c.expect.stage_count) << c.name;
    }
    // The reader said what was wrong, by key name only.
    bool named_key = false;
    for (const auto& l : g_lines) named_key = named_key || l.find("key=audio_server_port") != std::string::npos;
    EXPECT_TRUE(named_key);
}

TEST_F(ConnParams, RefusedTextLeavesTheRecordAlone) {
    Parlo::ConnectParamInfo info;
    info.audio_server_ip = "1.2.3.4";
    info.stage_count = 3;
    EXPECT_FALSE(Parlo::ConnParamParser().UnSerialize("[]", info));
    EXPECT_EQ(info.audio_server_ip, "1.2.3.4");
    EXPECT_EQ(info.stage_count, 3u);
}

TEST_F(ConnParams, HugeValuesAreHeld) {
    const std::string big(1 << 20, 'A');
    Parlo::ConnectParamInfo info;
    ASSERT_TRUE(Parlo::ConnParamParser().UnSerialize(R"({"token":")" + big + R"("})", info));
    EXPECT_EQ(info.token.size(), big.size());
}

TEST_F(ConnParams, SerializeWritesFiveMembersInOrder) {
    Parlo::ConnectParamInfo info;
    info.audio_server_ip = "127.0.0.1";
    info.audio_server_port = 9000;
    info.video_server_ip = "127.0.0.2";
    info.video_server_port = 6000;
    info.token = kToken;
    info.stage_count = 6;
    std::string json = "old";
    Parlo::ConnParamParser().Serialize(json, info);
    EXPECT_EQ(json, std::string(R"({"audio_server_ip":"127.0.0.1","audio_server_port":9000,)"
                                R"("video_server_ip":"127.0.0.2","video_server_port":6000,"token":")") +
                        kToken + R"("})");
    Parlo::ConnectParamInfo back;
    ASSERT_TRUE(Parlo::ConnParamParser().UnSerialize(json, back));
    EXPECT_EQ(back.token, info.token);
    EXPECT_EQ(back.stage_count, 0u);
}

TEST_F(ConnParams, WithoutTokenDropsEveryTokenMember) {
    EXPECT_EQ(Parlo::ConnParamParser::WithoutToken(R"({"audio_server_ip":"1.2.3.4","token":"a","token":"b"})"),
              R"({"audio_server_ip":"1.2.3.4"})");
    EXPECT_EQ(Parlo::ConnParamParser::WithoutToken(std::string("token=") + kToken), "");
    EXPECT_EQ(Parlo::ConnParamParser::WithoutToken("[\"token\"]"), "");
}

TEST_F(ConnParams, FillsTheRoomConnectParameters) {
    const std::string token_bytes(200, 'T');
    Parlo::ConnectParamInfo info;
    info.audio_server_ip = "127.0.0.1";
    info.audio_server_port = 70000;  // only the low 16 bits travel
    info.token = Base::Base64::encode(token_bytes);
    Parlo::ZoneConnectInput in;
    in.uid = 1001;
    in.room_id = 42;
    in.connect_flag = 0x1FF;
    in.nick_name = std::string(40, 'n');
    in.course_id = "course-0123456789-0123456789-0123456789";
    in.group_id = 7;
    in.group_name = "group";
    in.pen_log_dir = "/tmp/pen";
    // The record is packed (its layout is the request table's): its fields are compared by value.
    auto value = [](auto field) { return field; };
    connect_param_t p;
    std::memset(&p, 0xAB, sizeof(p));
    Parlo::ConnParamParser::FillConnectParam(info, in, p);
    EXPECT_EQ(value(p.uid), 1001u);
    EXPECT_EQ(value(p.zid), 42u);
    EXPECT_EQ(value(p.terminal), 2);
    EXPECT_EQ(value(p.flag), 0xFF);
    EXPECT_EQ(value(p.port), 70000 & 0xFFFF);
    EXPECT_EQ(value(p.port2), 0);
    EXPECT_EQ(value(p.token_len), 128);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.token), 128), token_bytes.substr(0, 128));
    EXPECT_EQ(value(p.nick_len), 32);
    EXPECT_EQ(value(p.course_len), 32);
    EXPECT_EQ(std::string(p.course, 32), in.course_id.substr(0, 32));
    EXPECT_EQ(value(p.group_id), 7u);
    EXPECT_EQ(value(p.group_len), 5);
    EXPECT_EQ(std::string(p.group, 5), "group");
    EXPECT_EQ(p.log_switch, 1);
    EXPECT_STREQ(p.log_dir, "/tmp/pen/trans_log");
    EXPECT_STREQ(p.ip, "127.0.0.1");
    EXPECT_STREQ(p.ip2, "");
    EXPECT_EQ(p.reserved, 0);

    // "/trans_log" is 10 bytes; with the terminator a 1013-byte directory just fits the 1024-byte field.
    struct {
        std::string dir;
        int log_switch;
    } dirs[] = {{"", 0}, {std::string(1014, 'd'), 0}, {std::string(1013, 'd'), 1}};
    for (const auto& d : dirs) {
        in.pen_log_dir = d.dir;
        Parlo::ConnParamParser::FillConnectParam(info, in, p);
        EXPECT_EQ(p.log_switch, d.log_switch) << d.dir.size();
        if (d.log_switch == 0) {
            EXPECT_STREQ(p.log_dir, "") << d.dir.size();
        } else {
            EXPECT_EQ(std::string(p.log_dir), d.dir + "/trans_log");
        }
    }
}

}  // namespace
