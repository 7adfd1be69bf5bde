// The end of a class in its window, the class-over notice, the replay watermark and the rebuild after a
// lost room connection, on an X display with the program's skin: the real window over the session bridge
// and the recording fake facade, the course and room-connect services answered by the loopback HTTPS
// service. Pictures of the notice and the rebuild overlay go to <build>/classroom-display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>
#include <optional>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/ClassOverNotificationWidget.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "ClassroomWindow/PWaterMark.h"
#include "Common/Camera/CameraView.h"
#include "Common/TimeCalibrator.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/CustomAroundShadowEffect.h"
#include "Common/ui/MovieLabel.h"
#include "Common/ui/SkinStyleSheet.h"
#include "Http/Global/HttpRoomServiceErrorCode.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Object/CourseCountdownInfo.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using Lyn::ClassOverNotificationWidget;
using Lyn::ClassroomWindow;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;

namespace {

// The window's tiles compose through the software GL driver. Its JIT registers unwind tables under the
// unwinder's lock and allocates there, which the leak check's full unwinder would deadlock on: the
// driver that needs no JIT draws these tests, before the application makes its first context.
[[maybe_unused]] const bool g_noGlJit = [] {
    qputenv("GALLIUM_DRIVER", "softpipe");
    qputenv("DRAW_USE_LLVM", "0");
    return true;
}();

constexpr qint64 kNowSec = 1800000000;
const QString kCourseId = QStringLiteral("700123");
constexpr quint32 kRoomId = 4242;

Lyn::CourseInfo course() {
    Lyn::CourseInfo info;
    info.course_id = kCourseId;
    info.course_name = QStringLiteral("Physics");
    info.room_id = kRoomId;
    info.host_uid = 900;
    return info;
}

QString text(const char* key) { return Lyn::Locale::Text(key); }

class ClassroomEndingTest : public CanvasTest::CanvasFixture {
protected:
    static void SetUpTestSuite() {
        Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        Lyn::SkinStyleSheet::apply(*qApp);
    }
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        Lyn::TimeCalibrator::setClock([] { return kNowSec * 1000; });
        PLoginManager::getInstance()->updateLoginInfo(
            QByteArray(R"({"uid":777,"token":"t","nick_name":"Ms Lin","phoneno":"13800000004"})"));
        ClassroomWindow::InstallHooks();
        ASSERT_TRUE(ClassroomWindow::EnterRoom(course(), QStringLiteral("b2xk"), false));
        wnd = ClassroomWindow::GetCurrentClassroom();
        ASSERT_TRUE(wnd);
        wnd->resize(1280, 800);
        fake()->waitIdle();
        QCoreApplication::processEvents();
        fake()->clearCalls();
        log.emplace();
    }
    void TearDown() override {
        log.reset();
        if (ClassroomWindow* open = ClassroomWindow::GetCurrentClassroom()) {
            open->close();
            QTest::qWait(0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Lyn::TimeCalibrator::setClock({});
        CanvasTest::CanvasFixture::TearDown();
    }

    QStringList logLines() const { return log->lines(); }
    QStringList toasts() const {
        QStringList out;
        for (const QString& line : logLines()) {
            const int at = line.indexOf(QStringLiteral("text="));
            if (at >= 0 && line.contains(QStringLiteral(",display_time="))) out << line.mid(at + 5).section(QStringLiteral(",display_time="), 0, 0);
        }
        return out;
    }
    QStringList boxTexts() const {
        QStringList out;
        for (Lyn::CustomMsgBox* box : wnd->findChildren<Lyn::CustomMsgBox*>())
            if (box->isVisible()) out << box->contentLabel()->text();
        return out;
    }
    size_t calls(const char* name) const { return fake()->callsNamed(name).size(); }
    ClassOverNotificationWidget* notice() const { return wnd->findChild<ClassOverNotificationWidget*>(); }
    void countdown(const QString& id, qint64 secsLeft) {
        Lyn::CourseCountdownInfo info;
        info.courseid = id;
        info.course_end_time = static_cast<int>(kNowSec + secsLeft);
        emit Lyn::CourseDataHolder::getInstance()->sigCountdown(info);
    }
    // The window as it renders itself (on the shared X server another test's window may lie over it), saved
    // for a person to look at. The caller has waited for what it shows; layouts still queued are done first.
    QImage shoot(const QString& name) const {
        QCoreApplication::sendPostedEvents();
        const QImage image = wnd->grab().toImage();
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name));
        return image;
    }
    SkyvaneServers::LoopbackHttpsServer& service() { return SkyvaneNetTest::NetTestEnvironment::instance()->service(); }

