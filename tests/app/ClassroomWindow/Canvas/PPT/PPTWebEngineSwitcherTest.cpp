#include <QPointer>

#include "ClassroomWindow/Canvas/PPT/PPTWebEngineSwitcher.h"
#include "PPTTestSupport.h"

using SkyvaneTest::waitUntil;

namespace WebCoursewareTest {
namespace {

constexpr int kDelayMs = 50;

class PPTWebEngineSwitcherTest : public PPTViewTest {
protected:
    void SetUp() override {
        PPTViewTest::SetUp();
        view->switcher()->setResyncDelayMs(kDelayMs);
    }
    // The position the room stores for this deck, as the fake facade was asked to store it.
    QString lastRoomWrite() const {
        fake->waitIdle();
        const auto writes = fake->callsNamed("kv_set");
        return writes.empty() ? QString() : QString::fromStdString(writes.back().data);
    }
};

TEST_F(PPTWebEngineSwitcherTest, SwitchingOutAndInRebuildsTheViewAndGoesBackWithSync) {
    view->SetOperable(true);  // only an operable courseware publishes
    EXPECT_FALSE(view->switcher()->isSwitchInState());
    EXPECT_EQ(view->webView(), nullptr);
    view->syncInfo().setLastRecivedCmd(position(4, 2));
    ASSERT_TRUE(open());
    EXPECT_TRUE(view->switcher()->isSwitchInState());
    EXPECT_TRUE(view->switcher()->isSyncPending());
    QPointer<Lyn::CustomWebEngineView> first = view->webView();
    deckLoaded(1, {1, 1, 1, 3});
    ASSERT_TRUE(waitUntil([&] { return deckCalls(view->webView()) == QStringList{"GotoStep(2,4,1)"}; },
                          kScriptTimeoutMs));
    EXPECT_FALSE(view->switcher()->isSyncPending());
    // Arrived: the teacher's view tells the room.
    view->OnPPTProgressInfo(4, 2, true);
    const QString write = lastRoomWrite();
    EXPECT_TRUE(write.contains(QStringLiteral("\"slide\":4"))) << write.toStdString();
    EXPECT_TRUE(write.contains(QStringLiteral("\"step\":2"))) << write.toStdString();
    EXPECT_EQ(view->syncInfo().lastSendCmd().slide, 4);

    // A switch in with a web view changes nothing.
    view->switcher()->switchIn();
    EXPECT_EQ(view->webView(), first.data());

    view->switcher()->switchOut();
    EXPECT_FALSE(view->switcher()->isSwitchInState());
    EXPECT_EQ(view->webView(), nullptr);
    EXPECT_TRUE(first.isNull());
    view->runGotoCommand(2, 0, true);  // switched out: no command
    EXPECT_EQ(view->currentCommand(), nullptr);
    ASSERT_TRUE(open());
    ASSERT_NE(view->webView(), nullptr);
    deckLoaded(1, {1, 1, 1, 3});
    ASSERT_TRUE(waitUntil([&] { return deckCalls(view->webView()) == QStringList{"GotoStep(2,4,1)"}; },
                          kScriptTimeoutMs));
}

TEST_F(PPTWebEngineSwitcherTest, TheFirstPageMakesNoGoto) {
    view->syncInfo().setInitCmd(position(1, 0));
    ASSERT_TRUE(open());
    deckLoaded(1, {1, 1});
    ASSERT_TRUE(waitUntil([&] { return !view->switcher()->isSyncPending(); }, kScriptTimeoutMs));
    // A later loading end brings no second resync either, once its delay is over.
    loadingEnd();
    waitOutDelay(kDelayMs);
    EXPECT_EQ(view->currentCommand(), nullptr);
    EXPECT_TRUE(deckCalls(view->webView()).isEmpty());
}

}  // namespace
}  // namespace WebCoursewareTest
