#include "object/ServerConfig.h"

#include <gtest/gtest.h>

#include <string>

#include "Base/Base64.h"

namespace {

using Config = Parlo::ServerConfig::Config;

std::string withParam(const std::string& head, const std::string& param_json) {
    return head + R"(,"param":")" + Base::Base64::encode(param_json) + R"("})";
}

TEST(ServerConfigRecord, DefaultsOfTheFacade) {
    Config c;
    EXPECT_EQ(c.video_codec, 0);
    EXPECT_EQ(c.video_width, 160);
    EXPECT_EQ(c.video_height, 120);
    EXPECT_EQ(c.video_average_rate, 40);
    EXPECT_EQ(c.video_max_rate, 64);
    EXPECT_TRUE(c.enable_video_pacer);
    EXPECT_EQ(c.audio_codec, 120);
    EXPECT_FALSE(c.enable_combine);
    EXPECT_TRUE(c.enable_vad);
    EXPECT_EQ(c.vad_mode, 0);
    EXPECT_TRUE(c.enable_agc);
    EXPECT_EQ(c.agc_mode, 2);
    EXPECT_TRUE(c.enable_ns);
    EXPECT_EQ(c.ns_mode, 5);
    EXPECT_EQ(c.ns_level, 0);
    EXPECT_TRUE(c.enable_ec_headset_on);
    EXPECT_EQ(c.ec_mode_headset_on, 1);
    EXPECT_TRUE(c.enable_ec_headset_off);
    EXPECT_EQ(c.ec_mode_headset_off, 1);
    EXPECT_FALSE(c.enable_builtin_aec);
}

TEST(ServerConfigReply, ParseTable) {
    struct Case {
        const char* name;
        std::string reply;
        bool parsed;
        int code;
        std::string msg;
        int width;
        bool ns;
        int codec;
    };
    const Case cases[] = {
        {"code 0 without param", R"({"code":0,"msg":"ok"})", true, 0, "ok", 160, true, 120},
        {"code 5 still applies the param", withParam(R"({"code":5,"msg":"busy")", R"({"video_width":320})"), true,
         5, "busy", 320, true, 120},
        {"a number is not a boolean", withParam(R"({"code":0)", R"({"enable_ns":1,"audio_codec":103})"), true, 0,
         "", 160, true, 103},
        {"booleans and integers by type",
         withParam(R"({"code":0)", R"({"enable_ns":false,"video_width":"320","audio_codec":true})"), true, 0, "",
         160, false, 120},
        {"a string code", R"({"code":"0","msg":"ok"})", false, -7, "ok", 160, true, 120},
        {"no code, param read anyway", withParam(R"({"msg":"x")", R"({"video_width":640})"), false, -7, "x", 640,
         true, 120},
        {"param that is not an object", withParam(R"({"code":0)", "[1]"), true, 0, "", 160, true, 120},
        {"param that is not base64 of json", R"({"code":0,"param":"!!!!"})", true, 0, "", 160, true, 120},
        {"param of another type", R"({"code":0,"param":{"video_width":320}})", true, 0, "", 160, true, 120},
        {"array reply", "[0]", false, -7, "", 160, true, 120},
        {"not json", "<html>", false, -7, "", 160, true, 120},
        {"empty reply", "", false, -7, "", 160, true, 120},
    };
    for (const auto& c : cases) {
        Parlo::ServerConfig server;
        std::string piece1 = c.reply.substr(0, c.reply.size() / 2), piece2 = c.reply.substr(c.reply.size() / 2);
        // The write function takes every piece whole.
        EXPECT_EQ(Parlo::ServerConfig::net_write_func(piece1.data(), 1, piece1.size(), &server), piece1.size());
        EXPECT_EQ(Parlo::ServerConfig::net_write_func(piece2.data(), 1, piece2.size(), &server), piece2.size());
        Config config;
        int code = -7;
        std::string msg;
        EXPECT_EQ(server.ParseHttpResponseStr(code, msg, config), c.parsed) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(msg, c.msg) << c.name;
        EXPECT_EQ(config.video_width, c.width) << c.name;
        EXPECT_EQ(config.enable_ns, c.ns) << c.name;
        EXPECT_EQ(config.audio_codec, c.codec) << c.name;
    }
}

TEST(ServerConfigReply, EveryKeySetsItsField) {
    const std::string param =
        R"({"video_codec":1,"video_width":640,"video_height":480,"video_average_rate":300,"video_max_rate":500,)"
        R"("enable_video_pacer":false,"audio_codec":114,"enable_combine":true,"enable_vad":false,"vad_mode":3,)"
        R"("enable_agc":false,"agc_mode":1,"enable_ns":false,"ns_mode":2,"ns_level":4,)"
        R"("enable_ec_headset_on":false,"ec_mode_headset_on":3,"enable_ec_headset_off":false,)"
        R"("ec_mode_headset_off":4,"enable_builtin_aec":true})";
    std::string reply = withParam(R"({"code":0)", param);
    Parlo::ServerConfig server;
    Parlo::ServerConfig::net_write_func(reply.data(), reply.size(), 1, &server);
    Config c;
    int code = -1;
    std::string msg;
    ASSERT_TRUE(server.ParseHttpResponseStr(code, msg, c));
    EXPECT_EQ(c.video_codec, 1);
    EXPECT_EQ(c.video_width, 640);
    EXPECT_EQ(c.video_height, 480);
    EXPECT_EQ(c.video_average_rate, 300);
    EXPECT_EQ(c.video_max_rate, 500);
    EXPECT_FALSE(c.enable_video_pacer);
    EXPECT_EQ(c.audio_codec, 114);
    EXPECT_TRUE(c.enable_combine);
    EXPECT_FALSE(c.enable_vad);
    EXPECT_EQ(c.vad_mode, 3);
    EXPECT_FALSE(c.enable_agc);
    EXPECT_EQ(c.agc_mode, 1);
    EXPECT_FALSE(c.enable_ns);
    EXPECT_EQ(c.ns_mode, 2);
    EXPECT_EQ(c.ns_level, 4);
    EXPECT_FALSE(c.enable_ec_headset_on);
    EXPECT_EQ(c.ec_mode_headset_on, 3);
    EXPECT_FALSE(c.enable_ec_headset_off);
    EXPECT_EQ(c.ec_mode_headset_off, 4);
    EXPECT_TRUE(c.enable_builtin_aec);
}

TEST(ServerConfigRequest, CompactBodyInOrder) {
    Parlo::ServerConfig::RequestParam p;
    p.platform = 3;
    p.model = "Model \"7\"";
    p.os_version = "Debian GNU/Linux 12";
    p.cpu_model = "Test CPU";
    p.memory = 16000;
    p.uid = 4000000000u;
    p.roomid = 42;
    p.orderid = "o-1";
    EXPECT_EQ(Parlo::ServerConfig::RequestBody(p),
              R"({"platform":3,"model":"Model \"7\"","os_version":"Debian GNU/Linux 12","cpu_model":"Test CPU",)"
              R"("memory":16000,"uid":4000000000,"roomid":42,"orderid":"o-1"})");
}

}  // namespace
