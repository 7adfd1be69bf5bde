/*
 * Drives a PWebEngineView with a loaded page and checks when its script console opens, what it
 * runs and when it is destroyed. The fixture gives each test a shown view with the console
 * switched on, and waits for the page before the test body starts. Tests then set the
 * application's keyboard state and send a double click straight to a widget, in that order,
 * because the click carries the modifiers held at that moment. The log test also routes log lines
 * into a global list for a short while.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <memory>

#include "Common/Log/RuvLog.h"
#include "Common/ui/PTInputTextWidget.h"
#include "Common/ui/PWebEngineView.h"
#include "TestWait.h"

namespace {

// Time for the web engine to start its renderer and load the page.
constexpr int kPageLoadTimeoutMs = 60000;
constexpr int kScriptTimeoutMs = SkyvaneTest::kWaitMs;

// Global because the log handler is a plain function pointer and cannot carry state; a test clears
// it before installing captureLine.
QStringList g_lines;
void captureLine(int level, const char* line) {
    Q_UNUSED(level);
    g_lines << QString::fromUtf8(line);
}

// A view whose console switch the test can turn, as a release build would have it.
class ReleaseLikeView : public PWebEngineView {
public:
    using PWebEngineView::setScriptConsoleEnabled;
};

class WebEngineViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile = std::make_unique<QWebEngineProfile>();
        view = std::make_unique<ReleaseLikeView>();
        // The console tests run in every build: a release build would keep the console shut.
        view->setScriptConsoleEnabled(true);
        // The view owns the page, but the page uses the profile, so the profile has to outlive the
        // view.
        view->setPage(new QWebEnginePage(profile.get(), view.get()));
        view->resize(320, 240);
        view->show();
        // The spy is connected before setHtml so that an early loadFinished cannot be missed.
        QSignalSpy loaded(view.get(), &QWebEngineView::loadFinished);
        view->setHtml(QStringLiteral("<html><head><title>start</title></head><body>课件</body></html>"));
        ASSERT_TRUE(SkyvaneTest::waitForSignal(loaded, kPageLoadTimeoutMs));
        // Double clicks are sent to the focus proxy, so no test may start while it is still null.
        ASSERT_TRUE(SkyvaneTest::waitUntil([this] { return view->focusProxy() != nullptr; }, kPageLoadTimeoutMs));
    }
    // The modifiers are application-wide and would leak into the next test, so they are released
    // first, while the window still exists. The view goes before the profile its page uses. A test
    // that has already reset the view passes through here too: setModifiers returns early and the
    // second reset does nothing.
    void TearDown() override {
        setModifiers(Qt::NoModifier);
        view.reset();
        profile.reset();
    }

    // The application's keyboard state, as the window system reports it.
    void setModifiers(Qt::KeyboardModifiers modifiers) {
        if (!view || !view->window()->windowHandle()) return;
        QWindow* window = view->window()->windowHandle();
        if (modifiers == Qt::NoModifier) {
            QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
        } else {
            // The modifier set passed along is what counts, not the key: a Shift key press
            // carrying ControlModifier alone must leave keyboardModifiers() at ControlModifier,
            // which the double click test asserts.
            QTest::keyPress(window, Qt::Key_Shift, modifiers);
        }
        QApplication::processEvents();
    }

    // A double click on the page's own child widget, the one that gets the mouse.
    void doubleClickPage() {
        QWidget* target = view->focusProxy();
        const QPoint at(20, 20);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          QApplication::keyboardModifiers());
        QApplication::sendEvent(target, &event);
    }

    // Declared before the view, so that even plain member destruction, which runs in reverse
    // order, removes the view first.
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<ReleaseLikeView> view;
};

// The check is static and takes both inputs as parameters, so it needs neither a view nor a
// particular build. The argument must match exactly: "-debug" opens the gate, while "-DEBUG" and
// "debug=1" do not.
TEST(WebEngineViewGateTest, ConsoleNeedsDebugBuildOrDebugArgument) {
    const struct {
        bool debugBuild;
        QStringList arguments;
        bool allowed;
    } cases[] = {
        {true, {QStringLiteral("Skyvane")}, true},
        {false, {QStringLiteral("Skyvane")}, false},
        {false, {QStringLiteral("Skyvane"), QStringLiteral("-debug")}, true},
        {false, {QStringLiteral("Skyvane"), QStringLiteral("-DEBUG")}, false},
        {false, {QStringLiteral("Skyvane"), QStringLiteral("debug=1")}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PWebEngineView::isScriptConsoleAllowed(c.debugBuild, c.arguments), c.allowed)
            << c.arguments.join(' ').toStdString();
    }
}

TEST_F(WebEngineViewTest, OnlyControlShiftDoubleClickOpensTheConsole) {
    // The opening row must stay last: once the console exists testWidget() stays non-null, and a
    // refusing row after it would fail.
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {{Qt::NoModifier, false},
                 {Qt::ControlModifier, false},
                 {Qt::ShiftModifier, false},
                 {Qt::ControlModifier | Qt::ShiftModifier, true}};
    for (const auto& c : cases) {
        setModifiers(c.modifiers);
        ASSERT_EQ(QApplication::keyboardModifiers(), c.modifiers);
        doubleClickPage();
        EXPECT_EQ(view->testWidget() != nullptr, c.opens) << int(c.modifiers);
    }
    PTInputTextWidget* console = view->testWidget();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(console->parent(), nullptr);
    console->close();
    // Control and Shift are still held from the last row, so this click opens the console again;
    // the same pointer shows that closing only hid it.
    doubleClickPage();
    EXPECT_EQ(view->testWidget(), console);  // the same window again
    EXPECT_TRUE(console->isVisible());
}

TEST_F(WebEngineViewTest, ConsoleRunsItsTextInTheShownPage) {
    view->showTestWidget();
    PTInputTextWidget* console = view->testWidget();
    ASSERT_NE(console, nullptr);
    QSignalSpy titles(view.get(), &QWebEngineView::titleChanged);
    console->runButton()->click();  // empty: nothing runs
    console->textEdit()->setPlainText(QStringLiteral("document.title = '控制台'"));
    console->runButton()->click();
    // The title and its signal reach the view separately: wait for both.
    ASSERT_TRUE(SkyvaneTest::waitUntil(
        [&] { return view->title() == QStringLiteral("控制台") && !titles.isEmpty(); }, kScriptTimeoutMs));
    // Takes the newest signal, as an earlier title change may also have been recorded.
    EXPECT_EQ(titles.last().at(0).toString(), QStringLiteral("控制台"));
}

TEST_F(WebEngineViewTest, ClosedConsoleGate) {
    // With the switch off, both ways in are tried, the double click and the direct call, and
    // neither may create the console.
    view->setScriptConsoleEnabled(false);
    setModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    doubleClickPage();
    view->showTestWidget();
    EXPECT_EQ(view->testWidget(), nullptr);
}

TEST_F(WebEngineViewTest, ConsoleDiesWithTheView) {
    view->showTestWidget();
    // The console has no parent widget, so Qt's parent ownership does not delete it with the view.
    // The QPointer turns null only once the console is really destroyed, which must have happened
    // by the time reset() returns.
    QPointer<PTInputTextWidget> console = view->testWidget();
    ASSERT_FALSE(console.isNull());
    view.reset();
    EXPECT_TRUE(console.isNull());
}

TEST_F(WebEngineViewTest, EveryAddedChildIsLoggedAndWatched) {
    g_lines.clear();
    Ruv::setLogHandler(&captureLine);
    // The constructor sends ChildAdded to the parent synchronously, so the handler is needed only
    // around this line. The view owns the child.
    auto* child = new QWidget(view.get());
    Ruv::setLogHandler(nullptr);
    int logged = 0;
    for (const QString& line : g_lines) {
        if (line.contains(QStringLiteral("event=")) && line.contains(QStringLiteral("ChildAdded"))) ++logged;
    }
    EXPECT_EQ(logged, 1);
    // The new child is watched too: a Control+Shift double click on it opens the console.
    setModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      QApplication::keyboardModifiers());
    // sendEvent delivers to the child directly, without a hit test, so it does not matter that the
    // child was never shown.
    QApplication::sendEvent(child, &event);
    EXPECT_NE(view->testWidget(), nullptr);
}

}  // namespace
