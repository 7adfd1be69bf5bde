// The two schedule pages drawn on a real display with the program's skin, over scripted answers of the
// loopback service: the upcoming tree (today's header, an urgent course, a hidden group), the history
// tree with its loading row, the empty and the network panels. Pictures in <build>/schedule-display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimeZone>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "Base/Locale.h"
#include "Common/TimeCalibrator.h"
#include "Http/Course/CourseHttpHelper.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxFactory.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxBottom.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxWidget.h"
#include "MainWindow/Schedule/CourseListFutureWidget.h"
#include "MainWindow/Schedule/CourseListHistoryWidget.h"
#include "MainWindow/Schedule/CourseTree/CoursePagedTreeWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Data/CoursePagedDataHolder.h"
#include "MainWindow/Schedule/ScheduleViewV2.h"
#include "MainWindow/Schedule/TipPanel.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "UiTestSupport.h"

using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace VideoTest {
// Draws the upcoming and history pages and the course card's report window from scripted JSON, and
// leaves PNGs for a person to look at. The handlers set on the loopback service feed the data
// holders, a Refresh() starts each load, and the tests wait for the tree or panel to change before
// they grab the widget. The clock is fixed for the whole test, because which day counts as today
// depends on it. Most checks are on state such as panel types, the loading row and window
// attributes; the one pixel comparison sets the screen against the widget's own grab.
void pinGlDriverLibraries();
}

namespace {

// Counts days from March 1, 2026 as day 1, and zero or less runs back into February: day -2 is
// February 26. The fixed UTC+08:00 offset keeps the instant independent of the machine's own zone.
// The result is in seconds.
qint64 at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, 3, 1).addDays(day - 1), QTime(hour, minute), QTimeZone(QByteArrayLiteral("UTC+08:00")))
        .toSecsSinceEpoch();
}

// Extra fields are inserted last and go into course_info, so they add to the defaults or replace
// one of the same name. The host_uid equals the uid signed in by SetUp, which makes the user the
// host of these courses. The code is built from the id's last two characters: "u1" gives
// "12345u1".
QJsonObject course(const QString& id, const QString& name, qint64 time, int flag, const QJsonObject& extra = {}) {
    QJsonObject info{{"course_id", id},
                     {"course_name", name},
                     {"course_time", time},
                     {"flag", flag},
                     {"host_uid", 10001},
                     {"host_phone", "13800000001"},
                     {"invitationCode", "12345" + id.right(2)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) info.insert(it.key(), it.value());
    return {{"course_info", info}, {"teacher_info", QJsonObject{{"nick_name", "王芳"}}}};
}

QString pictureDir() {
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/schedule-display");
    QDir().mkpath(dir);
    return dir;
}

// Pending events and a 200 ms pause let layout and painting settle before the grab. True means
// that the PNG was written; it says nothing about what the picture shows.
bool save(QWidget& widget, const QString& name) {
    QApplication::processEvents();
    QTest::qWait(200);
    return widget.grab().save(pictureDir() + "/" + name + ".png");
}

class SchedulePagesDisplayTest : public SkyvaneNetTest::NetTest {
protected:
    static void SetUpTestSuite() {
        UiTest::setUpProgramSkin();
        // As the program does: the web engine's sandbox cannot start for root.
        if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
            // This has to be set before the web engine starts in this process, since a later
            // change is not picked up. A value already in the environment is kept.
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        }
    }
    void SetUp() override {
        NetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(
            R"({"uid":10001,"token":"t","phoneno":"13800000001","biz_type":1001,"nick_name":"王芳"})");
        // The clock wants milliseconds, while at() gives seconds. At 08:50 on March 10 the course
        // "u1", at 08:55, is five minutes away, and "u2" is later the same day.
        Lyn::TimeCalibrator::setClock([] { return at(10, 8, 50) * 1000; });
    }
    void TearDown() override {
        // The grabs load the X server's GL driver; its exit-time blocks must keep their library's name.
        VideoTest::pinGlDriverLibraries();
        // The clock is set through a static call and not held by the fixture, so the fixed time
        // would otherwise carry over into later tests.
        Lyn::TimeCalibrator::setClock({});
        NetTest::TearDown();
    }
    // As a member it exists before SetUp() runs and goes after TearDown(), so the login and the
    // pages work inside it throughout.
    SkyvaneTest::TempHome home;
};

}  // namespace