    ClassroomWindow* wnd = nullptr;
    // The log's lines since the test began, or since it began the capture again (emplace). Lines also come
    // from the HTTP thread.
    std::optional<SkyvaneNetTest::LogCapture> log;
};

// --- The class-over notice.

TEST_F(ClassroomEndingTest, NoticeCountsWholeMinutesAndClosesOneSecondAfterItsLast) {
    struct Case {
        int secs;
        QString shown;
    };
    for (const Case& c : {Case{125, QStringLiteral("2分5秒后会议将结束")}, Case{1, QStringLiteral("0分1秒后会议将结束")},
                          Case{3700, QStringLiteral("61分40秒后会议将结束")}, Case{60, QStringLiteral("1分0秒后会议将结束")}}) {
        EXPECT_EQ(ClassOverNotificationWidget::countdownTextFor(c.secs), c.shown) << c.secs;
    }
    QPointer<ClassOverNotificationWidget> n = new ClassOverNotificationWidget(125, wnd);
    EXPECT_EQ(n->countdownText(), QStringLiteral("2分5秒后会议将结束"));
    n->onTimeout();
    EXPECT_EQ(n->countdownText(), QStringLiteral("2分4秒后会议将结束"));
    n->setRemainingSecs(2);
    n->onTimeout();
    EXPECT_EQ(n->countdownText(), QStringLiteral("0分1秒后会议将结束"));
    n->onTimeout();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(n.isNull()) << "closed and deleted after its last second";

    QPointer<ClassOverNotificationWidget> one = new ClassOverNotificationWidget(1, wnd);
    EXPECT_EQ(one->countdownText(), QStringLiteral("0分1秒后会议将结束"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return one.isNull(); }, SkyvaneTest::kWaitMs))
        << "its own timer closes it at the first tick";
}

TEST_F(ClassroomEndingTest, NoticeFadesInThenWearsItsShadowAndFollowsTheLayouts) {
    wnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
    auto* n = new ClassOverNotificationWidget(300, wnd);
    EXPECT_EQ(n->size(), QSize(210, 36));
    EXPECT_EQ(n->objectName(), QStringLiteral("ClassOverNotificationWidget"));
    EXPECT_TRUE(qobject_cast<QGraphicsOpacityEffect*>(n->graphicsEffect()));
    const int cam = wnd->getCameraViewSize().height();
    const int bar = wnd->getTitleBarSize().height();
    EXPECT_EQ(n->pos(), QPoint(wnd->width() - 210 - 60, cam + bar + 42));
    n->show();
    // The fade takes 300 ms; the picture is taken once it has ended, however late a loaded machine gets there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return n->fadedIn(); }, SkyvaneTest::kWaitMs));
    EXPECT_TRUE(qobject_cast<Lyn::CustomAroundShadowEffect*>(n->graphicsEffect()));
    const QImage shot = shoot(QStringLiteral("class-over-notice.png"));
    // The card is white, its dot red.
    const QPoint card = n->geometry().topLeft();
    EXPECT_EQ(shot.pixelColor(card + QPoint(8, n->height() / 2)), QColor(Qt::white));
    const QColor dot = shot.pixelColor(card + n->findChild<QLabel*>(QStringLiteral("ClassOverNotificationWidget_dot"))->geometry().center());
    EXPECT_GT(dot.red(), 200);
    EXPECT_LT(dot.green(), 120);
    n->onEnetrFullScreen();
    EXPECT_EQ(n->pos(), QPoint(wnd->width() - 210 - 80, wnd->getCameraViewSize().height() + wnd->getTitleBarSize().height() + 40));
    n->onLeaveFullScreen();
    EXPECT_EQ(n->pos().x(), wnd->width() - 210 - 60);
    // Without its strip the window's notice sits at a fixed height.
    Lyn::CameraView* strip = wnd->TakeCameraView();
    n->onLeaveFullScreen();
    EXPECT_EQ(n->pos().y(), 215);
    wnd->ReturnCameraView(strip);
}

