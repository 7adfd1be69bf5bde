/*
 * Runs the H5 courseware widget on a local page and checks the board overlay, the close command,
 * the sound and the address loaded for each role. Commands reach the widget in two ways: sent by
 * the page's script over the web channel, where the test must wait for the effect, or passed
 * directly to its command methods, where the effect is there on return. The identity, the class
 * mode and the course enter type are shared state that the widget reads, so a test sets them
 * before the step that depends on them.
 */
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <memory>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Core/Layer/LayerBoardView.h"
#include "ClassroomWindow/Canvas/Base/LoadFailPanel.h"
#include "ClassroomWindow/Canvas/H5/H5CWToolbar.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/CoursewareSource/H5OperableCourseware.h"
#include "Http/Global/HttpUiHooks.h"
#include "TestWait.h"
#include "WebCoursewareTestSupport.h"
#include "model/course/PCourseManager.h"

using SkyvaneNetTest::LogCapture;
using SkyvaneTest::waitUntil;

namespace WebCoursewareTest {
namespace {

// Goes in through record() and is expected back as the argument of shouldClose.
constexpr quint16 kId = 21;

class H5OperableCoursewareTest : public WebCoursewareTest {
protected:
    void SetUp() override {
        WebCoursewareTest::SetUp();
        classroom = std::make_unique<QWidget>();
        // The hooks read the members at each call, so a test can change the class mode or drop the
        // classroom midway; after classroom.reset() they report no classroom.
        Lyn::HttpUiHooks::classroomGetCurrentClassroom = [this] { return classroom.get(); };
        Lyn::HttpUiHooks::classroomGetClassMode = [this](QWidget*) { return classMode; };
        PSingleton<PCourseManager>::getInstance()->setCurrentCourseEnterType(true);
    }
    void TearDown() override {
        // The widget goes while the classroom behind the hooks still exists.
        h5.reset();
        classroom.reset();
        // The manager is a singleton that outlives the test, and one test switches this to false.
        PSingleton<PCourseManager>::getInstance()->setCurrentCourseEnterType(true);
        WebCoursewareTest::TearDown();
    }
    Lyn::CoursewareInfo record() const {
        Lyn::CoursewareInfo info;
        info.id = kId;
        info.type = Lyn::CW_H5;
        // The address already has a query, so whatever the widget adds must be joined with an
        // ampersand.
        info.original_file_url = pageUrl("/local/web/h5/operable.html") + QStringLiteral("?lesson=3");
        return info;
    }
    // The courseware for the current identity, loaded and its channel up.
    void openAs(uint32_t identity) {
        // The identity comes first because the loaded address and the visibility of the proxy
        // widget depend on it.
        setIdentity(identity);
        h5 = std::make_unique<Lyn::H5OperableCourseware>(Lyn::ClassModeLive, record(), nullptr);
        h5->resize(800, 450);
        h5->show();
        h5->loadCourseware();
        ASSERT_TRUE(waitReady(h5->webView()));
    }
    // The channel delivers asynchronously: the caller waits for what the message does.
    void send(const char* kind) {
        eval(h5->webView(), QStringLiteral("send('%1'); 'sent'").arg(QString::fromLatin1(kind)));
    }
    Lyn::LayerBoardView* overlay() const { return h5->boardOverlay(); }

