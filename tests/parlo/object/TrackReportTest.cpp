#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "object/CTrack.h"
#include "object/CTrackImpl.h"

namespace {

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    return d;
}

TEST(TrackFront, IsInert) {
    Parlo::CTrack& t = Parlo::CTrack::GetInstance();
    EXPECT_EQ(&t, &Parlo::CTrack::GetInstance());
    t.SetUrl("https://127.0.0.1:1");
    t.SetUid(5);
    t.SetOrderInfo("o", 1);
    EXPECT_TRUE(t.Start());
    EXPECT_FALSE(t.IsStarted());
    EXPECT_TRUE(t.TrackOrderState(Parlo::kTrackStepEnterStarted, Parlo::kTrackCodeOk, 0, std::string("x")));
    EXPECT_TRUE(t.TrackOrderState(Parlo::kTrackStepEnterStarted, Parlo::kTrackCodeOk, 0, nullptr));
    EXPECT_TRUE(t.TrackOrderStateSync(Parlo::kTrackStepEnterStarted, Parlo::kTrackCodeOk, 0, nullptr, 10));
    EXPECT_EQ(t.GetOrderPrefix(), "");
    t.Stop();
}

TEST(TrackReport, StandInsWhenNoIdentityIsSet) {
    Parlo::CTrackImpl track;
    Parlo::TrackData data;
    track.InitTrackData(data, Parlo::kTrackStepConnectResult, Parlo::TrackCode(3), 250);
    EXPECT_EQ(data.order_id, "8888888888");
    EXPECT_EQ(data.roomid, 88888888u);
    EXPECT_EQ(data.uid, 88888888u);
    EXPECT_EQ(data.version, 1);
    EXPECT_EQ(data.terminal, 0);
    EXPECT_GT(data.ts, 1600000000000LL);
    std::string text;
    Parlo::CTrackImpl::GetTrackJsonData(data, nullptr, text);
    EXPECT_EQ(text, R"({"order_id":"8888888888","ver":1,"terminal":0,"ts":)" + std::to_string(data.ts) +
                        R"(,"body":{"step":2,"roomid":88888888,"uid":88888888,"code":3,"delay":250,"mark":{}}})");
    track.SetOrderInfo("20261221-1", 77);
    track.SetUid(1234);
    track.SetTerminal(Parlo::TerminalType(2));
    track.InitTrackData(data, Parlo::kTrackStepConnectResult, Parlo::kTrackCodeOk, 0);
    EXPECT_EQ(data.order_id, "20261221-1");
    EXPECT_EQ(data.roomid, 77u);
    EXPECT_EQ(data.uid, 1234u);
    EXPECT_EQ(data.terminal, 2);
}