// --- Countdown.

TEST_F(ClassroomEndingTest, CountdownMakesOneNoticeForTheCurrentCourseOnly) {
    countdown(QStringLiteral("other"), 125);
    countdown(kCourseId, 0);
    countdown(kCourseId, -5);
    EXPECT_EQ(notice(), nullptr) << "another course, or an end that passed, shows nothing";
    // Hidden (minimised away) the window still keeps it, shown with the window.
    wnd->hide();
    countdown(kCourseId, 150);
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->countdownText(), QStringLiteral("2分30秒后会议将结束"));
    EXPECT_FALSE(notice()->isVisible());
    wnd->show();
    EXPECT_TRUE(notice()->isVisible());
    ClassOverNotificationWidget* first = notice();
    countdown(kCourseId, 3700);
    EXPECT_EQ(wnd->findChildren<ClassOverNotificationWidget*>().size(), 1);
    EXPECT_EQ(notice(), first);
    EXPECT_EQ(first->countdownText(), QStringLiteral("61分40秒后会议将结束"));
    EXPECT_TRUE(logLines().filter(QStringLiteral("info.courseid=700123,info.course_end_time=1800003700")).size() == 1);
    EXPECT_EQ(logLines().filter(QStringLiteral("secs=3700")).size(), 1);
    // A closed notice is made again by the next countdown.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    countdown(kCourseId, 125);
    ASSERT_TRUE(notice());
    EXPECT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->countdownText(), QStringLiteral("2分5秒后会议将结束"));
}

TEST_F(ClassroomEndingTest, CountdownWhileSharingToastsAndTheNoticeFollowsTheStrip) {
    wnd->show();
    Lyn::CameraView* strip = wnd->TakeCameraView();
    ASSERT_TRUE(strip);
    countdown(kCourseId, 125);
    EXPECT_EQ(notice(), nullptr);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("2分5秒后会议将结束")});
    // The strip comes back 20 seconds later.
    Lyn::TimeCalibrator::setClock([] { return (kNowSec + 20) * 1000; });
    wnd->ReturnCameraView(strip);
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->countdownText(), QStringLiteral("1分45秒后会议将结束"));
    EXPECT_TRUE(notice()->isVisible());
}

// --- Class over, finish and forced logout.

TEST_F(ClassroomEndingTest, ClassOverLeavesOnceShowsOneNoticeAndTellsTheProgram) {
    QSignalSpy ended(wnd, &ClassroomWindow::signal_endClass);
    // The room says so twice.
    fake()->post([](Parlo::IWBZoneEvent* e) { e->on_class_over_notify(); });
    fake()->post([](Parlo::IWBZoneEvent* e) { e->on_class_over_notify(); });
    fake()->waitIdle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, SkyvaneTest::kWaitMs));
    // The room's second word was queued behind the first when both had run on the library's thread.
    QCoreApplication::sendPostedEvents();
    wnd->OnClassOver();
    EXPECT_EQ(calls("leave_room"), 1u);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(boxTexts(), QStringList{text("IDS_CLASS_END")});
    // A countdown after the end shows nothing.
    countdown(kCourseId, 125);
    EXPECT_EQ(notice(), nullptr);
    // Confirming closes the window.
    QPointer<ClassroomWindow> gone(wnd);
    wnd->findChild<Lyn::CustomMsgBox*>()->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(ClassroomWindow::GetCurrentClassroom(), nullptr);
}