TEST_F(SchedulePagesDisplayTest, BothPagesOnTheirData) {
    // Four courses over three days: two on March 10, then one each on the 11th and 12th. The one
    // with app_hide 1 is alone on its day, so its whole day group is affected.
    service().on("POST", "/course/user_courses", [](const ServedRequest&) {
        QJsonArray list{course("u1", "数学公开课：函数与图像", at(10, 8, 55), 2),
                        course("u2", "英语小组课", at(10, 14), 0, {{"app_hide", 0}}),
                        course("u3", "物理实验课（内部）", at(11, 9), 0, {{"app_hide", 1}}),
                        course("u4", "化学复习课：有机物的性质与推断，期末前的最后一次系统梳理", at(12, 19), 0)};
        return ServedReply::envelope(0, "ok", {{"kind", 1}, {"course_list", list}});
    });
    // The numbers fit together: 23 courses at 10 a page make 3 pages, and the newest holds the
    // remaining 3. So short a first page makes the refresh fetch the next older one too, which
    // still leaves one page to load.
    service().on("POST", "/course/history_meta", [](const ServedRequest&) {
        QJsonArray list{course("h1", "物理复习课", at(9, 14), 1,
                               {{"real_course_duration", 3540000},
                                {"isrecord", 1},
                                {"recordurl", "https://r/1.mp4"},
                                {"course_report_url", "https://r/1.html"}}),
                        course("h2", "语文阅读课", at(9, 9), 1,
                               {{"real_course_duration", 2700000}, {"isrecord", 1}, {"course_report_status", 2}}),
                        course("h3", "美术鉴赏", at(8, 10), 1, {{"real_course_duration", 1800000}})};
        return ServedReply::envelope(0, "ok", {{"total", 23}, {"pages", 3}, {"page_size", 10}, {"course_list", list}});
    });
    // The offset is ignored, and the same ten courses come back for any page. They run one a day
    // from March 7 (i = 0) back to February 26 (i = 9).
    service().on("POST", "/course/history_page", [](const ServedRequest&) {
        QJsonArray list;
        for (int i = 0; i < 10; ++i) {
            list.append(course(QStringLiteral("o%1").arg(i), QStringLiteral("往期课程 %1").arg(i), at(7 - i, 10), 1,
                               {{"real_course_duration", 3000000}}));
        }
        return ServedReply::envelope(0, "ok", {{"total", 23}, {"pages", 3}, {"page_size", 10}, {"course_list", list}});
    });

    // Declared before the view so that it is destroyed after it; the list widget works on this
    // object through a plain pointer.
    Lyn::CourseDataHolder store;
    Lyn::ScheduleViewV2 future(Lyn::ScheduleViewV2::FutureView, nullptr,
                               new Lyn::CourseListFutureWidget(nullptr, &store));
    future.resize(1060, 630);
    future.show();
    future.Refresh();
    // Refresh() returns before the answer is in, and the tree pointer stays null until then. The
    // assertion stops the test here, before a picture is taken of a page without its list.
    ASSERT_TRUE(waitUntil([&] { return future.listPage()->courseTree() != nullptr; }));
    EXPECT_TRUE(save(future, "upcoming"));
    // The dotted time line runs down the left of the tree, through the second day's header.
    const QImage shot = future.grab().toImage();
    // A strip 60 by 300 pixels, enlarged four times to 240 by 1200. It is for the eye, and nothing
    // is asserted on it.
    QImage(shot.copy(0, 40, 60, 300)).scaled(240, 1200).save(pictureDir() + "/timeline-zoom.png");
    // The window itself, where the cards draw their kept shadows: the same picture as the grab.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&future, SkyvaneTest::kWaitMs));
    // Paints at once, without waiting for the next update, so that the window's pixels are current
    // when they are read back.
    future.repaint();
    QApplication::processEvents();
    // Reads what the display shows for this window, whereas grab() has the widget render itself
    // into a pixmap. The window must be exposed by now, or there would be nothing of it to read.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(future.winId()).toImage();
    screen.save(pictureDir() + "/upcoming-screen.png");
    // Both images are brought to one format without alpha first, since images of different formats
    // do not compare equal. After that every pixel has to match.
    EXPECT_EQ(screen.convertToFormat(QImage::Format_RGB32), future.grab().toImage().convertToFormat(QImage::Format_RGB32));

    Lyn::CoursePagedDataHolder holder;
    Lyn::ScheduleViewV2 history(Lyn::ScheduleViewV2::HistoryView, nullptr,
                                new Lyn::CourseListHistoryWidget(nullptr, &holder));
    history.resize(1060, 630);
    history.show();
    history.Refresh();
    ASSERT_TRUE(waitUntil([&] { return history.listPage()->courseTree() != nullptr; }));
    auto* paged = qobject_cast<Lyn::CoursePagedTreeWidget*>(history.listPage()->courseTree());
    ASSERT_NE(paged, nullptr);
    // The row stands for the oldest page, which the refresh has not asked for.
    EXPECT_NE(paged->loadingItem(), nullptr);
    EXPECT_TRUE(save(history, "history"));

    // The empty list and the network panel.
    service().on("POST", "/course/user_courses", [](const ServedRequest&) {
        return ServedReply::envelope(0, "ok", {{"kind", 1}, {"course_list", QJsonArray{}}});
    });
    future.Refresh();
    // The wait is on the panel's type, because the tree from the first load already exists and a
    // wait for it would end at once.
    ASSERT_TRUE(
        waitUntil([&] { return future.listPage()->tipPanel()->panelType() == Lyn::TipPanel::PanelNoClass; }));
    EXPECT_TRUE(save(future, "upcoming-empty"));
    // The service does answer here, but an HTTP 503 on the meta request is expected to bring up
    // the same panel as a lost connection.
    service().on("POST", "/course/history_meta", [](const ServedRequest&) { return ServedReply::raw(503, "down"); });
    history.Refresh();
    ASSERT_TRUE(
        waitUntil([&] { return history.listPage()->tipPanel()->panelType() == Lyn::TipPanel::PanelNetError; }));
    EXPECT_TRUE(save(history, "history-network"));
}

