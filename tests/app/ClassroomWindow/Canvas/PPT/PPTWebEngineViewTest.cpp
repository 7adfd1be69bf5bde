/*
 * Drives a PPTWebEngineView against deck pages of the loopback service and checks what the view
 * makes of page messages, local input and failed or refused loads. A test builds the view with
 * make() or makeDeck(), switches it in, and then either lets the page report by itself or hands
 * messages to the view through feed(). Effects are read from two sides: the view's own state, and
 * the calls the page recorded, fetched with deckCalls(). Loads and scripts answer asynchronously,
 * so a test waits for a condition before it goes on, and some checks that nothing was sent ask the
 * page afterwards and rely on the order of answers.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <cmath>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Core/Layer/LayerBoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Canvas/Base/LoadFailPanel.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineSwitcher.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "CoursewareFiles.h"
#include "LoopbackHttpsServer.h"
#include "NetTestEnvironment.h"
#include "../PostedEvents.h"
#include "PPTTestSupport.h"
#include "WebCoursewarePages.h"

using SkyvaneNetTest::LogCapture;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace WebCoursewareTest {
namespace {

// The slides view over a deck that starts by itself (the page sends its own messages).
class PPTWebEngineViewTest : public WebCoursewareTest {
protected:
    // Filled in by make() where a test leaves the id at 0.
    static constexpr quint16 kDeckId = 21;

    // The view goes first, while the session bridge and the service handlers it was made with
    // still exist; the base TearDown() takes both away.
    void TearDown() override {
        view.reset();
        WebCoursewareTest::TearDown();
    }
    // Takes info by value, so the id and type set here do not reach the caller's copy. A second
    // call replaces the view of the first.
    void make(Lyn::CoursewareInfo info) {
        if (info.id == 0) info.id = kDeckId;
        info.type = Lyn::CW_SLIDES;
        // The new view is constructed before the assignment destroys the old one, so two exist for
        // a moment when a test calls make() in a loop.
        view = std::make_unique<Lyn::PPTWebEngineView>(Lyn::ClassModeLive, info, nullptr);
        view->resize(800, 450);
        view->show();
    }
    // The query is appended as it stands, so the caller supplies the leading question mark.
    void makeDeck(const QString& query, bool operable = true) {
        Lyn::CoursewareInfo info;
        info.operable = operable;
        info.converted_file_url = pageUrl("/local/web/deck/index.html") + query;
        make(info);
    }
    // Switches in and waits for the page's loading end and every click count.
    bool openDeck(int slides) {
        view->OnBringToFront();
        // Once loaded, the switch-in's own move back to the last position is over too.
        return waitUntil(
            [&] {
                // The number of slides has to match the entries of the clicks query:
                // "?clicks=0,1,2" needs 3. With any other number the wait runs to its timeout and
                // returns false.
                return view->isLoadingEnd() && view->clickCounts().size() == slides &&
                       !view->switcher()->isSyncPending();
            },
            kPageLoadTimeoutMs);
    }
    // Hands the message to the view directly instead of through the page, which gives the test
    // control over content and order. The second pass over the event loop leaves room for events
    // set off by handling the first ones.
    void feed(const char* json) {
        view->OnRecvJSMsg(QString::fromUtf8(json));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Made without a parent widget, so the fixture alone owns it; null until make() has run.
    std::unique_ptr<Lyn::PPTWebEngineView> view;
};

// Waits only for the page's ready title, not for its loading end: the checks on bad messages need
// a view that has not finished loading, and the type 3 message fed later is what ends it.
TEST_F(PPTWebEngineViewTest, PageMessagesByType) {
    makeDeck(QStringLiteral("?manual=1"));
    view->OnBringToFront();
    ASSERT_TRUE(waitReady(view->webView()));
    // Not a message: nothing changes.
    for (const char* bad : {R"({"type":"3"})", R"({"type":0})", R"({"type":15})", R"([3])", "type 3", R"({"step":1})",
                            R"({"type":14,"slide":-2,"step":0})", R"({"type":14,"slide":1,"step":100000})",
                            R"({"type":1,"total_slides":999999})"}) {
        // The list covers a type given as a string, types 0 and 15, an array at the top, text that
        // is no JSON, a missing type, and types that are accepted further down but here carry
        // numbers out of range: slide -2, step 100000 and 999999 slides.
        feed(bad);
        EXPECT_FALSE(view->isLoadingEnd()) << bad;
        // Slide -1 and a total of 0 are the values before any report, so a bad message that got
        // through would show at once.
        EXPECT_EQ(view->progressInfo().slide, -1) << bad;
        EXPECT_EQ(view->initInfo().total_slides, 0) << bad;
    }
    // As the checks show, type 3 ends loading, 8 and 9 start and end playing, 14 reports the
    // position and 1 carries the deck's size, slide total and version.
    feed(R"({"type":3})");
    EXPECT_TRUE(view->isLoadingEnd());
    feed(R"({"type":8})");
    EXPECT_TRUE(view->isPlaying());
    feed(R"({"type":9})");
    EXPECT_FALSE(view->isPlaying());
    feed(R"({"type":14,"slide":2,"step":1})");
    EXPECT_EQ(view->progressInfo().slide, 2);
    EXPECT_EQ(view->progressInfo().step, 1);
    // Width 0: the deck is taken as 16:9, and a deck of no slides asks no click counts.
    eval(view->webView(), QStringLiteral("deck.clickCountCalls = 0; true"));
    // A width of 0 makes the height useless too: both are replaced, giving 16 by 9 and not 16 by
    // 700.
    feed(R"({"type":1,"total_slides":0,"width":0,"height":700,"version":1})");
    EXPECT_EQ(view->initInfo().width, 16);
    EXPECT_EQ(view->initInfo().height, 9);
    EXPECT_EQ(view->pageToolbar()->getTotalPage(), 0);
    // The page's counter was set to 0 before the init message, and this question runs behind any
    // count request the init could have sent, so 0 means that none was.
    EXPECT_EQ(eval(view->webView(), QStringLiteral("deck.clickCountCalls")).toInt(), 0);
    EXPECT_EQ(view->commandFactory().version(), 1);
}

// Here the page sends its own messages, so the whole way from the deck's start to toolbar, board
// and overlay is covered, and then once more after a reload.
TEST_F(PPTWebEngineViewTest, AStartingDeckSetsBarBoardCountsAndInput) {
    makeDeck(QStringLiteral("?clicks=0,1,2"));
    ASSERT_TRUE(openDeck(3));
    EXPECT_EQ(view->clickCounts(), (QVector<int>{0, 1, 2}));
    EXPECT_EQ(view->pageToolbar()->getTotalPage(), 3);
    // The position report is not part of what openDeck() waits for, so it gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return view->progressInfo().slide == 1; }, kScriptTimeoutMs));
    EXPECT_EQ(view->pageToolbar()->getCurrentPage(), 1);
    EXPECT_EQ(view->layerBoard()->pages(), 3);
    // The deck takes no clicks of its own: ours, over the page, does.
    EXPECT_FALSE(view->webView()->isEnabled());
    EXPECT_TRUE(view->inputOverlay()->isVisible());
    EXPECT_EQ(view->contentFrame()->objectName(), QStringLiteral("PPTWebEngineViewContentFrame"));
    // A reload of the page (its render process gone, say) counts the clicks afresh.
    QSignalSpy inits(view.get(), &Lyn::PPTWebEngineView::signal_pptInitInfo);
    // The spy is connected before the reload starts, so the new init report cannot pass unseen.
    view->webView()->reload();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(inits, kPageLoadTimeoutMs));
    // The view takes the init through a queued call, which the spy does not wait for: delivered here, it
    // starts the new count round, so the old round's counts cannot pass the wait below.
    QCoreApplication::sendPostedEvents(view.get(), QEvent::MetaCall);
    ASSERT_TRUE(waitUntil([&] { return view->clickCounts().size() == 3; }, kScriptTimeoutMs));
    // The answer to a script asked afterwards comes back behind those to every count asked before.
    eval(view->webView(), QStringLiteral("true"));
    // A round that added to the old counts instead of replacing them would show here as more than
    // three entries.
    EXPECT_EQ(view->clickCounts(), (QVector<int>{0, 1, 2}));
}

// The page is scaled to fit and centred. For a 1600x900 deck in a 2000x900 frame the scale is
// min(2000/1600, 900/900) = 1, which leaves (2000 - 1600) / 2 = 200 on the left. In a 1600x1200
// frame the spare height gives (1200 - 900) / 2 = 150 on top.
TEST_F(PPTWebEngineViewTest, FittingKeepsTheDeckShape) {
    makeDeck(QStringLiteral("?clicks=1&w=1600&h=900"));
    ASSERT_TRUE(openDeck(1));
    const struct {
        QSize frame;
        QRect page;
    } cases[] = {
        {{2000, 900}, {200, 0, 1600, 900}},
        {{1600, 1200}, {0, 150, 1600, 900}},
        {{1600, 900}, {0, 0, 1600, 900}},
    };
    for (const auto& c : cases) {
        view->resize(c.frame);
        // The frame may get its new size later than the view, and the page's rectangle follows
        // from the frame, so the frame's size is awaited first.
        ASSERT_TRUE(waitUntil([&] { return view->contentFrame()->size() == c.frame; }, kScriptTimeoutMs));
        EXPECT_EQ(view->webView()->geometry(), c.page) << c.frame.width() << "x" << c.frame.height();
        // The overlay has to cover exactly the page, not the empty margins, since it takes the
        // clicks meant for the slide.
        EXPECT_EQ(view->inputOverlay()->geometry(), c.page);
    }
}

// With click counts 0, 1, 2 the path is: Right leaves slide 1, which has no clicks, for (2,0); a
// left click plays the one step to (2,1); Up returns to (2,0); the context menu goes back to
// (1,0), where a further step back does nothing.
TEST_F(PPTWebEngineViewTest, OverlayKeysStepTheDeck) {
    makeDeck(QStringLiteral("?clicks=0,1,2"));
    ASSERT_TRUE(openDeck(3));
    ASSERT_TRUE(waitUntil([&] { return view->progressInfo().slide == 1; }, kScriptTimeoutMs));
    QTest::keyClick(view->inputOverlay(), Qt::Key_Right);
    // Waiting for the position alone is not enough: the command may still be current when the
    // report arrives, and the next input should meet a view with no command in hand.
    ASSERT_TRUE(
        waitUntil([&] { return view->progressInfo().slide == 2 && !view->currentCommand(); }, kScriptTimeoutMs));
    QTest::mouseClick(view->inputOverlay(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->progressInfo().step == 1 && !view->currentCommand(); }, kScriptTimeoutMs));
    QTest::keyClick(view->inputOverlay(), Qt::Key_Up);
    ASSERT_TRUE(waitUntil([&] { return view->progressInfo().step == 0 && !view->currentCommand(); }, kScriptTimeoutMs));
    // While an animation plays the overlay counts nothing: no command is made, and the page, asked
    // afterwards, has been sent no call.
    feed(R"({"type":8})");
    const QStringList before = deckCalls(view->webView());
    QTest::keyClick(view->inputOverlay(), Qt::Key_Right);
    EXPECT_EQ(view->currentCommand(), nullptr);
    EXPECT_EQ(deckCalls(view->webView()), before);
    EXPECT_EQ(view->progressInfo().slide, 2);
    EXPECT_EQ(view->progressInfo().step, 0);
    // The context menu steps back, except at the very start.
    feed(R"({"type":9})");
    view->OnWebViewContextMenuEvent();
    ASSERT_TRUE(waitUntil([&] { return view->progressInfo().slide == 1 && !view->currentCommand(); }, kScriptTimeoutMs))
        << view->progressInfo().slide << "," << view->progressInfo().step << " "
        << deckCalls(view->webView()).join(QLatin1Char(' ')).toStdString();
    // At slide 1, step 0 there is nothing earlier to go to, so the page's call list taken here
    // must stay as it is.
    const QStringList calls = deckCalls(view->webView());
    view->OnWebViewContextMenuEvent();
    EXPECT_EQ(view->currentCommand(), nullptr);
    EXPECT_EQ(deckCalls(view->webView()), calls);
}

// A converted presentation that also has a package address is shown from the unpacked package. The
// page then runs from a file address, and the test checks that it cannot read a file one folder
// above its own.
TEST_F(PPTWebEngineViewTest, APackageDeckLoadsAsALocalFileThatReadsNothingOutside) {
    Lyn::CoursewareInfo info;
    info.operable = true;
    info.net_path = SkyvaneServers::CoursewareFiles::kSlidesPptx;
    // The served deck is offered as well, so a local address later proves that the package was
    // preferred to it.
    info.converted_file_url = pageUrl("/local/web/deck/index.html");
    info.zip_file_url = service().url(QString::fromLatin1(SkyvaneServers::CoursewareFiles::kFilesPrefix) +
                                      SkyvaneServers::CoursewareFiles::kSlidesPackage);
    make(info);
    view->OnBringToFront();
    // webView() is tested first because it can still be null while the package is on its way.
    ASSERT_TRUE(waitUntil([&] { return view->webView() && view->isLoadingEnd() && view->clickCounts().size() == 3; },
                          kPageLoadTimeoutMs));
    const QUrl shown = view->webView()->url();
    ASSERT_TRUE(shown.isLocalFile()) << shown.toString().toStdString();
    // A file beside the package folder stays out of the page's reach.
    const QString folder = QFileInfo(shown.toLocalFile()).absolutePath();
    // The file lies one level above the page's folder, exactly where the relative address in the
    // script below points, so a page with wider access would get its content.
    QFile outside(folder + QStringLiteral("/../outside-secret.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    outside.close();
    // Two ways of reading are tried. The fetch answers later and leaves its outcome in a global,
    // which starts as 'pending'; the synchronous request is finished when the script returns. The
    // closing true gives the script a plain result.
    eval(view->webView(),
         QStringLiteral("window.readOutside = 'pending';"
                        "fetch('../outside-secret.txt').then(function(r) { return r.text(); })"
                        ".then(function(t) { readOutside = t; }, function() { readOutside = 'blocked'; });"
                        "var x = new XMLHttpRequest(); try { x.open('GET', '../outside-secret.txt', false);"
                        " x.send(); window.xhrOutside = x.responseText; } catch (e) { window.xhrOutside = 'blocked'; }"
                        "true"));
    ASSERT_TRUE(waitUntil([&] { return eval(view->webView(), QStringLiteral("readOutside")).toString() != "pending"; },
                          kScriptTimeoutMs));
    EXPECT_EQ(eval(view->webView(), QStringLiteral("readOutside")).toString(), QStringLiteral("blocked"));
    // This request may fail by throwing or by leaving no text, so only the file's content is ruled
    // out, not one particular outcome.
    EXPECT_NE(eval(view->webView(), QStringLiteral("xhrOutside")).toString(), QStringLiteral("secret"));
    EXPECT_EQ(view->CWMetaData()->cw_package_url, info.zip_file_url);
}

// For a zip the teacher uploaded, the package comes from the original file address and
// zip_file_url stays unset. Such a deck is moved with activeClick calls instead of GotoStep.
TEST_F(PPTWebEngineViewTest, AZipDeckIsDrivenByActiveClick) {
    Lyn::CoursewareInfo info;
    info.operable = true;
    // The Chinese characters and spaces also take the path handling through names that are not
    // plain ASCII.
    info.net_path = QStringLiteral("/课件/英语 第一课 打包.zip");
    info.original_file_url = service().url(QString::fromLatin1(SkyvaneServers::CoursewareFiles::kFilesPrefix) +
                                           SkyvaneServers::CoursewareFiles::kSlidesPackage);
    info.converted_file_url = pageUrl("/local/web/deck/index.html");
    make(info);
    ASSERT_TRUE(view->isZipDeck());
    view->OnBringToFront();
    ASSERT_TRUE(waitUntil([&] { return view->webView() && view->isLoadingEnd() && view->clickCounts().size() == 3; },
                          kPageLoadTimeoutMs));
    EXPECT_TRUE(view->webView()->url().isLocalFile());
    view->OnPageChanged(3);
    ASSERT_TRUE(waitUntil([&] { return view->progressInfo().slide == 3; }, kScriptTimeoutMs));
    view->slotPreTrigger();
    ASSERT_TRUE(waitUntil([&] { return view->progressInfo().slide == 2; }, kScriptTimeoutMs));
    // A positive number names the slide to show and -1 goes one back, here from 3 to 2. Comparing
    // the whole list also shows that no GotoStep was mixed in.
    EXPECT_EQ(deckCalls(view->webView()), (QStringList{R"(activeClick(3,""))", R"(activeClick(-1,""))"}));
    EXPECT_EQ(view->currentCommand(), nullptr);
}

// The first request is dropped and the second one served, so the deck can appear only after the
// panel's button was pressed.
TEST_F(PPTWebEngineViewTest, AFailedLoadShowsThePanelAndReloadGoesToTheConvertedUrl) {
    int requests = 0;
    service().on("GET", "/local/test/flaky-deck.html", [&requests](const ServedRequest&) {
        if (++requests == 1) return ServedReply::raw(200, "").dropped();
        return ServedReply::raw(200, SkyvaneServers::WebCoursewarePages::slidePlayer(), "text/html");
    });
    Lyn::CoursewareInfo info;
    info.operable = true;
    info.converted_file_url = pageUrl("/local/test/flaky-deck.html");
    make(info);
    view->OnBringToFront();
    ASSERT_TRUE(
        waitUntil([&] { return view->loadFailPanel() && view->loadFailPanel()->isVisible(); }, kPageLoadTimeoutMs));
    EXPECT_EQ(view->loadFailPanel()->size(), view->contentFrame()->size());
    view->loadFailPanel()->reloadButton()->click();
    // The panel has to go as soon as the button is clicked, not when the new load ends.
    EXPECT_FALSE(view->loadFailPanel()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return view->isLoadingEnd(); }, kPageLoadTimeoutMs));
    // Exactly two requests: the first load was not repeated by itself, and the button caused one
    // more.
    EXPECT_EQ(requests, 2);
}

// A deck address must be on an accepted host. The first case names the same server as localhost,
// so it could be reached and only the host check keeps it out; the other two are a local file and
// a script address.
TEST_F(PPTWebEngineViewTest, ADeckOffTheCoursewareHostsIsRefused) {
    int requests = 0;
    service().on("GET", "/local/test/elsewhere.html", [&requests](const ServedRequest&) {
        ++requests;
        return ServedReply::raw(200, SkyvaneServers::WebCoursewarePages::slidePlayer(), "text/html");
    });
    for (const QString& url :
         {pageUrl("/local/test/elsewhere.html").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")),
          QStringLiteral("file:///etc/hostname"), QStringLiteral("javascript:alert(1)")}) {
        Lyn::CoursewareInfo info;
        info.converted_file_url = url;
        make(info);
        LogCapture log;
        // No wait follows: the refusal happens inside this call, so panel and log line must be
        // there when it returns.
        view->OnBringToFront();
        ASSERT_NE(view->webView(), nullptr);
        ASSERT_NE(view->loadFailPanel(), nullptr) << url.toStdString();
        EXPECT_TRUE(view->loadFailPanel()->isVisible());
        EXPECT_TRUE(log.contains(QStringLiteral("deck address refused"))) << url.toStdString();
        // Whatever the refusal set off has run; a load would have set the view's address at once.
        ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
        EXPECT_FALSE(view->webView()->url().isLocalFile());
    }
    // Checked after the loop, when the views of all three addresses have had their turn, so a late
    // request would count as well.
    EXPECT_EQ(requests, 0);
}

// Makes a picture for people to look at. No pixels are compared; the test fails if a step on the
// way or the saving fails.
TEST_F(PPTWebEngineViewTest, PictureOfADeckWithStrokesAndPageBar) {
    makeDeck(QStringLiteral("?clicks=0,2,1"));
    view->resize(960, 600);
    view->setBottomBarIntervals(300, 600000);
    ASSERT_TRUE(openDeck(3));
    view->OnPageChanged(2);
    ASSERT_TRUE(
        waitUntil([&] { return view->progressInfo().slide == 2 && !view->currentCommand(); }, kScriptTimeoutMs));
    // Slide 2 has two clicks, so the next trigger plays step 1 and stays on the slide.
    view->slotNextTrigger();
    ASSERT_TRUE(waitUntil([&] { return view->progressInfo().step == 1 && !view->currentCommand(); }, kScriptTimeoutMs));
    // A stroke on the board over the slide, as a member's pen leaves it.
    Lyn::LayerBoardView* board = view->layerBoard();
    board->setAllOperable(true);
    board->setPenOperable(true);
    Lyn::BoardGlobalData::getInstance()->setWritingColor(Lyn::castToColor(Lyn::BoardColorRed));
    Lyn::BoardGlobalData::getInstance()->setWritingWidth(6);
    board->setAction(Lyn::ActionWriting);
    const QRect page = view->webView()->geometry();
    QList<QPointF> wave;
    for (int x = page.left() + 120; x <= page.right() - 120; x += 16) {
        wave << board->mapToScene(board->viewport()->mapFrom(
            view.get(), QPoint(x, page.center().y() + 60 + static_cast<int>(50 * std::sin(x / 70.0)))));
    }
    BoardTest::viewStroke(board, wave);
    // Shown and raised by hand so that the bar is above the page and the board when the picture is
    // taken.
    view->bottomBar()->show();
    view->bottomBar()->raise();
    savePicture(view.get(), QStringLiteral("ppt-deck-with-strokes-and-page-bar.png"));
}

}  // namespace
}  // namespace WebCoursewareTest