TEST(TrackReport, MarkMembersByType) {
    Parlo::TrackData data;
    Parlo::TrackMarkUid uid;
    uid.uid = 99;
    Parlo::TrackMarkFlag flag;
    flag.flag = 4;
    Parlo::TrackMarkTransfer transfer;
    transfer.total_time = 1;
    transfer.speed = 2;
    transfer.ratio = 3;
    transfer.file_size = 4;
    Parlo::TrackMarkError error;
    error.code = 5;
    error.detail = "bad";
    Parlo::TrackMarkClient client;
    client.client_mark = "hello";
    Parlo::TrackMarkCrash crash;
    crash.crash_info = "stack";
    Parlo::TrackMarkHeader other(42);
    Parlo::TrackMarkHeader mislabelled(Parlo::kTrackMarkState);  // claims a kind it does not carry
    struct {
        const Parlo::TrackMarkHeader* header;
        const char* mark;
    } cases[] = {
        {&uid, R"({"uid":99})"},
        {&flag, R"({"flag":4})"},
        {&transfer, R"({"total_time":1,"speed":2,"ratio":3,"file_size":4})"},
        {&error, R"({"code":5,"detail":"bad"})"},
        {&client, R"({"client_mark":"hello"})"},
        {&crash, R"({"crash_info":"stack"})"},
        {&other, "{}"},
        {&mislabelled, "{}"},
        {nullptr, "{}"},
    };
    for (const auto& c : cases) {
        std::string text;
        Parlo::CTrackImpl::GetTrackJsonData(data, c.header, text);
        std::string tail = std::string(R"("mark":)") + c.mark + "}}";
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
}

TEST(TrackReport, StateMarkCarriesEveryMember) {
    Parlo::TrackMarkState s;
    s.loss = 1;
    s.rtt = 2;
    s.audio_in_dev_list = {"mic A", "mic B"};
    s.curr_video_dev = "cam";
    s.ping_rtt = 7;
    std::string text;
    Parlo::CTrackImpl::GetTrackJsonData(Parlo::TrackData(), &s, text);
    auto d = parse(text);
    ASSERT_TRUE(d.IsObject());
    const auto& m = d["body"]["mark"];
    const char* ints[] = {"loss", "rtt", "audio_in_level", "audio_out_level", "audio_in_rate", "audio_out_rate",
                          "video_in_rate", "video_out_rate", "pen_in_num", "pen_out_num", "cpu", "app_cpu",
                          "memory", "aec", "jitter_ms", "net_type", "earphone_state", "ping_rtt", "wifi_signal"};
    for (const char* k : ints) EXPECT_TRUE(m.HasMember(k) && m[k].IsInt()) << k;
    const char* lists[] = {"audio_in_dev_list", "audio_out_dev_list", "video_dev_list"};
    for (const char* k : lists) EXPECT_TRUE(m.HasMember(k) && m[k].IsArray()) << k;
    const char* strings[] = {"curr_audio_in_dev", "curr_audio_out_dev", "curr_video_dev"};
    for (const char* k : strings) EXPECT_TRUE(m.HasMember(k) && m[k].IsString()) << k;
    EXPECT_EQ(m.MemberCount(), 25u);
    EXPECT_EQ(m["audio_in_dev_list"].Size(), 2u);
    EXPECT_EQ(m["rtt"].GetInt(), 2);
    EXPECT_EQ(m["ping_rtt"].GetInt(), 7);
}

TEST(TrackReport, NeitherTokenNorPhoneNumberIsReported) {
    const std::string token = "c2VjcmV0LXJvb20tdG9rZW4=";
    Parlo::CTrackImpl track;
    track.SetUserPhoneNumber("13800138000");
    Parlo::TrackMarkConnect connect;
    connect.policy = "p";
    connect.conn_param = R"({"audio_server_ip":"10.0.0.1","audio_server_port":9000,"token":")" + token + R"("})";
    connect.brand = "Acme";
    connect.model = "M7";
    connect.sys_version = "Debian GNU/Linux 12 64";
    connect.cpu_model = "Test CPU";
    connect.memory_capacity = 16000;
    Parlo::TrackData data;
    track.InitTrackData(data, Parlo::kTrackStepEnterStarted, Parlo::kTrackCodeOk, 0);
    std::string text;
    Parlo::CTrackImpl::GetTrackJsonData(data, &connect, text);
    EXPECT_EQ(text.find(token), std::string::npos);
    EXPECT_EQ(text.find("13800138000"), std::string::npos);
    auto d = parse(text);
    ASSERT_TRUE(d.IsObject());
    const auto& m = d["body"]["mark"];
    EXPECT_STREQ(m["conn-param"].GetString(), R"({"audio_server_ip":"10.0.0.1","audio_server_port":9000})");
    EXPECT_EQ(m["memory_capacity"].GetInt64(), 16000);
    EXPECT_STREQ(m["sys_version"].GetString(), "Debian GNU/Linux 12 64");
    // Connect data that is not JSON cannot be shown to hold no token: it is left out.
    connect.conn_param = "token=" + token;
    Parlo::CTrackImpl::GetTrackJsonData(data, &connect, text);
    EXPECT_EQ(text.find(token), std::string::npos);
    Parlo::TrackMarkCrash crash;
    crash.crash_info = "boom";
    Parlo::CTrackImpl::GetTrackJsonData(data, &crash, text);
    EXPECT_EQ(text.find("phone_number"), std::string::npos);
}

TEST(TrackReport, ReportsWhileStoppedAreDropped) {
    Parlo::CTrackImpl track;
    EXPECT_FALSE(track.IsStarted());
    EXPECT_FALSE(track.TrackOrderState(Parlo::kTrackStepEnterStarted, Parlo::kTrackCodeOk, 0, std::string("x")));
    EXPECT_FALSE(track.PutTrackData("{}"));
    EXPECT_EQ(track.GetQueueSize(), 0u);
    EXPECT_EQ(track.GetOrderPrefix(), "");
}

TEST(TrackReport, ReplyCodeMustBeAnInteger) {
    struct {
        const char* reply;
        bool parsed;
        int code;
    } cases[] = {{R"({"code":0})", true, 0}, {R"({"code":9})", true, 9}, {R"({"code":"0"})", false, -1},
                 {"[0]", false, -1}, {"", false, -1}, {"nope", false, -1}};
    for (const auto& c : cases) {
        Parlo::CTrackImpl track;
        std::string r = c.reply;
        EXPECT_EQ(Parlo::CTrackImpl::net_write_func(r.data(), 1, r.size(), &track), r.size());
        int code = -1;
        EXPECT_EQ(track.ParseHttpResponseStr(code), c.parsed) << c.reply;
        EXPECT_EQ(code, c.code) << c.reply;
    }
}

}  // namespace
