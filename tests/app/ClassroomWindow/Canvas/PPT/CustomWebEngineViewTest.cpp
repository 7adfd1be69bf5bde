/*
 * Drives a real web view through page loads, console output, progress values and a right click,
 * then checks what shows in the captured log, the page's DOM and the widget's state. The fixture
 * makes a fresh 400 by 300 view per test on top of the base fixture's environment, and its helpers
 * load a page and query it. Log captures and signal spies are set up ahead of the action they
 * watch, since they hold only what arrives after that. The last test needs no view and checks the
 * URL cleaning as plain string work.
 */
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

#include "ClassroomWindow/Canvas/PPT/CustomWebEnginePage.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "LoopbackHttpsServer.h"
#include "../PostedEvents.h"
#include "TestWait.h"
#include "WebCoursewareTestSupport.h"

using SkyvaneNetTest::LogCapture;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitForSignal;
using SkyvaneTest::waitUntil;

namespace WebCoursewareTest {
namespace {

class CustomWebEngineViewTest : public WebCoursewareTest {
protected:
    void SetUp() override {
        WebCoursewareTest::SetUp();
        view = std::make_unique<Lyn::CustomWebEngineView>();
        view->resize(400, 300);
        view->show();
    }
    void TearDown() override {
        // The view goes first, so it is destroyed while what the base fixture set up is still
        // there.
        view.reset();
        WebCoursewareTest::TearDown();
    }
    // True means that loadFinished arrived in time, not that the page loaded: the signal's own
    // bool is not looked at. A test that expects a failure reads that bool from its own spy.
    bool load(const QString& url) {
        QSignalSpy loaded(view.get(), &QWebEngineView::loadFinished);
        view->load(QUrl(url));
        return waitForSignal(loaded, kPageLoadTimeoutMs);
    }
    int viewportMetas() {
        return eval(view.get(), QStringLiteral("document.querySelectorAll('meta[name=viewport]').length")).toInt();
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    static int count(const QStringList& lines, const QString& text) {
        int n = 0;
        for (const QString& line : lines) n += line.contains(text) ? 1 : 0;
        return n;
    }

    std::unique_ptr<Lyn::CustomWebEngineView> view;
};

TEST_F(CustomWebEngineViewTest, ConsoleLinesByLevelWithoutTheToken) {
    service().on("GET", "/test/console.html", [](const ServedRequest&) {
        return ServedReply::raw(200,
                                "<html><head></head><body><script>"
                                "console.log('plain note'); console.warn('careful now');"
                                "console.error('went wrong'); console.error('went wrong');"
                                "</script></body></html>",
                                "text/html");
    });
    LogCapture log;
    ASSERT_TRUE(load(pageUrl("/test/console.html") + QStringLiteral("?a=1&token=") + QString::fromLatin1(kToken)));
    // The errors are the script's last output, so waiting for their fourth line gives the earlier
    // messages time to arrive too.
    ASSERT_TRUE(waitUntil([&] { return count(log.lines(), QStringLiteral("message=went wrong")) >= 4; }));
    const QStringList lines = log.lines();
    EXPECT_EQ(count(lines, QStringLiteral("message=plain note")), 1);
    EXPECT_EQ(count(lines, QStringLiteral("level=InfoMessageLevel,message=plain note,lineNumber=1,sourceID=")), 1);
    // A warning takes two log lines, one of them with the "previous=" text checked next; the plain
    // note above takes one.
    EXPECT_EQ(count(lines, QStringLiteral("message=careful now")), 2);
    EXPECT_EQ(count(lines, QStringLiteral("previous=[JS CONSOLE MESSAGE][WARNING][LINE 1] [SOURCE ")), 1);
    // Two errors in a row: two pairs.
    EXPECT_EQ(count(lines, QStringLiteral("message=went wrong")), 4);
    EXPECT_EQ(count(lines, QStringLiteral("previous=[JS CONSOLE MESSAGE][ERROR][LINE 1] [SOURCE ")), 2);
    // Only the token is cut from the source address: "?a=1&token=..." is logged as "?a=1". Four
    // console calls (one log, one warn, two errors) give the lower bound of 4.
    EXPECT_GE(count(lines, QStringLiteral("sourceID=") + pageUrl("/test/console.html?a=1")), 4);
    for (const QString& line : lines) EXPECT_FALSE(line.contains(QString::fromLatin1(kToken))) << line.toStdString();
    // A good load got the viewport rule once.
    EXPECT_EQ(viewportMetas(), 1);
}

TEST_F(CustomWebEngineViewTest, AFailedLoadRunsNoScriptAndIsLogged) {
    LogCapture log;
    // The address carries the token so that the failure line, too, is checked for leaving it out.
    const QString dead = QStringLiteral("https://127.0.0.1:%1/nothing?token=%2")
                             .arg(SkyvaneNetTest::NetTestEnvironment::instance()->closedPort())
                             .arg(QString::fromLatin1(kToken));
    QSignalSpy loaded(view.get(), &QWebEngineView::loadFinished);
    view->load(QUrl(dead));
    ASSERT_TRUE(waitForSignal(loaded, kPageLoadTimeoutMs));
    EXPECT_FALSE(loaded.first().first().toBool());
    EXPECT_TRUE(log.contains(QStringLiteral("load html failed::this->url().toString()=https://127.0.0.1")))
        << log.lines().filter(QStringLiteral("load html")).join(QLatin1Char('\n')).toStdString();
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QString::fromLatin1(kToken))) << line.toStdString();
    EXPECT_EQ(viewportMetas(), 0);
    // The untrusted server's certificate does not pass either.
    QSignalSpy again(view.get(), &QWebEngineView::loadFinished);
    view->load(QUrl(SkyvaneNetTest::NetTestEnvironment::instance()->untrusted().url(QStringLiteral("/x"))));
    ASSERT_TRUE(waitForSignal(again, kPageLoadTimeoutMs));
    EXPECT_FALSE(again.first().first().toBool());
}

TEST_F(CustomWebEngineViewTest, LoadingAnimationFollowsTheProgress) {
    EXPECT_EQ(view->loadingLabel(), nullptr);
    // Neither end of the range creates the label; the first value in between, 1 here, does.
    view->onLoadProgressChanged(0);
    view->onLoadProgressChanged(100);
    EXPECT_EQ(view->loadingLabel(), nullptr);
    view->onLoadProgressChanged(1);
    QLabel* label = view->loadingLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    // A 90 px square centred in the 400 by 300 view: 200 - 45 = 155 and 150 - 45 = 105.
    EXPECT_EQ(label->geometry(), QRect(400 / 2 - 45, 300 / 2 - 45, 90, 90));
    ASSERT_NE(view->loadingMovie(), nullptr);
    EXPECT_EQ(view->loadingMovie()->state(), QMovie::Running);
    EXPECT_EQ(view->loadingMovie()->fileName(), QStringLiteral(":/Image/Content/schedule/loading.gif"));
    view->onLoadProgressChanged(100);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(view->loadingMovie()->state(), QMovie::NotRunning);
    // Made once: a later load shows the same label where it was placed.
    view->resize(800, 600);
    view->onLoadProgressChanged(99);
    EXPECT_EQ(view->loadingLabel(), label);
    EXPECT_TRUE(label->isVisible());
    // Centring again in 800 by 600 would give (355, 255); the label keeps its first position.
    EXPECT_EQ(label->pos(), QPoint(155, 105));
    // Progress stopped at 99, so here it is the finish handler alone that hides the label.
    view->onLoadFinished();
    EXPECT_FALSE(label->isVisible());
}

TEST_F(CustomWebEngineViewTest, RightClickSignalsOnceAndShowsNoMenu) {
    ASSERT_TRUE(load(pageUrl("/local/web/deck/index.html")));
    QSignalSpy menu(view.get(), &Lyn::CustomWebEngineView::signal_contexMenuEvent);
    // The web view takes its input through a child widget, its focus proxy, so the click has to go
    // there to reach the page.
    QWidget* target = view->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
    ASSERT_TRUE(waitForSignal(menu, kScriptTimeoutMs));
    // A second signal of the same click would be on its way: what is posted has been delivered, and a
    // round trip to the page has come back behind it.
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    eval(view.get(), QStringLiteral("true"));
    EXPECT_EQ(menu.count(), 1);
    // An open context menu would be a top-level widget of its own; a QMenu that exists but is
    // hidden passes.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(qobject_cast<QMenu*>(top) && top->isVisible()) << top->metaObject()->className();
    }
    EXPECT_FALSE(view->acceptDrops());
}

TEST(CustomWebEnginePageTest, LoggableUrlsLoseTheirToken) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://h/p?token=abc", "https://h/p?"},
        {"https://h/p?a=1&token=abc&b=2", "https://h/p?a=1&b=2"},
        {"https://h/#/r?token=abc&y=1", "https://h/#/r?y=1"},
        {"https://h/p?x=1&token=abc#frag", "https://h/p?x=1#frag"},
        {"https://h/p", "https://h/p"},
        {"", ""},
    };
    // The separators have to come out right as well: "a=1&token=abc&b=2" becomes "a=1&b=2", while
    // a token that was the only parameter leaves its "?" behind. A token inside the fragment is
    // cut too, and a fragment after the query stays.
    for (const auto& c : cases)
        EXPECT_EQ(Lyn::CustomWebEnginePage::loggableUrl(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

}  // namespace
}  // namespace WebCoursewareTest
