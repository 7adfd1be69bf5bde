// The configuration fetch and the tracking upload against a loopback HTTPS server whose certificate is
// made for the run and trusted through the client's CA file.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>
#include <thread>

#include "../ParloWait.h"
#include "Base/Base64.h"
#include "object/CTrackImpl.h"
#include "object/ServerConfig.h"
#include "TempDir.h"
#include "TinyHttpsServer.h"

namespace {

class Https : public ::testing::Test {
protected:
    void SetUp() override {
        trusted_ = MakeTestCertificate(dir_.path(), "trusted");
        other_ = MakeTestCertificate(dir_.path(), "other");
        ASSERT_TRUE(trusted_.ok && other_.ok) << "the openssl tool could not make certificates";
    }

    TempDir dir_;
    TestCertificate trusted_;
    TestCertificate other_;
};

std::string configReply(int code, const std::string& param_json) {
    return R"({"code":)" + std::to_string(code) + R"(,"msg":"m","param":")" + Base::Base64::encode(param_json) +
           R"("})";
}

using parlo_test::waitUntil;
// A request's time limit: generous for a sanitized build on a loaded machine (the refusals below come at
// once, not at the limit).
constexpr int kRequestMs = 30000;

TEST_F(Https, DeviceConfigurationFetch) {
    TinyHttpsServer server(trusted_);
    ASSERT_TRUE(server.Start());
    server.SetReplies({configReply(0, R"({"video_width":320,"enable_ns":false})"),
                       configReply(5, R"({"video_height":240})")});
    Parlo::ServerConfig fetch;
    fetch.SetUrl(server.BaseUrl());
    fetch.SetCaFile(trusted_.cert_file);
    Parlo::ServerConfig::RequestParam param;
    param.platform = 3;
    param.uid = 7;
    param.roomid = 8;
    param.orderid = "o";
    Parlo::ServerConfig::Config config;
    EXPECT_TRUE(fetch.GetServerConfigParam(param, config, kRequestMs));
    EXPECT_EQ(config.video_width, 320);
    EXPECT_FALSE(config.enable_ns);
    // A non-zero code fails the fetch, yet its settings are applied.
    EXPECT_FALSE(fetch.GetServerConfigParam(param, config, 0));
    EXPECT_EQ(config.video_height, 240);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/client/device/config");
    EXPECT_EQ(requests[0].content_type, "application/json");
    EXPECT_EQ(requests[0].body, Parlo::ServerConfig::RequestBody(param));
}

TEST_F(Https, UntrustedCertificateAndPlainHttpAreRefused) {
    TinyHttpsServer server(other_);
    ASSERT_TRUE(server.Start());
    server.SetReplies({configReply(0, R"({"video_width":320})")});
    Parlo::ServerConfig fetch;
    fetch.SetUrl(server.BaseUrl());
    fetch.SetCaFile(trusted_.cert_file);
    Parlo::ServerConfig::Config config;
    EXPECT_FALSE(fetch.GetServerConfigParam({}, config, kRequestMs));
    EXPECT_EQ(config.video_width, 160);
    EXPECT_TRUE(server.Requests().empty());

    Parlo::CTrackImpl track;
    track.SetUrl(server.BaseUrl());
    track.SetCaFile(trusted_.cert_file);
    EXPECT_FALSE(track.TrackOrderStateSync(Parlo::kTrackStepEnterStarted, Parlo::kTrackCodeOk, 0, nullptr, kRequestMs));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_GE(server.HandshakeFailures(), 1);

    // Only https is spoken, whatever the address says.
    TinyHttpsServer plain_target(trusted_);
    ASSERT_TRUE(plain_target.Start());
    std::string http_url = plain_target.BaseUrl();
    http_url.replace(0, 5, "http");
    fetch.SetUrl(http_url);
    fetch.SetCaFile(trusted_.cert_file);
    EXPECT_FALSE(fetch.GetServerConfigParam({}, config, kRequestMs));
    track.SetUrl(http_url);
    EXPECT_FALSE(track.TrackOrderStateSync(Parlo::kTrackStepEnterStarted, Parlo::kTrackCodeOk, 0, nullptr, kRequestMs));
    EXPECT_TRUE(plain_target.Requests().empty());
}