TEST_F(ClassroomEndingTest, FinishRepliesEndTheClassOrToast) {
    struct Case {
        const char* name;
        ServedReply reply;
        bool ends;
        QString toast;
    };
    const QList<Case> cases{
        {"code 1", ServedReply::envelope(1, QStringLiteral("x")), false, QStringLiteral("x")},
        {"network error", ServedReply().dropped(), false, QString()},
        {"code 0", ServedReply::envelope(0, QStringLiteral("ok")), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.emplace();
        service().clearRequests();
        const ServedReply reply = c.reply;
        service().on("POST", "/course/finish", [reply](const ServedRequest&) { return reply; });
        QSignalSpy ended(wnd, &ClassroomWindow::signal_endClass);
        emit wnd->titleBar()->signal_finishClass();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts().isEmpty() || ended.count() > 0; }, SkyvaneTest::kWaitMs));
        const QList<ServedRequest> asked = service().requestsTo("/course/finish");
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().json().value(QStringLiteral("course_id")).toString(), kCourseId);
        EXPECT_EQ(ended.count(), c.ends ? 1 : 0);
        if (c.ends) {
            EXPECT_EQ(boxTexts(), QStringList{text("IDS_CLASS_END")});
            EXPECT_TRUE(toasts().isEmpty());
        } else {
            ASSERT_EQ(toasts().size(), 1);
            // A network error still says so, even when its code is 0.
            if (!c.toast.isEmpty()) EXPECT_EQ(toasts().first(), c.toast);
            EXPECT_FALSE(toasts().first().isEmpty());
            EXPECT_TRUE(boxTexts().isEmpty());
        }
    }
    // A network error of code 0 toasts as well.
    log.emplace();
    wnd->onFinishClassNetError(0, QString());
    EXPECT_EQ(toasts(), QStringList{text("IDS_NET_ERROR_PLEASE_RETRY")});
}

TEST_F(ClassroomEndingTest, ForcedLogoutShowsTheHiddenWindowAndReplacesTheShownNotice) {
    wnd->OnClassOver();
    ASSERT_EQ(boxTexts(), QStringList{text("IDS_CLASS_END")});
    wnd->hide();
    QSignalSpy forced(wnd, &ClassroomWindow::signal_forceLogout_close);
    emit Lyn::WebSocketJobDispatcher::getInstance()->forceLogoutNotify();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_EQ(boxTexts(), QStringList{text("IDS_FORCE_LOGOUT_CLASSROOM")});
    EXPECT_EQ(wnd->findChildren<Lyn::CustomMsgBox*>().size(), 1);
    emit Lyn::WebSocketJobDispatcher::getInstance()->forceLogoutNotify();
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(calls("leave_room"), 1u) << "the class over left; the logout leaves nothing twice";
    wnd->findChild<Lyn::CustomMsgBox*>()->accept();
    EXPECT_EQ(forced.count(), 1);
}

// --- The watermark.

TEST_F(ClassroomEndingTest, WatermarkNamesTheViewerStaysInsideAndLetsClicksThrough) {
    QWidget host;
    host.resize(800, 600);
    int clicks = 0;
    struct Target : QWidget {
        int* clicks;
        explicit Target(QWidget* p, int* c) : QWidget(p), clicks(c) {}
        void mousePressEvent(QMouseEvent*) override { ++*clicks; }
    };
    auto* below = new Target(&host, &clicks);
    below->setGeometry(host.rect());
    auto* mark = new PWaterMark(&host);
    EXPECT_EQ(mark->text(), QStringLiteral("Ms Lin/13800000004"));
    EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QPoint tl(0, 0), br(799, 599);
    mark->setBound(tl, br);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (int i = 0; i < 1000; ++i) {
        mark->slotUpdatePos();
        const QRect r = mark->geometry();
        ASSERT_GE(r.left(), tl.x()) << i;
        ASSERT_GE(r.top(), tl.y()) << i;
        ASSERT_LE(r.left(), br.x() - r.width()) << i;
        ASSERT_LE(r.top(), br.y() - r.height()) << i;
    }
    QTest::mouseClick(host.childAt(mark->geometry().center()), Qt::LeftButton);
    EXPECT_EQ(host.childAt(mark->geometry().center()), below);
    EXPECT_EQ(clicks, 1);
    // A bound narrower than the mark puts it on the bound's left edge, then the upper clamp holds it.
    mark->setBound(QPoint(10, 10), QPoint(100, 500));
    EXPECT_EQ(mark->x(), 10);
    mark->slotUpdatePos();
    EXPECT_EQ(mark->x(), 100 - mark->width());

    PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":778,"token":"t","phoneno":"13800000005"})"));
    PWaterMark nameless(nullptr);
    EXPECT_EQ(nameless.text(), QStringLiteral("/13800000005"));
}

