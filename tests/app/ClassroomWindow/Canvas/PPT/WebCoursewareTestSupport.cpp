/*
 * Sets up the process-wide parts a web courseware test relies on and turns the web engine's
 * asynchronous answers into plain return values. SetUp() logs a user in, starts a new session
 * bridge and picks up the fake facade behind it, and TearDown() resets these global parts so that
 * nothing leaks into the next test. The helpers that wait run the event loop meanwhile, so other
 * events of the view are delivered during the call.
 */
#include "WebCoursewareTestSupport.h"

#include <QDir>
#include <QScreen>
#include <QTest>
#include <QWebEnginePage>
#include <QWindow>

#include "Base/Locale.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceInfo.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceUrlMaker.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "CoursewareFiles.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "UiTestSupport.h"

namespace WebCoursewareTest {

const char* const kToken = "s3cr3t-t0ken";

// The program's strings and skin, as the windows show them.
void WebCoursewareTest::SetUpTestSuite() { UiTest::setUpProgramSkin(); }

void WebCoursewareTest::SetUp() {
    NetTest::SetUp();
    SkyvaneServers::CoursewareFiles::install(service());
    PLoginManager::getInstance()->updateLoginInfo(
        QStringLiteral(R"({"uid":%1,"token":"%2","biz_type":1})").arg(kUid).arg(QString::fromLatin1(kToken)).toUtf8());
    // Factory and bridge are reset before Init(), and current() is asked only after it, so the
    // test holds the fake of its own bridge and not one left from before.
    SkyvaneTest::FakeZoneFrame::resetFactory();
    Lyn::ZoneFrameWrapper::DestroyInstance();
    ASSERT_TRUE(Lyn::ZoneFrameWrapper::GetInstance()->Init(home.path() + QStringLiteral("/logs")));
    fake = SkyvaneTest::FakeZoneFrame::current();
    ASSERT_NE(fake, nullptr);
    setIdentity(Parlo::ezone_teacher);
}

void WebCoursewareTest::TearDown() {
    // SetUp() may have stopped before the fake was found, so it can be null here.
    if (fake) fake->waitIdle();
    Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
    Lyn::ZoneFrameWrapper::DestroyInstance();
    SkyvaneTest::FakeZoneFrame::resetFactory();
    Lyn::HttpUiHooks::reset();
    Lyn::CoursewareSourceUrlMaker::setSourceHosts({});
    service().clearHandlers();
    NetTest::TearDown();
}

void WebCoursewareTest::setIdentity(std::optional<uint32_t> identity) {
    if (!identity) {
        fake->setLocalUser(std::nullopt);
        return;
    }
    Parlo::UserInfo me;
    me.uid = kUid;
    me.identity = *identity;
    fake->setLocalUser(me);
}

QString WebCoursewareTest::pageUrl(const char* path) const {
    return SkyvaneNetTest::NetTestEnvironment::instance()->service().url(QString::fromLatin1(path));
}

QVariant WebCoursewareTest::eval(QWebEngineView* view, const QString& script) {
    QVariant result;
    // Kept apart from the result because a script may answer with an invalid QVariant, which would
    // look like no answer yet.
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return done; }, kScriptTimeoutMs)) << script.toStdString();
    return result;
}

bool WebCoursewareTest::waitReady(QWebEngineView* view) {
    return SkyvaneTest::waitUntil([view] { return view->title() == QLatin1String("ready"); }, kPageLoadTimeoutMs);
}

// A page without a call list, or with an empty one, gives an empty list. The calls travel as one
// string joined by semicolons, so a call containing a semicolon would come back in two parts.
QStringList WebCoursewareTest::deckCalls(QWebEngineView* view) {
    return eval(view, QStringLiteral("window.deckCalls ? deckCalls.join(';') : ''"))
        .toString()
        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void WebCoursewareTest::savePicture(QWidget* window, const QString& name) {
    const QString dir = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/web-display");
    QDir().mkpath(dir);
    // The grab reads the screen, so the web page's last frame needs time to get there.
    QTest::qWait(500);
    const QPixmap shot = window->windowHandle()->screen()->grabWindow(window->winId());
    EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name)) << name.toStdString();
}

size_t WebCoursewareTest::facadeCalls(const char* name) const {
    // Calls still on their way to the fake are let through first, so the count is complete.
    fake->waitIdle();
    return fake->callsNamed(name).size();
}

}  // namespace WebCoursewareTest
