#include <signal.h>

#include <QWebEnginePage>

#include "ClassroomWindow/Canvas/PPT/PPTWebEngineRecoveryHelper.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineSwitcher.h"
#include "PPTTestSupport.h"

using SkyvaneNetTest::LogCapture;
using SkyvaneTest::waitForSignal;
using SkyvaneTest::waitUntil;

namespace WebCoursewareTest {
namespace {

constexpr int kDelayMs = 50;

class PPTWebEngineRecoveryHelperTest : public PPTViewTest {
protected:
    void SetUp() override {
        PPTViewTest::SetUp();
        view->recoveryHelper()->setResyncDelayMs(kDelayMs);
        ASSERT_TRUE(open());
        deckLoaded(1, {2, 3, 1, 4, 2});
        // The opening's own resync is over before the page dies.
        ASSERT_TRUE(waitUntil([this] { return !view->switcher()->isSyncPending(); }, kScriptTimeoutMs));
        view->OnPPTProgressInfo(1, 0, true);
    }
    // Kills the page's render process by its pid and waits for the reloaded deck page.
    void killRenderer() {
        QWebEnginePage* page = view->webView()->page();
        const qint64 pid = page->renderProcessPid();
        ASSERT_GT(pid, 0);
        QSignalSpy died(view->webView(), &Lyn::CustomWebEngineView::signal_webProcessTerminated);
        QSignalSpy loaded(view->webView(), &QWebEngineView::loadFinished);
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
        ASSERT_TRUE(waitForSignal(died, kPageLoadTimeoutMs));
        EXPECT_TRUE(view->recoveryHelper()->isRecovering());
        ASSERT_TRUE(waitForSignal(loaded, kPageLoadTimeoutMs));
        ASSERT_TRUE(waitReady(view->webView()));
        EXPECT_NE(page->renderProcessPid(), pid);
    }
};

TEST_F(PPTWebEngineRecoveryHelperTest, ADeadPageReloadsAndReturnsWithoutARoomWrite) {
    view->syncInfo().setLastRecivedCmd(position(4, 2));
    const size_t writesBefore = facadeCalls("kv_set");
    LogCapture log;
    killRenderer();
    EXPECT_TRUE(deckCalls(view->webView()).isEmpty());
    loadingEnd();
    ASSERT_TRUE(waitUntil([&] { return deckCalls(view->webView()) == QStringList{"GotoStep(2,4,1)"}; },
                          kScriptTimeoutMs));
    EXPECT_FALSE(view->recoveryHelper()->isRecovering());
    EXPECT_TRUE(log.contains(QStringLiteral("web engine restored from terminated:lastCmd.slide=4,lastCmd.step=2")));
    // The page arrives; every member is there already, so nothing goes to the room.
    view->OnPPTProgressInfo(4, 2, true);
    EXPECT_EQ(view->currentCommand(), nullptr);
    EXPECT_EQ(facadeCalls("kv_set"), writesBefore);
    // A later loading end of the deck moves nothing: no command once its resync delay is over, and the
    // page, asked afterwards, has been sent no other call.
    loadingEnd();
    waitOutDelay(kDelayMs);
    EXPECT_EQ(view->currentCommand(), nullptr);
    EXPECT_EQ(deckCalls(view->webView()).size(), 1);
}

TEST_F(PPTWebEngineRecoveryHelperTest, WithNoKnownPositionNothingMoves) {
    LogCapture log;
    killRenderer();
    loadingEnd();
    ASSERT_TRUE(waitUntil([&] { return !view->recoveryHelper()->isRecovering(); }, kScriptTimeoutMs));
    EXPECT_TRUE(deckCalls(view->webView()).isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("web engine restored from terminated")));
}

}  // namespace
}  // namespace WebCoursewareTest
