/*
 * Runs a real courseware view against a player page from a local HTTPS server and a fake room. The
 * player reports its pages through qor_bridge requests; the view takes them over into its page bar
 * and writes its state to the room as kv_set calls. Room states enter through HandleInitSyncCmd
 * and HandleSyncCmd and leave as HANDLE_* calls to the player. Page loads and scripts finish
 * asynchronously, so the tests poll with waitUntil before they check. With "manual=1" the player
 * stays uninitialised until a test calls player.init(), which lets states arrive first.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ClassroomWindow/Canvas/Base/LoadFailPanel.h"
#include "ClassroomWindow/Canvas/H5/H5CWToolbar.h"
#include "ClassroomWindow/Canvas/H5/H5CWView.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "Common/SyncTypeConvert/H5CWSyncCommand.h"
#include "LoopbackHttpsServer.h"
#include "NetTestEnvironment.h"
#include "../PostedEvents.h"
#include "TestWait.h"
#include "WebCoursewareTestSupport.h"

using SkyvaneNetTest::LogCapture;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace WebCoursewareTest {
namespace {

class H5CWViewTest : public WebCoursewareTest {
protected:
    static constexpr quint16 kId = 41;

    // The view goes before the base fixture is torn down, so it cannot outlive anything the base
    // takes away.
    void TearDown() override {
        view.reset();
        WebCoursewareTest::TearDown();
    }
    // The query is added only to the default player page; a non-empty url replaces the whole
    // address and the query is ignored. Loading merely starts here, so callers wait for pageUp()
    // or isPlayerReady() afterwards.
    void make(const QString& query, bool operable = true, const QString& url = QString()) {
        Lyn::CoursewareInfo info;
        info.id = kId;
        info.type = Lyn::CW_H5;
        info.operable = operable;
        info.original_file_url = url.isEmpty() ? pageUrl("/local/web/h5/player.html") + query : url;
        view = std::make_unique<Lyn::H5CWView>(Lyn::ClassModeLive, info, nullptr);
        view->resize(800, 500);
        view->show();
        view->loadCourseware();
    }
    // The player's script has run (the view's page has no channel: its title never says "ready").
    bool pageUp() {
        // This is weaker than isPlayerReady(): with "manual=1" the script object exists while the
        // view still counts the player as not ready.
        return waitUntil(
            [&] {
                return eval(view->webView(), QStringLiteral("typeof player")).toString() == QLatin1String("object");
            },
            kPageLoadTimeoutMs);
    }
    // Reads the page's own record of the commands it received, each entry being the command and
    // its arguments joined by commas, such as "HANDLE_CHANGE_PAGE,goto,7".
    QStringList calls() { return eval(view->webView(), QStringLiteral("bridgeCalls")).toStringList(); }
    // Waits for the fake room to go idle before reading, so writes already under way are included.
    // The list covers everything since the last clearCalls(), which is why tests look at last() or
    // at an index noted earlier.
    QStringList roomWrites() {
        QStringList out;
        fake->waitIdle();
        for (const auto& call : fake->callsNamed("kv_set")) out << QString::fromStdString(call.data);
        return out;
    }
    // Matches the three fields as text, so their order and any other fields in the written state
    // do not matter.
    static bool isState(const QString& write, int total, int current, int flag) {
        return write.contains(QStringLiteral("\"total_page\":%1").arg(total)) &&
               write.contains(QStringLiteral("\"curr_page\":%1").arg(current)) &&
               write.contains(QStringLiteral("\"flag\":%1").arg(flag));
    }
    // Builds a room state for the view under test, addressed by kId. The object is an
    // H5CWSyncCommand behind a base pointer, so a test that needs more fields, such as the
    // z-order, may cast it back.
    static std::shared_ptr<Lyn::BaseCmd> state(int current, int flag = 0, int total = 5) {
        auto cmd = std::make_shared<Lyn::H5CWSyncCommand>();
        cmd->cw_id = kId;
        cmd->total_page = total;
        cmd->curr_page = current;
        cmd->flag = flag;
        return cmd;
    }

    // Owned by pointer so that a test can drop the view and make a second one midway.
    std::unique_ptr<Lyn::H5CWView> view;
};

TEST_F(H5CWViewTest, ThePlayersPagesReachTheBarAndTheRoom) {
    make(QStringLiteral("?total=10"));
    ASSERT_TRUE(waitUntil([&] { return view->isPlayerReady() && view->totalPages() == 10; }, kPageLoadTimeoutMs));
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_EQ(view->slideUuid(), QStringLiteral("s1"));
    EXPECT_EQ(view->pageToolbar()->totalPages(), 10);
    ASSERT_TRUE(waitUntil([&] { return !roomWrites().isEmpty(); }, kScriptTimeoutMs));
    EXPECT_TRUE(isState(roomWrites().last(), 10, 1, 0)) << roomWrites().last().toStdString();
    // The bar and the overlay drive the page.
    view->pageToolbar()->nextButton()->click();
    // Each step waits for the page the player reports before the next input, giving 1 to 2 by the
    // button, 2 to 3 by the Right key and 3 to 2 by the right mouse button.
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() == 2; }, kScriptTimeoutMs));
    QTest::keyClick(view->proxyWidget(), Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() == 3; }, kScriptTimeoutMs));
    QTest::mouseClick(view->proxyWidget(), Qt::RightButton);
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() == 2; }, kScriptTimeoutMs));
    EXPECT_EQ(calls(), (QStringList{"HANDLE_CHANGE_PAGE,nextstep", "HANDLE_CHANGE_PAGE,nextstep",
                                    "HANDLE_CHANGE_PAGE,prestep"}));
    EXPECT_TRUE(isState(roomWrites().last(), 10, 2, 0));
    // A received page moves this one.
    view->HandleSyncCmd(state(7));
    // The command carries a total of 5 while the player has 10 pages; page 7 is still reached, so
    // the sent total does not limit the move here.
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() == 7; }, kScriptTimeoutMs));
    EXPECT_EQ(calls().last(), QStringLiteral("HANDLE_CHANGE_PAGE,goto,7"));
}

TEST_F(H5CWViewTest, OnlyTheBridgeIsBlocked) {
    int pixels = 0;
    service().on("GET", "/local/test/pixel.png", [&pixels](const ServedRequest&) {
        ++pixels;
        return ServedReply::raw(200, QByteArray(), "image/png");
    });
    make(QStringLiteral("?total=4"));
    ASSERT_TRUE(waitUntil([&] { return view->isPlayerReady(); }, kPageLoadTimeoutMs));
    // Marks where the requests of the initial load end, so the loop at the end looks only at what
    // came later.
    const int before = service().requests().size();
    // Taken for a bridge request, this address would never fetch the image and could set the total
    // to 9; instead the image is served and the total stays 4.
    eval(view->webView(),
         QStringLiteral("new Image().src = location.origin + "
                        "'/local/test/pixel.png?ref=qor_bridge://SEND_PLAYER_PAGE?totalPage=9'; true"));
    ASSERT_TRUE(waitUntil([&] { return pixels == 1; }, kScriptTimeoutMs));
    EXPECT_EQ(view->totalPages(), 4);
    // The bridge's own requests never reach the server.
    eval(view->webView(), QStringLiteral("player.moveTo(3); true"));
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() == 3; }, kScriptTimeoutMs));
    // A request the page makes afterwards reaches the server behind any the bridge call made.
    eval(view->webView(), QStringLiteral("new Image().src = location.origin + '/local/test/pixel.png?after'; true"));
    ASSERT_TRUE(waitUntil([&] { return pixels == 2; }, kScriptTimeoutMs));
    const QList<ServedRequest> seen = service().requests();
    for (int i = before; i < seen.size(); ++i) EXPECT_FALSE(seen[i].path.contains("qor_bridge")) << seen[i].path.data();
}

TEST_F(H5CWViewTest, AStateBeforeInitIsAppliedAfterItWithoutPublishingTheInitPage) {
    make(QStringLiteral("?total=6&manual=1"));
    ASSERT_TRUE(pageUp());
    view->HandleInitSyncCmd(state(2));
    view->HandleSyncCmd(state(4, 0, 6));  // only the last stays
    EXPECT_TRUE(view->hasPendingSyncCmd());
    eval(view->webView(), QStringLiteral("player.init(); true"));
    // The player begins at page 1 and is then sent to 4. The single goto below shows that the
    // earlier state for page 2 was replaced, not replayed.
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() == 4; }, kScriptTimeoutMs));
    EXPECT_FALSE(view->hasPendingSyncCmd());
    EXPECT_EQ(calls(), QStringList{"HANDLE_CHANGE_PAGE,goto,4"});
    // The state of page 4 is the last write: an init page published would have come before it.
    ASSERT_TRUE(waitUntil([&] { return !roomWrites().isEmpty() && isState(roomWrites().last(), 6, 4, 0); },
                          kScriptTimeoutMs));
    const QStringList writes = roomWrites();
    ASSERT_FALSE(writes.isEmpty());
    // Looks at every write, not just the last, because a page 1 published in between would move
    // the other members back.
    for (const QString& write : writes) EXPECT_FALSE(write.contains("\"curr_page\":1")) << write.toStdString();
    EXPECT_TRUE(isState(writes.last(), 6, 4, 0));
}

TEST_F(H5CWViewTest, AStatesZOrderCountsWhileThePageStillLoads) {
    // A late member or one reconnecting: the room's states come while the page is loading, and the canvas
    // chooses the display and its z-order counter from the views' z-orders at once.
    setIdentity(Parlo::ezone_student);
    make(QStringLiteral("?total=6&manual=1"), false);
    ASSERT_TRUE(pageUp());
    ASSERT_FALSE(view->isPlayerReady());
    // The cast holds because state() creates exactly this type; the z-order has no parameter
    // there.
    auto joined = std::static_pointer_cast<Lyn::H5CWSyncCommand>(state(3, 0, 6));
    joined->cw_zorder = 7;
    view->HandleInitSyncCmd(joined);
    // Checked without waiting: the z-order must be in place when the handler returns, although the
    // page move is still pending.
    EXPECT_EQ(view->GetZOrder(), 7);
    auto live = std::static_pointer_cast<Lyn::H5CWSyncCommand>(state(4, 0, 6));
    live->cw_zorder = 9;
    view->HandleSyncCmd(live);
    EXPECT_EQ(view->GetZOrder(), 9);
    // The page part still waits for the player.
    EXPECT_TRUE(view->hasPendingSyncCmd());
    EXPECT_TRUE(calls().isEmpty());
    eval(view->webView(), QStringLiteral("player.init(); true"));
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() == 4; }, kScriptTimeoutMs));
    EXPECT_EQ(view->GetZOrder(), 9);
}

TEST_F(H5CWViewTest, APageThePlayerNeverReportsHoldsNothingBackForGood) {
    // Page 8 of a player of 3 pages: the player's own count ends the wait at its first report.
    make(QStringLiteral("?total=3&manual=1"));
    ASSERT_TRUE(pageUp());
    view->HandleInitSyncCmd(state(8, 0, 8));
    eval(view->webView(), QStringLiteral("player.init(); true"));
    ASSERT_TRUE(waitUntil([&] { return view->isPlayerReady() && view->totalPages() == 3; }, kScriptTimeoutMs));
    // -1 means that no page is awaited. Page 8 can never come from 3 pages, so the wait must
    // already be over, and the move to 2 below is published again.
    EXPECT_EQ(view->awaitedPage(), -1);
    eval(view->webView(), QStringLiteral("player.moveTo(2); true"));
    ASSERT_TRUE(waitUntil([&] { return !roomWrites().isEmpty() && isState(roomWrites().last(), 3, 2, 0); },
                          kScriptTimeoutMs));

    // Page 4 of 6, but the player drops the goto: the wait ends on its time-out.
    view.reset();
    // Without this, last() could still find a write of the first view.
    fake->clearCalls();
    make(QStringLiteral("?total=6&manual=1"));
    ASSERT_TRUE(pageUp());
    // The short wait has to be set before the state and the init that start it.
    view->setAwaitedPageMs(50);
    // Swallows the commands going to the player, while its own reports still get out: the goto to
    // 4 is lost, yet the init still brings the total of 6.
    eval(view->webView(), QStringLiteral("window.qor_bridge.sendMessage = function() {}; true"));
    view->HandleInitSyncCmd(state(4, 0, 6));
    eval(view->webView(), QStringLiteral("player.init(); true"));
    ASSERT_TRUE(waitUntil([&] { return view->isPlayerReady() && view->totalPages() == 6; }, kScriptTimeoutMs));
    ASSERT_TRUE(waitUntil([&] { return view->awaitedPage() == -1; }, kScriptTimeoutMs));
    eval(view->webView(), QStringLiteral("player.moveTo(5); true"));
    ASSERT_TRUE(waitUntil([&] { return !roomWrites().isEmpty() && isState(roomWrites().last(), 6, 5, 0); },
                          kScriptTimeoutMs));
}

TEST_F(H5CWViewTest, FlagsAddAndCopyInOrder) {
    make(QStringLiteral("?total=3"));
    ASSERT_TRUE(waitUntil([&] { return view->isPlayerReady(); }, kPageLoadTimeoutMs));
    // The flag is a set of bits: 3 is 1 (new page) plus 2 (copy), carried out in that order.
    view->HandleSyncCmd(state(1, 3));
    ASSERT_TRUE(waitUntil([&] { return calls().size() == 2; }, kScriptTimeoutMs));
    EXPECT_EQ(calls(), (QStringList{"HANDLE_NEW_SLIDE", "HANDLE_COPY_SLIDE"}));
    // Our own new page and copy go to the room with their flags.
    const int writes = roomWrites().size();
    view->OnCreateNewClicked();
    view->OnCopyClicked();
    ASSERT_TRUE(waitUntil([&] { return roomWrites().size() >= writes + 2; }, kScriptTimeoutMs));
    EXPECT_TRUE(roomWrites()[writes].contains("\"flag\":1"));
    EXPECT_TRUE(roomWrites()[writes + 1].contains("\"flag\":2"));
}

TEST_F(H5CWViewTest, ANonOperableMemberNeverPublishes) {
    setIdentity(Parlo::ezone_student);
    make(QStringLiteral("?total=3"), false);
    ASSERT_TRUE(waitUntil([&] { return view->isPlayerReady(); }, kPageLoadTimeoutMs));
    EXPECT_FALSE(view->pageToolbar()->isEnabled());
    view->OnCreateNewClicked();
    ASSERT_TRUE(waitUntil([&] { return calls() == QStringList{"HANDLE_NEW_SLIDE"}; }, kScriptTimeoutMs));
    // The new slide is still carried out locally, taking the total from 3 to 4. Waiting for that
    // report gives a wrongly published state the chance to show up before the room is checked.
    ASSERT_TRUE(waitUntil([&] { return view->totalPages() == 4; }, kScriptTimeoutMs));
    // Its overlay counts nothing either: the page runs the script that reads its calls after any the key
    // would have sent.
    QTest::keyClick(view->proxyWidget(), Qt::Key_Right);
    EXPECT_EQ(calls(), QStringList{"HANDLE_NEW_SLIDE"});
    EXPECT_TRUE(roomWrites().isEmpty());
}

TEST_F(H5CWViewTest, CloseContextEndsThePage) {
    make(QStringLiteral("?total=3"));
    view->setBottomBarIntervals(300, 600000);  // the page bar stays up for the picture
    EXPECT_EQ(view->bottomBar(), view->pageToolbar());
    ASSERT_TRUE(waitUntil([&] { return view->isPlayerReady(); }, kPageLoadTimeoutMs));
    savePicture(view.get(), QStringLiteral("h5-player-page.png"));
    // The spy is set up before the close so that the load it triggers cannot finish unnoticed.
    QSignalSpy loaded(view->webView(), &QWebEngineView::loadFinished);
    view->CloseContext();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(loaded, kPageLoadTimeoutMs));
    EXPECT_EQ(view->webView()->url().toString(), QStringLiteral("about:blank"));
}

TEST_F(H5CWViewTest, APageOffTheCoursewareHostsIsRefused) {
    int requests = 0;
    service().on("GET", "/local/test/h5-elsewhere.html", [&requests](const ServedRequest&) {
        ++requests;
        return ServedReply::raw(200, "<html></html>", "text/html");
    });
    // Capturing starts before make(), since the refusal is logged while the courseware is being
    // loaded.
    LogCapture log;
    make(QString(), true,
         pageUrl("/local/test/h5-elsewhere.html").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")));
    ASSERT_NE(view->loadFailPanel(), nullptr);
    EXPECT_TRUE(view->loadFailPanel()->isVisible());
    EXPECT_TRUE(log.contains(QStringLiteral("H5 page address refused")));
    // The web view was never asked to load it (a load sets its address at once).
    ASSERT_NE(view->webView(), nullptr);
    EXPECT_TRUE(view->webView()->url().isEmpty()) << view->webView()->url().toString().toStdString();
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    EXPECT_EQ(requests, 0);
}

}  // namespace
}  // namespace WebCoursewareTest
