// The session bridge's room sends the library has no room for (the recording fake facade answers
// kSendNoRoom, as the library does at its request queue's bound): key-value changes, chat lines and
// control messages are kept, offered again on the backlog's timer and before any newer send, and reach
// the facade later, every one and in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/SendBacklog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using Lyn::SendBacklog;
using Lyn::ZoneFrameWrapper;
using SkyvaneTest::FakeZoneFrame;
using SkyvaneTest::waitUntil;

namespace {

// The facade calls the backlog carries.
const char* const kRoomSends[] = {"kv_set", "kv_delete", "send_chat_message", "send_ctrl_message"};
constexpr uint kKeyBase = 0x0B000000;
// A retry interval no test waits out: what waits goes only with a newer send or an explicit flush.
constexpr int kNoRetryMs = 3600 * 1000;

class SendBacklogTest : public SkyvaneNetTest::NetTest {
protected:
    // A fresh bridge over a fresh fake facade (nothing is posted from the fake's thread here).
    void SetUp() override {
        NetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":777,"token":"t"})"));
        ZoneFrameWrapper::DestroyInstance();
        FakeZoneFrame::resetFactory();
        bridge = ZoneFrameWrapper::GetInstance();
        ASSERT_TRUE(bridge->Init(QStringLiteral("/tmp/pen-logs")));
        fake = FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        fake->clearCalls();
        backlog = bridge->sendBacklog();
        ASSERT_NE(backlog, nullptr);
        EXPECT_EQ(backlog->retryInterval(), SendBacklog::kDefaultRetryIntervalMs);
        backlog->setRetryInterval(kNoRetryMs);
    }
    void TearDown() override {
        // A chat line also posts its statistic event: those requests end before the test does, or a loaded
        // machine leaves them in flight at exit, where LeakSanitizer counts them.
        EXPECT_TRUE(waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; }));
        bridge->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        FakeZoneFrame::resetFactory();
        NetTest::TearDown();
    }

    void answerAll(int result) {
        for (const char* name : kRoomSends) fake->setResult(name, result);
    }
    // Send number i of a mixed run: an entry set, a chat line, a control message, the delete of the entry
    // set three sends before. The bridge's result.
    int sendNumber(int i) {
        switch (i % 4) {
            case 0: {
                Lyn::RotateStageData data;
                data.time = i;
                return bridge->KVSet(kKeyBase + static_cast<uint>(i), &data);
            }
            case 1: {
                Lyn::ChatEvent chat;
                chat.uid = 11;
                qstrcpy(chat.msg, QByteArray("line-" + QByteArray::number(i)).constData());
                return bridge->SendChatMsg(0, 0, &chat, 3);
            }
            case 2: {
                Lyn::HandupCmd cmd;
                cmd.uid = static_cast<quint32>(i);
                return bridge->SendCtrlMsg(0, 0, &cmd);
            }
            default:
                return bridge->KVDelete(kKeyBase + static_cast<uint>(i - 3));
        }
    }
    // The facade calls, one text each.
    static std::vector<std::string> described(const std::vector<FakeZoneFrame::Call>& calls) {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            std::string text = c.name;
            for (int64_t a : c.args) text += " " + std::to_string(a);
            out.push_back(text + " " + c.data);
        }
        return out;
    }
    static int linesWith(const SkyvaneNetTest::LogCapture& log, const char* text) {
        int n = 0;
        for (const QString& line : log.lines()) n += line.contains(QLatin1String(text)) ? 1 : 0;
        return n;
    }

    ZoneFrameWrapper* bridge = nullptr;
    FakeZoneFrame* fake = nullptr;
    SendBacklog* backlog = nullptr;
};