// --- Rebuild after a lost connection.

class ClassroomRebuildTest : public ClassroomEndingTest {
protected:
    void SetUp() override {
        ClassroomEndingTest::SetUp();
        wnd->SetRebuildRetryDelays(40, 100);
        wnd->show();
    }
    void loseConnection() {
        fake()->post([](Parlo::IWBZoneEvent* e) { e->on_disconnect_notify(); });
        fake()->waitIdle();
        QTest::qWait(0);
    }
    static ServedReply connectOk(const QString& param) {
        return ServedReply::json({{QStringLiteral("code"), 0},
                                  {QStringLiteral("success"), 1},
                                  {QStringLiteral("msg"), QStringLiteral("ok")},
                                  {QStringLiteral("data"), param}});
    }
    QStringList retryDelays() const {
        QStringList out;
        static const QRegularExpression retry(QStringLiteral("again in (\\d+) ms"));
        for (const QString& line : logLines()) {
            const QRegularExpressionMatch m = retry.match(line);
            if (m.hasMatch()) out << m.captured(1);
        }
        return out;
    }
    QLabel* rebuildText() const { return wnd->rebuildMask() ? wnd->rebuildMask()->findChild<QLabel*>(QStringLiteral("RebuildText")) : nullptr; }
};

TEST_F(ClassroomRebuildTest, LostConnectionRetriesWithBackOffAndEntersAgainUntilTheStoreFadesTheOverlay) {
    std::atomic<int> asked{0};
    service().on("POST", "/rtc/room/connect", [&asked](const ServedRequest&) {
        // Two connects are lost on the way, the third answers.
        return ++asked <= 3 ? ServedReply().dropped() : connectOk(QStringLiteral("bmV3"));
    });
    QPointer<Lyn::CameraView> oldStrip = wnd->cameraView();
    loseConnection();
    EXPECT_EQ(calls("leave_room"), 1u);
    QPointer<QWidget> mask = wnd->rebuildMask();
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->objectName(), QStringLiteral("RebuildMask"));
    EXPECT_EQ(mask->geometry(), QRect(QPoint(0, wnd->getTitleBarSize().height()), QPoint(wnd->width() - 1, wnd->height() - 1)));
    ASSERT_TRUE(rebuildText());
    EXPECT_EQ(rebuildText()->text(), text("IDS_REBUILD_TEXT"));
    ASSERT_TRUE(mask->findChild<Lyn::MovieLabel*>());
    EXPECT_EQ(mask->findChild<Lyn::MovieLabel*>()->size(), QSize(48, 48));
    // The picture once the overlay has faded in.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(mask->graphicsEffect());
    ASSERT_TRUE(effect);
    ASSERT_TRUE(QTest::qWaitFor([&] { return effect->opacity() >= 1.0; }, SkyvaneTest::kWaitMs));
    const QImage shot = shoot(QStringLiteral("classroom-rebuild-overlay.png"));
    // Black at 80 % over the window below the title bar.
    const QColor under = shot.pixelColor(20, wnd->height() - 20);
    EXPECT_LT(under.red() + under.green() + under.blue(), 3 * 80);

    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("enter_room") == 1; }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(asked.load(), 4);
    EXPECT_EQ(retryDelays(), (QStringList{QStringLiteral("40"), QStringLiteral("80"), QStringLiteral("100")}));
    const QList<ServedRequest> requests = service().requestsTo("/rtc/room/connect");
    ASSERT_FALSE(requests.isEmpty());
    const QJsonObject body = requests.last().json();
    EXPECT_EQ(body.value(QStringLiteral("courseid")).toString(), kCourseId);
    EXPECT_EQ(body.value(QStringLiteral("roomid")).toInt(), int(kRoomId));
    EXPECT_EQ(body.value(QStringLiteral("uid")).toInt(), 777);
    EXPECT_EQ(fake()->callsNamed("enter_room").front().data, "bmV3") << "the new parameters";
    EXPECT_EQ(rebuildText()->text(), text("IDS_BIG_RECONNECTING"));
    EXPECT_FALSE(mask->findChild<Lyn::MovieLabel*>()->isVisible());
    EXPECT_TRUE(oldStrip.isNull()) << "the strip is made again";
    ASSERT_TRUE(wnd->cameraView());
    EXPECT_EQ(wnd->mainLayout()->indexOf(wnd->cameraView()), 1);

    wnd->OnKVSyncNotify({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return mask.isNull(); }, SkyvaneTest::kWaitMs))
        << "the overlay fades out after the store";
    EXPECT_EQ(wnd->rebuildMask(), nullptr);
    EXPECT_EQ(ClassroomWindow::GetCurrentClassroom(), wnd);
}

