#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ClassroomWindow/Canvas/Gadgets/GadgetsHelper.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsRandom.h"
#include "ClassroomWindow/Canvas/Gadgets/RtcHelper.h"
#include "Common/SyncTypeConvert/DiceGadgetPlayCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "Http/Global/HttpUiHooks.h"

using namespace Lyn;

namespace {

class GadgetsHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        SkyvaneTest::FakeZoneFrame::resetFactory();
        ASSERT_TRUE(ZoneFrameWrapper::GetInstance()->Init(QStringLiteral("/tmp")));
        // The fake exists only once Init has made it through the factory, so it is fetched after
        // Init and not before.
        fake = SkyvaneTest::FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
    }
    void TearDown() override {
        GadgetsRandom::setGenerator({});
        HttpUiHooks::reset();
        ZoneFrameWrapper::GetInstance()->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
    }

    static Parlo::UserInfo member(uint32_t uid, uint32_t identity, const char* nick) {
        Parlo::UserInfo info;
        info.uid = uid;
        info.identity = identity;
        info.nick_name = nick;
        return info;
    }

    SkyvaneTest::FakeZoneFrame* fake = nullptr;
};

TEST_F(GadgetsHelperTest, EarlierPressesOwnLongerRuns) {
    EXPECT_EQ(Helper::chooseUser({}), -1);
    EXPECT_EQ(Helper::chooseUser({77}), 77);
    // a, b, c: T = 6; a owns 0-2, b 3-4, c 5.
    const int expected[] = {10, 10, 10, 20, 20, 30, 10};
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        GadgetsRandom::setGenerator([r] { return r; });
        EXPECT_EQ(Helper::chooseUser({10, 20, 30}), expected[r]);
    }
    GadgetsRandom::setGenerator([] { return -4; });  // folded back to 4
    EXPECT_EQ(Helper::chooseUser({10, 20, 30}), 20);
}

TEST_F(GadgetsHelperTest, SeededChoiceFavoursTheFirstPress) {
    GadgetsRandom::seed(20240101);
    QMap<int, int> wins;
    // The weights are 3, 2 and 1 out of 6. For 6000 draws the standard deviation is below 40, so a
    // tolerance of 250 leaves more than six deviations on either side.
    for (int i = 0; i < 6000; ++i) ++wins[Helper::chooseUser({1, 2, 3})];
    // Expected 3000, 2000 and 1000.
    EXPECT_NEAR(wins[1], 3000, 250);
    EXPECT_NEAR(wins[2], 2000, 250);
    EXPECT_NEAR(wins[3], 1000, 250);
    // The same seed gives the same winners.
    GadgetsRandom::seed(7);
    const int first = Helper::chooseUser({1, 2, 3, 4, 5});
    GadgetsRandom::seed(7);
    EXPECT_EQ(Helper::chooseUser({1, 2, 3, 4, 5}), first);
}

TEST_F(GadgetsHelperTest, GadgetCommandsGoToEverybody) {
    DiceGadgetPlayCmd cmd;
    cmd.number = 4;
    EXPECT_TRUE(Helper::sendGadgetsRtcMessage(&cmd));
    const auto sent = fake->callsNamed("send_ctrl_message");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args.at(0), 0);  // everybody
    EXPECT_EQ(sent[0].args.at(1), 0);  // priority 0
    EXPECT_NE(sent[0].data.find("\"number\":4"), std::string::npos) << sent[0].data;
    // A negative result from the room has to come back to the caller as false.
    fake->setResult("send_ctrl_message", -1);
    EXPECT_FALSE(Helper::sendGadgetsRtcMessage(&cmd));
}

TEST_F(GadgetsHelperTest, NoOpenClassIsAnError) {
    bool requested = false;
    int errors = 0;
    int oks = 0;
    // No classroom hooks are installed in this fixture, so there is no course to send for: the
    // request function must not run and the error function runs once instead.
    Helper::sendGadgetsHttpRequest([&](GadgetHttpHelper*) { requested = true; }, [&] { ++oks; }, [&] { ++errors; });
    EXPECT_FALSE(requested);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(oks, 0);
    // Without an error function nothing runs either.
    Helper::sendGadgetsHttpRequest([&](GadgetHttpHelper*) { requested = true; }, {}, {});
    EXPECT_FALSE(requested);
}

TEST_F(GadgetsHelperTest, RoomAsTheGadgetsSeeIt) {
    EXPECT_EQ(RtcHelper::getUserId(), 0u);  // no local member yet
    fake->setLocalUser(member(10001, 9, "Teacher"));
    fake->setRemoteUsers({{10002, member(10002, 6, "  Xiao \t Ming ")},
                          {10003, member(10003, 6, "b")},
                          {10009, member(10009, 3, "watcher")}});
    EXPECT_EQ(RtcHelper::getUserId(), 10001u);
    // Only members of identity 6 count: 10002 and 10003 do, the watcher with 3 and the local
    // teacher with 9 do not.
    EXPECT_EQ(RtcHelper::getUserCount(), 2);
    EXPECT_EQ(RtcHelper::getUserName(10002), QStringLiteral("Xiao Ming"));
    // A negative uid gives an empty name, while an unknown positive one falls back to its number.
    EXPECT_EQ(RtcHelper::getUserName(-1), QString());
    EXPECT_EQ(RtcHelper::getUserName(4242), QStringLiteral("UID:4242"));
    // A local member of identity 6 counts too, which makes 2 + 1 = 3.
    fake->setLocalUser(member(10004, 6, "me"));
    EXPECT_EQ(RtcHelper::getUserCount(), 3);
}

}  // namespace