// Each address goes through the course parser into a history card, whose report button is then
// clicked. An address on the service's own host has to open one window; a local file, a script and
// a page on another host must open none. The opened window is then closed, to see that it and its
// profile are both freed.
TEST_F(SchedulePagesDisplayTest, TheReportOpensOnlyOnTheServiceHost) {
    service().on("GET", "/report/p1.html", [](const ServedRequest&) {
        return ServedReply::raw(200, "<html><body>report</body></html>", "text/html");
    });
    struct Row {
        QString url;
        bool opens;
    } rows[] = {{service().url("/report/p1.html"), true},
                {"file:///etc/passwd", false},
                {"javascript:alert(1)", false},
                {"https://example.org/report.html", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url.toStdString());
        Lyn::CourseInfo info;
        Lyn::CourseHttpHelper::parseCourseAllInfo(
            course("p1", "物理复习课", at(9, 14), 1, {{"course_report_url", row.url}}), info);
        auto object = QSharedPointer<Lyn::CourseInfoObject>::create(info);
        QWidget holder;
        // Owned by the holder on the stack, so each row's widgets go at the end of its round.
        QWidget* middle = new QWidget(&holder);
        Lyn::CourseInfoBoxWidget* card = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(object, 2, middle);
        auto* bottom = qobject_cast<Lyn::CourseInfoHistoryBoxBottom*>(card->bottom());
        ASSERT_NE(bottom, nullptr);
        holder.resize(400, 300);
        holder.show();
        QList<QWebEngineView*> opened;
        // The signal arrives directly during the click, so the list is complete when mouseClick()
        // returns and can be counted without waiting.
        QObject::connect(bottom, &Lyn::CourseInfoHistoryBoxBottom::reportWindowOpened, bottom,
                         [&](QWebEngineView* v) { opened << v; });
        QTest::mouseClick(bottom->reportButton(), Qt::LeftButton);
        // Has to stop the test on a mismatch, because first() below needs a list that is not
        // empty.
        ASSERT_EQ(opened.size(), row.opens ? 1 : 0);
        if (!row.opens) continue;
        QWebEngineView* view = opened.first();
        ASSERT_NE(view, nullptr);
        // The requested address is known as soon as the load is asked for, while url() may still
        // lag behind until the page has loaded.
        EXPECT_EQ(view->page()->requestedUrl(), QUrl(row.url));
        EXPECT_EQ(view->windowTitle(), QStringLiteral("王芳的") + Lyn::Locale::Text("IDS_STUDY_REPORT"));
        EXPECT_EQ(view->size(), QSize(400, 768));
        // An off-the-record profile keeps cookies and cache in memory, so the report leaves none
        // on disk.
        EXPECT_TRUE(view->page()->profile()->isOffTheRecord());
        EXPECT_TRUE(view->testAttribute(Qt::WA_DeleteOnClose));
        // Both guarded pointers are taken before close(), while the view can still be asked for
        // its page. They turn null when their objects are destroyed.
        QPointer<QWebEngineView> gone(view);
        QPointer<QWebEngineProfile> profile(view->page()->profile());
        view->close();
        EXPECT_TRUE(waitUntil(
            [&] {
                // Processing events does not carry out deleteLater() when no event loop is
                // running, as in a test body, so the deferred deletes are sent by hand on each
                // try.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return gone.isNull();
            }));
        // Its profile goes after it.
        EXPECT_TRUE(waitUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // A profile has to outlive the pages that use it, so it is checked after the view
                // has gone.
                return profile.isNull();
            }));
    }
}