// A run of 40 sends of every kind while the library has no room: each is taken (0) and kept, the facade
// is offered only the oldest again and again (nothing overtakes it), one line logs the run. Once there is
// room the timer sends them all, as the same run sends them with room from the start.
TEST_F(SendBacklogTest, RefusedSendsOfEveryKindAreKeptAndGoOnTheTimerInOrder) {
    constexpr int kSends = 40;
    for (int i = 0; i < kSends; ++i) ASSERT_EQ(sendNumber(i), 0) << i;
    const std::vector<std::string> withRoom = described(fake->calls());
    ASSERT_EQ(withRoom.size(), static_cast<size_t>(kSends));
    fake->clearCalls();

    SkyvaneNetTest::LogCapture log;
    answerAll(Parlo::kSendNoRoom);
    for (int i = 0; i < kSends; ++i) EXPECT_EQ(sendNumber(i), 0) << i;
    EXPECT_EQ(backlog->size(), kSends);
    for (const std::string& call : described(fake->calls())) EXPECT_EQ(call, withRoom[0]);
    EXPECT_EQ(linesWith(log, "the room has no room for more sends"), 1);

    fake->clearCalls();
    answerAll(0);
    backlog->setRetryInterval(1);
    ASSERT_TRUE(waitUntil([&] { return backlog->size() == 0; }));
    EXPECT_EQ(described(fake->calls()), withRoom);
    EXPECT_EQ(linesWith(log, "the room took the kept sends"), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("kept=%1 ").arg(kSends)));
}

// A newer send goes after what waits: once there is room again it sends the kept ones first; while the
// library refuses one of them, the newer send is kept behind it and goes with it on the timer.
TEST_F(SendBacklogTest, ANewerSendGoesAfterWhatWaits) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(sendNumber(i), 0);
    const std::vector<std::string> withRoom = described(fake->calls());
    fake->clearCalls();

    answerAll(Parlo::kSendNoRoom);
    ASSERT_EQ(sendNumber(0), 0);
    ASSERT_EQ(sendNumber(1), 0);
    EXPECT_EQ(backlog->size(), 2);
    answerAll(0);
    fake->clearCalls();
    EXPECT_EQ(sendNumber(2), 0);
    EXPECT_EQ(backlog->size(), 0);
    EXPECT_EQ(described(fake->calls()), withRoom);

    // The entry goes, the chat line is refused again: the control message waits behind it.
    answerAll(Parlo::kSendNoRoom);
    ASSERT_EQ(sendNumber(0), 0);
    ASSERT_EQ(sendNumber(1), 0);
    fake->setResult("kv_set", 0);
    fake->clearCalls();
    EXPECT_EQ(sendNumber(2), 0);
    EXPECT_EQ(backlog->size(), 2);
    EXPECT_EQ(described(fake->calls()), (std::vector<std::string>{withRoom[0], withRoom[1]}));
    fake->clearCalls();
    answerAll(0);
    backlog->setRetryInterval(1);
    ASSERT_TRUE(waitUntil([&] { return backlog->size() == 0; }));
    EXPECT_EQ(described(fake->calls()), (std::vector<std::string>{withRoom[1], withRoom[2]}));
}

// What the backlog does not keep, each with its log line: a kept send the facade then refuses for another
// reason (the room is gone) is dropped and the next one goes; past the bound a send is refused to the
// caller (-1); releasing the facade forgets what waits. A refusal that is not for room never waits.
TEST_F(SendBacklogTest, DroppedRefusedAndForgottenSendsAreLogged) {
    SkyvaneNetTest::LogCapture log;
    fake->setResult("send_ctrl_message", -1);
    EXPECT_EQ(sendNumber(2), -1);
    EXPECT_EQ(backlog->size(), 0);

    answerAll(Parlo::kSendNoRoom);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(sendNumber(i), 0);
    answerAll(0);
    fake->setResult("kv_set", -1);
    fake->clearCalls();
    backlog->flush();
    EXPECT_EQ(backlog->size(), 0);
    EXPECT_EQ(fake->callsNamed("send_chat_message").size(), 1u);
    EXPECT_EQ(fake->callsNamed("send_ctrl_message").size(), 1u);
    EXPECT_TRUE(log.contains(QStringLiteral("kept room sends refused for another reason: dropped")));
    EXPECT_TRUE(log.contains(QStringLiteral("dropped=1 ,result=-1 ")));

    answerAll(Parlo::kSendNoRoom);
    Lyn::HandupCmd cmd;
    backlog->setMaxBytes(Lyn::ConvertSyncCmdToJson(&cmd).size());
    EXPECT_EQ(bridge->SendCtrlMsg(0, 0, &cmd), 0);
    EXPECT_EQ(bridge->SendCtrlMsg(0, 0, &cmd), -1);
    EXPECT_EQ(backlog->size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("room sends waiting for room reached their bound: refused")));

    bridge->UnInit();
    EXPECT_EQ(backlog->size(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("kept room sends dropped: the session is released")));
}

}  // namespace