TEST_F(ClassroomRebuildTest, ASecondLossReusesTheOverlayAndTheConnectUnderWay) {
    std::atomic<int> asked{0};
    service().on("POST", "/rtc/room/connect", [&asked](const ServedRequest&) {
        ++asked;
        return connectOk(QStringLiteral("YWdhaW4="));
    });
    loseConnection();
    QPointer<QWidget> mask = wnd->rebuildMask();
    ASSERT_TRUE(mask);
    loseConnection();
    EXPECT_EQ(wnd->rebuildMask(), mask.data());
    EXPECT_EQ(wnd->findChildren<QFrame*>(QStringLiteral("RebuildMask")).size(), 1);
    // The second loss asks for no connect of its own: it goes on with the first, so one answer, one entry.
    EXPECT_EQ(logLines().filter(QStringLiteral("rebuild connect already under way")).size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("enter_room") >= 1; }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(asked.load(), 1) << "one connect for both losses";
    EXPECT_EQ(calls("enter_room"), 1u);

    // Lost again while fading out: the same overlay comes back and stays. The fade-in has ended; the
    // fade-out is made to last the whole test, so the loss surely comes while it runs.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(mask->graphicsEffect());
    ASSERT_TRUE(effect);
    ASSERT_TRUE(QTest::qWaitFor([&] { return effect->opacity() >= 1.0; }, SkyvaneTest::kWaitMs));
    wnd->SetRebuildFadeMs(10 * SkyvaneTest::kWaitMs);
    wnd->OnKVSyncNotify({});
    const auto fadeOut = [&]() -> QPropertyAnimation* {
        for (QPropertyAnimation* fade : mask->findChildren<QPropertyAnimation*>()) {
            if (fade->state() == QAbstractAnimation::Running && fade->endValue().toDouble() == 0.0) return fade;
        }
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return fadeOut() && effect->opacity() < 1.0; }, SkyvaneTest::kWaitMs))
        << "the fade-out began";
    QPointer<QPropertyAnimation> cut = fadeOut();
    loseConnection();
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(wnd->rebuildMask(), mask.data());
    EXPECT_EQ(rebuildText()->text(), text("IDS_REBUILD_TEXT"));
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
    // The cut fade is stopped and goes away; with it gone nothing is left that could delete the overlay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cut.isNull(); }, SkyvaneTest::kWaitMs));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(mask.isNull()) << "the cut fade deletes nothing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("enter_room") == 2; }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(asked.load(), 2);
}

TEST_F(ClassroomRebuildTest, ARefusedConnectEndsWithTheServiceTextAndTheOverlayStays) {
    service().on("POST", "/rtc/room/connect",
                 [](const ServedRequest&) { return ServedReply::envelope(-6, QStringLiteral("not a member")); });
    loseConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxTexts().isEmpty(); }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(boxTexts(), QStringList{Lyn::HttpRoomServiceErrorCode::GetErrorCodeDetail(-6, QStringLiteral("not a member"))});
    EXPECT_TRUE(wnd->rebuildMask());
    EXPECT_EQ(calls("enter_room"), 0u);
    EXPECT_TRUE(wnd->IsClosingLatched());
}

}  // namespace