    std::unique_ptr<QWidget> classroom;
    int classMode = 0;
    std::unique_ptr<Lyn::H5OperableCourseware> h5;
};

TEST_F(H5OperableCoursewareTest, JumpShowsTheOverlayAndEndJumpHidesIt) {
    openAs(Parlo::ezone_student);
    EXPECT_FALSE(h5->pageToolbar()->isVisible());
    EXPECT_FALSE(h5->proxyWidget()->isVisible());  // a student works in the page itself
    // The overlay exists before any jump; a jump only fills and shows it.
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_TRUE(h5->toolBarShouldFaded());
    QSignalSpy faded(h5.get(), &Lyn::CoursewareBaseWidget::changeToolBarFaded);

    send("jump");  // text with the prefix
    ASSERT_TRUE(waitUntil([&] { return h5->isBoardShown(); }, kScriptTimeoutMs));
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_EQ(overlay()->pages(), 5);
    // Pages count from zero: processJumpToBoard(0, 5) below turns to the first one.
    EXPECT_EQ(overlay()->page(), 2);
    EXPECT_FALSE(h5->toolBarShouldFaded());
    ASSERT_EQ(faded.count(), 1);
    // takeFirst also empties the spy, so the next count starts from zero again.
    EXPECT_EQ(faded.takeFirst().first().toBool(), false);
    // A line on the overlay's first page, over the page.
    h5->processJumpToBoard(0, 5);
    faded.clear();
    // The stroke below is drawn only in the writing action.
    overlay()->getScene()->setAction(Lyn::ActionWriting);
    BoardTest::viewStroke(overlay(), {QPointF(120, 300), QPointF(300, 200), QPointF(480, 120), QPointF(620, 90)});
    savePicture(h5.get(), QStringLiteral("H5OperableCourseware_overlay.png"));

    send("endjump");
    ASSERT_TRUE(waitUntil([&] { return !h5->isBoardShown(); }, kScriptTimeoutMs));
    EXPECT_FALSE(overlay()->isVisible());
    ASSERT_EQ(faded.count(), 1);
    EXPECT_EQ(faded.takeFirst().first().toBool(), true);

    send("jumpValue");  // the same command as a JSON value
    ASSERT_TRUE(waitUntil([&] { return h5->isBoardShown(); }, kScriptTimeoutMs));
    EXPECT_EQ(overlay()->page(), 2);

    // A reload starts without the overlay, and without the fade signal.
    faded.clear();
    h5->webView()->reload();
    // The overlay is still shown when the reload begins, so its hiding marks the reload as
    // noticed.
    ASSERT_TRUE(waitUntil([&] { return !h5->isBoardShown(); }, kPageLoadTimeoutMs));
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_EQ(faded.count(), 0);
}

TEST_F(H5OperableCoursewareTest, JumpRules) {
    openAs(Parlo::ezone_teacher);
    LogCapture log;
    // Not in a live class: ignored.
    classMode = 1;
    // The text form carries a prefix before its JSON, while onCommandReceived takes the parsed
    // object.
    h5->onCommandReceivedString(QStringLiteral("qor_cw_cmd://{\"command\":\"jump\",\"current\":2,\"total\":5}"));
    EXPECT_FALSE(h5->isBoardShown());
    classroom.reset();
    h5->onCommandReceived(QJsonObject{{"command", "jump"}, {"current", 2}, {"total", 5}});
    EXPECT_FALSE(h5->isBoardShown());
    classroom = std::make_unique<QWidget>();
    classMode = 0;
    // Without "current": the wrong-command line, nothing else.
    h5->onCommandReceived(QJsonObject{{"command", "jump"}, {"total", 5}});
    EXPECT_FALSE(h5->isBoardShown());
    EXPECT_TRUE(log.contains(QStringLiteral("[Banned In Mac: ]H5OperableCourseware::processJumpToBoard wrong jump cmd")));
    // A page beyond the count: the overlay gets its pages and shows, unturned.
    h5->onCommandReceived(QJsonObject{{"command", "jump"}, {"current", 7}, {"total", 5}});
    EXPECT_TRUE(h5->isBoardShown());
    EXPECT_EQ(overlay()->pages(), 5);
    EXPECT_EQ(overlay()->page(), 0);
    // An existing page count stays.
    h5->processEndJumpCommand();
    overlay()->setPages(3);
    // Neither the overlay's 3 pages nor the jump's total of 5 is added up: the total only counts
    // for an overlay that has no pages yet.
    h5->processJumpToBoard(1, 5);
    EXPECT_EQ(overlay()->pages(), 3);
    EXPECT_EQ(overlay()->page(), 1);
    // Not JSON, unknown words: nothing.
    h5->processEndJumpCommand();
    h5->onCommandReceivedString(QStringLiteral("qor_cw_cmd://not json"));
    h5->onCommandReceivedString(QStringLiteral("{\"command\":\"dance\"}"));
    EXPECT_FALSE(h5->isBoardShown());
}

TEST_F(H5OperableCoursewareTest, CloseOnlyForThoseWhoMayOperate) {
    openAs(Parlo::ezone_student);
    QSignalSpy close(h5.get(), &Lyn::CoursewareBaseWidget::shouldClose);
    LogCapture log;
    send("close");
    // Waiting for the log line proves that the message arrived, so the zero below is a refusal and
    // not a delay.
    ASSERT_TRUE(
        waitUntil([&] { return log.contains(QStringLiteral("close from the page ignored")); }, kScriptTimeoutMs));
    EXPECT_EQ(close.count(), 0);
    h5->SetOperable(true);  // an authorised student
    send("close");
    ASSERT_TRUE(waitUntil([&] { return close.count() == 1; }, kScriptTimeoutMs));
    // The signal carries the id as a short, so the unsigned constant is cast before comparing.
    EXPECT_EQ(close.takeFirst().first().value<short>(), static_cast<short>(kId));
    h5->SetOperable(false);
    setIdentity(Parlo::ezone_teacher);
    h5->onCommandReceivedString(QStringLiteral("qor_cw_cmd://{\"command\":\"close\"}"));
    // takeFirst left the spy empty, so this one is the teacher's, who may close without
    // SetOperable.
    EXPECT_EQ(close.count(), 1);
}

TEST_F(H5OperableCoursewareTest, BackgroundMutesTheFrontUnmutes) {
    openAs(Parlo::ezone_student);
    EXPECT_FALSE(h5->webView()->page()->isAudioMuted());
    h5->OnBringToBackground();
    EXPECT_TRUE(h5->webView()->page()->isAudioMuted());
    h5->OnBringToFront();
    EXPECT_FALSE(h5->webView()->page()->isAudioMuted());
}

TEST_F(H5OperableCoursewareTest, StudentAndTeacherUrls) {
    LogCapture log;
    openAs(Parlo::ezone_student);
    const QString original = record().original_file_url;
    EXPECT_EQ(h5->webView()->url().toString(),
              original + QStringLiteral("&uid=777&token=") + QString::fromLatin1(kToken) + QStringLiteral("&role=0"));
    // The token belongs in the loaded address but must stay out of the log, which shows the same
    // address without it.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QString::fromLatin1(kToken))) << line.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("web view load url:url=") + original + QStringLiteral("&uid=777&role=0")));
    // In a replay the playback mark is a query item before the member's.
    PSingleton<PCourseManager>::getInstance()->setCurrentCourseEnterType(false);
    // This widget was made for a live class and still gets the mark: the enter type decides when
    // memberUrl is called, not the mode given at construction.
    EXPECT_EQ(h5->memberUrl().toString(), original + QStringLiteral("&playback=true&uid=777&token=") +
                                              QString::fromLatin1(kToken) + QStringLiteral("&role=0"));
    // A page elsewhere gets no token.
    Lyn::CoursewareInfo other = record();
    other.original_file_url = QStringLiteral("https://elsewhere.example.org/h5.html");
    // Never loaded; only its address is read. That address has no query of its own, so the added
    // items begin with a question mark.
    Lyn::H5OperableCourseware foreign(Lyn::ClassModeReplay, other, nullptr);
    EXPECT_EQ(foreign.memberUrl().toString(),
              QStringLiteral("https://elsewhere.example.org/h5.html?playback=true&uid=777&role=0"));
    PSingleton<PCourseManager>::getInstance()->setCurrentCourseEnterType(true);
    h5.reset();
    openAs(Parlo::ezone_teacher);
    // A teacher's page is loaded with the address as recorded, with no member items.
    EXPECT_EQ(h5->webView()->url().toString(), original);
    EXPECT_FALSE(h5->proxyWidget()->isVisibleTo(h5.get()));
    h5.reset();
    openAs(Parlo::ezone_observer);
    EXPECT_TRUE(h5->proxyWidget()->isVisibleTo(h5.get()));  // an observer only watches
}

TEST_F(H5OperableCoursewareTest, APageOffTheCoursewareHostsIsRefusedForEveryRole) {
    for (const uint32_t identity : {Parlo::ezone_student, Parlo::ezone_teacher}) {
        setIdentity(identity);
        Lyn::CoursewareInfo info = record();
        // The same page under another host name: only the name makes it refused.
        info.original_file_url =
            pageUrl("/local/web/h5/operable.html").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        LogCapture log;
        // Built by hand because openAs waits for a channel that a refused page never brings up.
        h5 = std::make_unique<Lyn::H5OperableCourseware>(Lyn::ClassModeLive, info, nullptr);
        h5->show();
        h5->loadCourseware();
        // No wait: the refusal happens within loadCourseware, before the web view is given an
        // address.
        ASSERT_NE(h5->loadFailPanel(), nullptr) << identity;
        EXPECT_TRUE(h5->loadFailPanel()->isVisible());
        EXPECT_TRUE(log.contains(QStringLiteral("H5 page address refused"))) << identity;
        EXPECT_TRUE(h5->webView()->url().isEmpty() || h5->webView()->url().toString() == QLatin1String("about:blank"));
        h5.reset();
    }
}

}  // namespace
}  // namespace WebCoursewareTest