TEST_F(Https, ReportsAreUploadedInOrderAndRetriedUntilAccepted) {
    TinyHttpsServer server(trusted_);
    ASSERT_TRUE(server.Start());
    // The first two attempts are refused (code 1, then not JSON); from then on reports are accepted.
    server.SetReplies({R"({"code":1})", "oops", R"({"code":0})"});
    Parlo::CTrackImpl track;
    track.SetUrl(server.BaseUrl());
    track.SetCaFile(trusted_.cert_file);
    track.SetRetryInterval(20);
    track.SetOrderInfo("order-1", 42);
    track.SetUid(1001);
    ASSERT_TRUE(track.Start());
    EXPECT_FALSE(track.Start());
    EXPECT_TRUE(track.IsStarted());
    EXPECT_TRUE(track.TrackOrderState(Parlo::kTrackStepEnterStarted, Parlo::kTrackCodeOk, 1, std::string("first")));
    EXPECT_TRUE(track.TrackOrderState(Parlo::kTrackStepConnectResult, Parlo::kTrackCodeOk, 2, std::string("second")));
    ASSERT_TRUE(server.WaitForRequests(4));
    EXPECT_TRUE(waitUntil([&] { return track.GetQueueSize() == 0; }));
    track.Stop();
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.path, "/track/report");
        EXPECT_EQ(r.content_type, "application/json");
    }
    EXPECT_EQ(requests[0].body, requests[1].body);  // the refused report is tried again, first
    EXPECT_EQ(requests[1].body, requests[2].body);
    rapidjson::Document first, second;
    first.Parse(requests[2].body.c_str());
    second.Parse(requests[3].body.c_str());
    ASSERT_TRUE(first.IsObject() && second.IsObject());
    EXPECT_STREQ(first["order_id"].GetString(), "order-1");
    EXPECT_EQ(first["body"]["roomid"].GetInt(), 42);
    EXPECT_EQ(first["body"]["uid"].GetInt(), 1001);
    EXPECT_STREQ(first["body"]["mark"]["client_mark"].GetString(), "first");
    EXPECT_STREQ(second["body"]["mark"]["client_mark"].GetString(), "second");
    EXPECT_EQ(second["body"]["step"].GetInt(), 2);
    EXPECT_EQ(second["body"]["delay"].GetInt(), 2);
}

TEST_F(Https, StopAbortsAnUploadAndTheReportWaitsForTheNextStart) {
    TinyHttpsServer server(trusted_);
    ASSERT_TRUE(server.Start());
    server.SetReplies({R"({"code":0})"});
    server.SetHold(true);
    Parlo::CTrackImpl track;
    track.SetUrl(server.BaseUrl());
    track.SetCaFile(trusted_.cert_file);
    track.SetRetryInterval(20);
    ASSERT_TRUE(track.Start());
    ASSERT_TRUE(track.TrackOrderState(Parlo::kTrackStepRoomLeft, Parlo::kTrackCodeOk, 0, nullptr));
    ASSERT_TRUE(server.WaitForRequests(1));
    track.Stop();  // returns although the server never answers
    EXPECT_FALSE(track.IsStarted());
    EXPECT_EQ(track.GetQueueSize(), 1u);
    server.SetHold(false);
    ASSERT_TRUE(track.Start());
    EXPECT_TRUE(waitUntil([&] { return track.GetQueueSize() == 0; }));
    track.Stop();
    auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests.front().body, requests.back().body);
}

TEST_F(Https, QueueOfAnUnreachableServiceIsBounded) {
    TinyHttpsServer server(trusted_);
    ASSERT_TRUE(server.Start());
    server.SetReplies({R"({"code":1})"});  // never accepted
    Parlo::CTrackImpl track;
    track.SetUrl(server.BaseUrl());
    track.SetCaFile(trusted_.cert_file);
    track.SetRetryInterval(20);
    track.SetQueueLimit(3);
    ASSERT_TRUE(track.Start());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(track.TrackOrderState(Parlo::kTrackStepStateReport, Parlo::kTrackCodeOk, i, nullptr));
    EXPECT_FALSE(track.TrackOrderState(Parlo::kTrackStepStateReport, Parlo::kTrackCodeOk, 3, nullptr));
    EXPECT_EQ(track.GetQueueSize(), 3u);
    // The oldest is retried again and again.
    ASSERT_TRUE(server.WaitForRequests(3));
    track.Stop();
    auto requests = server.Requests();
    EXPECT_EQ(requests[0].body, requests[1].body);
    EXPECT_EQ(requests[1].body, requests[2].body);
    EXPECT_EQ(track.GetQueueSize(), 3u);
}

TEST_F(Https, SyncUploadReportsTheServiceAnswer) {
    TinyHttpsServer server(trusted_);
    ASSERT_TRUE(server.Start());
    server.SetReplies({R"({"code":0})", R"({"code":3})"});
    Parlo::CTrackImpl track;
    track.SetUrl(server.BaseUrl());
    track.SetCaFile(trusted_.cert_file);
    Parlo::TrackMarkError mark;
    mark.code = 5;
    mark.detail = "recording";
    EXPECT_TRUE(track.TrackOrderStateSync(Parlo::kTrackStepDeviceError, Parlo::TrackCode(5), 0, &mark, kRequestMs));
    EXPECT_FALSE(track.TrackOrderStateSync(Parlo::kTrackStepDeviceError, Parlo::TrackCode(5), 0, &mark, kRequestMs));
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_NE(server.Requests()[0].body.find(R"("mark":{"code":5,"detail":"recording"})"), std::string::npos);
}

}  // namespace
