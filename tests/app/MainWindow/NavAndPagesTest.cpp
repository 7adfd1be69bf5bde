// The navigation bar, the content pages, the device-check page and the about dialog, offscreen, with
// the schedule and cloud-file areas played by recording fakes behind the shell's hooks and the device
// tests driving the recording fake facade.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "Base/ServerConfig.h"
#include "Common/Device/DeviceDetectCameraWidget.h"
#include "Common/Device/DeviceDetectMicWidget.h"
#include "Common/Device/DeviceDetectSpeakerWidget.h"
#include "Common/GlobalConfig.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/ClickableLabel.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Download/DownloadHelper.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/AboutDlg.h"
#include "MainWindow/ContentWidget.h"
#include "MainWindow/DeviceDetectView.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Nav/NavMenuWidget.h"
#include "MainWindow/Nav/NavNamedButton.h"
#include "MainWindow/Nav/NavWidget.h"
#include "PLogin/PLoginManager.h"
#include "FakeZoneFrame.h"
#include "TestWait.h"
#include "UiTestSupport.h"
#include "update/PVersionInfo.h"

using Lyn::MainWindowUiHooks;

namespace {

// The search covers the whole tree below the widget, so a caller may pass a window whose toasts
// belong to a nested child. Texts come in the order in which the search finds the toasts, and
// tests that compare the full list depend on that order.
QStringList toastTexts(QWidget* widget) {
    QStringList out;
    for (Lyn::ToastWidget* toast : widget->findChildren<Lyn::ToastWidget*>()) out << toast->label()->text();
    return out;
}

// The last column of a button's picture that its label paints: elsewhere on the rows through the label's
// middle the picture has its own colour (the tile's, or none), taken near its right end.
int labelEnd(QWidget* button) {
    // A grabbed picture is in device pixels. Scaling it back to the button's own size makes every
    // x below a widget coordinate, whatever the screen's pixel ratio.
    const QImage picture = button->grab().toImage().scaled(button->size());
    // For a button of 130 by 30 this samples x 124, y 15. The scan then covers columns 0 to 123
    // and rows 11 to 19, stopping short of the sampled column.
    const QColor background = picture.pixelColor(picture.width() - 6, picture.height() / 2);
    // Stays -1 when no pixel stands out, which the caller's check against half the button's width
    // rejects.
    int end = -1;
    for (int x = 0; x < picture.width() - 6; ++x) {
        for (int y = picture.height() / 2 - 4; y <= picture.height() / 2 + 4; ++y) {
            const QColor c = picture.pixelColor(x, y);
            const int distance = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                                 std::abs(c.blue() - background.blue());
            // The distance adds up three channel differences, so it runs from 0 to 765. A grey
            // shift of 40 per channel gives exactly 120 and still counts as background, while 41
            // gives 123 and counts as label. This keeps faint gradients and soft edges out of the
            // measurement.
            if (distance > 120) {
                end = x;
                // Leaves the row loop alone: the scan goes on to the right, so a later column with
                // label pixels overwrites this one and the last one wins.
                break;
            }
        }
    }
    return end;
}

// Gives each test a newly made device facade, recording hooks and a cleared flag. A test's stack
// widgets are destroyed when its body returns, which is before TearDown takes the facade and the
// hooks away.
class ShellPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // The config object outlives a test, and the device dot test leaves 7 in it, so the flag
        // has to start from 0 again here.
        Lyn::GlobalConfig::GetInstance().SetDevsDetectedFlag(0);
        // The wrapper is shared by the whole process. Dropping it first makes the GetInstance call
        // below build a new one instead of handing back one that an earlier test initialised.
        Lyn::ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
        ASSERT_TRUE(Lyn::ZoneFrameWrapper::GetInstance()->Init(home.path()));
        // Fetched after Init has succeeded, because the tests read and clear the call log of the
        // fake that this wrapper works with.
        fake = SkyvaneTest::FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        // The lists are filled before any page exists, since building a device page already reads
        // them.
        fake->setDevices(SkyvaneTest::FakeZoneFrame::Microphones, {"mic"});
        fake->setDevices(SkyvaneTest::FakeZoneFrame::Speakers, {"speaker"});
        fake->setDevices(SkyvaneTest::FakeZoneFrame::Cameras, {"camera"});
        MainWindowUiHooks::createScheduleView = [](int type, QWidget* parent) -> QWidget* {
            auto* view = new QFrame(parent);
            // The type goes into the object name, so type 0 becomes "schedule0" and type 1
            // "schedule1". The recorded calls below can then tell which view they were given.
            view->setObjectName(QStringLiteral("schedule%1").arg(type));
            return view;
        };
        // This and the following hooks capture the fixture, so they may not outlive it; TearDown
        // resets them.
        MainWindowUiHooks::scheduleViewRefresh = [this](QWidget* view) { calls << "refresh " + view->objectName(); };
        MainWindowUiHooks::scheduleViewJumpTo = [this](QWidget* view) { calls << "jumpTo " + view->objectName(); };
        MainWindowUiHooks::createScheduleViewManager = [this](QObject* parent, QWidget* future, QWidget* history) {
            calls << "manager " + future->objectName() + " " + history->objectName();
            return new QObject(parent);
        };
        MainWindowUiHooks::scheduleViewManagerSetCurrentView = [this](QObject*, QWidget* view) {
            calls << "current " + view->objectName();
        };
    }

    void TearDown() override {
        Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
        Lyn::ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
        // Both resets drop lambdas that refer to objects of the finished test: the fixture itself
        // here, and a local classroom widget for the HTTP hooks.
        MainWindowUiHooks::reset();
        Lyn::HttpUiHooks::reset();
        // Login data is process-wide too. Clearing it keeps a photo URL from one test out of the
        // navigation bar of the next.
        PLoginManager::getInstance()->resetInfo();
    }

    QTemporaryDir home;
    QStringList calls;
    // Borrowed from the factory and not deleted by the fixture; it is null until SetUp has run
    // Init.
    SkyvaneTest::FakeZoneFrame* fake = nullptr;

    // The device tests' facade calls: list refreshes and test stops, in order.
    QStringList deviceCalls() const {
        // The digit names the device: 0 microphone, 1 speaker, 2 camera. Reading a device count
        // stands for a list refresh, since a refresh begins by asking for it.
        static const std::map<std::string, QString> shown = {
            {"get_audio_in_dev_count", "refresh0"}, {"get_audio_out_dev_count", "refresh1"},
            {"get_video_dev_count", "refresh2"},    {"stop_detect_mic", "stop0"},
            {"stop_detect_speaker", "stop1"},       {"stop_video_view", "stop2"},
            {"start_detect_mic", "start0"},         {"start_detect_speaker", "start1"},
            {"start_video_view", "start2"}};
        QStringList out;
        for (const auto& call : fake->calls()) {
            const auto it = shown.find(call.name);
            // Facade calls without an entry in the table are skipped, so the expected lists need
            // not mention them, yet the order of the listed ones is still checked.
            if (it != shown.end()) out << it->second;
        }
        return out;
    }
};

TEST_F(ShellPagesTest, PageButtonsEmitOnlyForAnotherPage) {
    Lyn::NavWidget nav(nullptr);
    EXPECT_EQ(nav.width(), 160);
    EXPECT_EQ(nav.height(), 680);
    QSignalSpy clicked(&nav, &Lyn::NavWidget::btnClicked);
    ASSERT_EQ(nav.currentButton(), nav.button(Lyn::NavSchedule));
    EXPECT_TRUE(nav.button(Lyn::NavSchedule)->isChecked());
    const char* names[] = {"NavWidget_schedule", "NavWidget_history", "NavWidget_icloud", "NavWidget_dev",
                           "NavWidget_menu"};
    // Buttons are fetched by plain number, so the names above have to stay in the order of the
    // type values.
    for (int type = 0; type <= 4; ++type) {
        EXPECT_EQ(nav.button(type)->objectName(), QString::fromLatin1(names[type]));
        EXPECT_EQ(nav.button(type)->size(), QSize(130, 30));
    }
    // The current one: stays checked, nothing emitted (a click of a checkable button unchecks it first).
    nav.button(Lyn::NavSchedule)->click();
    EXPECT_TRUE(nav.button(Lyn::NavSchedule)->isChecked());
    EXPECT_EQ(clicked.count(), 0);
    nav.button(Lyn::NavICloud)->click();
    ASSERT_EQ(clicked.count(), 1);
    // The signal carries the type of the button: 2 is the cloud page, the third entry in the list
    // of names.
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(nav.button(Lyn::NavSchedule)->isChecked());
    EXPECT_TRUE(nav.button(Lyn::NavICloud)->isChecked());
}

TEST_F(ShellPagesTest, CourseBadgeClickSelectsTheScheduleFirst) {
    Lyn::NavWidget nav(nullptr);
    nav.onCourseCornerNeedReset(3);
    ASSERT_NE(nav.courseMark(), nullptr);
    QStringList order;
    QObject::connect(&nav, &Lyn::NavWidget::btnClicked, [&](int type) { order << QStringLiteral("btn%1").arg(type); });
    QObject::connect(&nav, &Lyn::NavWidget::courseMarkClicked, [&] { order << QStringLiteral("mark"); });
    // Moves the selection off the schedule. Without this the badge click would find its page
    // already current and "btn0" would be missing. The click's own emission is cleared right
    // after.
    nav.button(Lyn::NavHistory)->click();
    order.clear();
    // Emits the label's signal directly instead of sending mouse events, so what is tested is the
    // bar's reaction and not the label's hit area.
    emit qobject_cast<Lyn::ClickableLabel*>(nav.courseMark())->clicked();
    EXPECT_EQ(order, (QStringList{"btn0", "mark"}));
    order.clear();
    // The schedule is current by now, so the page signal stays silent and just the badge's own
    // signal follows.
    nav.onCourseMarkClicked();
    EXPECT_EQ(order, (QStringList{"mark"}));
}

TEST_F(ShellPagesTest, CourseBadgeResetAndChange) {
    Lyn::NavWidget nav(nullptr);
    nav.show();
    nav.onCourseCornerNeedChanged(0);
    EXPECT_EQ(nav.courseMark(), nullptr);  // nothing asked for a badge yet
    nav.onCourseCornerNeedReset(0);
    ASSERT_NE(nav.courseMark(), nullptr);
    EXPECT_TRUE(nav.courseMark()->isHidden());
    nav.onCourseCornerNeedReset(5);
    EXPECT_EQ(nav.courseMark()->text(), QStringLiteral("5"));
    EXPECT_FALSE(nav.courseMark()->isHidden());
    // A change is added to the count: 5 - 5 gives 0, and a badge with nothing to count hides.
    nav.onCourseCornerNeedChanged(-5);
    EXPECT_TRUE(nav.courseMark()->isHidden());
    nav.onCourseCornerNeedReset(120);
    EXPECT_EQ(nav.courseMark()->text(), QStringLiteral("99"));
    // A reset replaces the count instead of adding to it, so after 120 the badge reads 2, and the
    // change by 1 below makes it 3.
    nav.onCourseCornerNeedReset(2);
    EXPECT_EQ(nav.courseMark()->text(), QStringLiteral("2"));
    nav.onCourseCornerNeedChanged(1);
    EXPECT_EQ(nav.courseMark()->text(), QStringLiteral("3"));
    // In a place of its own beside the schedule button's label (即将开始, drawn in the button's picture), which
    // it never covers, checked or not, with one digit or two; centred on the button's height, inside the bar.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav, SkyvaneTest::kWaitMs));
    QPushButton* schedule = nav.button(Lyn::NavSchedule);
    for (const bool checked : {true, false}) {
        schedule->setChecked(checked);
        // Measured again for each checked state, because the button's picture may differ between
        // them.
        const int end = labelEnd(schedule);
        ASSERT_GT(end, schedule->width() / 2) << "a label in the picture";
        // One digit and two digits give the badge different text widths, and the gap to the label
        // has to hold for both.
        for (const int count : {3, 42}) {
            SCOPED_TRACE(QStringLiteral("checked %1, %2 courses").arg(checked).arg(count).toStdString());
            nav.onCourseCornerNeedReset(count);
            nav.repaint();
            const QRect mark = nav.courseMark()->geometry();
            // The label's end is counted from the button's left edge, while the badge's geometry
            // is relative to its parent, so the button's x is added first.
            EXPECT_GT(mark.left(), schedule->x() + end);
            EXPECT_LE(mark.right(), nav.width() - 1);
            // Top plus bottom is twice the centre, which avoids halves. A button on rows 100 to
            // 129 gives 229; a 16-row badge on 107 to 122 gives 229 as well, and a 15-row one on
            // 107 to 121 gives 228. The tolerance of 1 accepts that half-pixel offset.
            EXPECT_LE(std::abs(mark.top() + mark.bottom() - schedule->geometry().top() - schedule->geometry().bottom()),
                      1);
        }
    }
}

TEST_F(ShellPagesTest, CourseBadgeCountsOnFromAResetAndPastWhatItShows) {
    Lyn::NavWidget nav(nullptr);
    nav.show();
    // Three, then a refresh resets the count to none (a failed one, or one without such courses): the next
    // course counts from none.
    nav.onCourseCornerNeedReset(3);
    // The reset to 0 keeps the badge object and hides it, so the label can be used again by the
    // next change.
    nav.onCourseCornerNeedReset(0);
    ASSERT_NE(nav.courseMark(), nullptr);
    EXPECT_TRUE(nav.courseMark()->isHidden());
    EXPECT_EQ(nav.courseMark()->number(), 0);
    nav.onCourseCornerNeedChanged(1);
    EXPECT_EQ(nav.courseMark()->text(), QStringLiteral("1"));
    EXPECT_FALSE(nav.courseMark()->isHidden());
    // 150 shows as 99, and so do 149 and 100; from 99 on the text follows the count again.
    nav.onCourseCornerNeedReset(150);
    // Each step starts from the state the one before it left, so the rows cannot be reordered. The
    // deltas apply to the real count: were they applied to the shown 99, the first step would read
    // 98 instead of 99.
    struct Step {
        int delta;
        int number;
        const char* text;
    } const steps[] = {{-1, 149, "99"}, {-49, 100, "99"}, {-1, 99, "99"}, {-1, 98, "98"}, {-89, 9, "9"}, {-9, 0, "0"}};
    for (const Step& s : steps) {
        nav.onCourseCornerNeedChanged(s.delta);
        EXPECT_EQ(nav.courseMark()->number(), s.number) << s.delta;
        // The text follows the count down to "0" even though the badge is hidden at that point.
        EXPECT_EQ(nav.courseMark()->text(), QString::fromLatin1(s.text)) << s.delta;
    }
    EXPECT_TRUE(nav.courseMark()->isHidden());
}

TEST_F(ShellPagesTest, DeviceDotShowsUntilAllThreeDevicesAreChecked) {
    struct Case {
        int flag;
        bool shown;
    };
    // The flag holds one bit per device, and 7 = 1 + 2 + 4 means all are checked. Both 3 (1 + 2)
    // and 5 (1 + 4) lack one bit, so the dot stays.
    for (const Case c : {Case{0, true}, Case{3, true}, Case{7, false}, Case{5, true}}) {
        // Set before the bar is built, because the constructor decides from the stored flag
        // whether the dot shows.
        Lyn::GlobalConfig::GetInstance().SetDevsDetectedFlag(c.flag);
        Lyn::NavWidget nav(nullptr);
        ASSERT_NE(nav.deviceMark(), nullptr);
        EXPECT_EQ(nav.deviceMark()->size(), QSize(6, 6));
        EXPECT_EQ(!nav.deviceMark()->isHidden(), c.shown) << c.flag;
    }
    Lyn::NavWidget nav(nullptr);  // flag 5 now
    Lyn::GlobalConfig::GetInstance().SetDevsDetectedFlag(7);
    // The slot takes no argument and reads the flag from the config, so the value has to be stored
    // before the call.
    nav.onDeviceDetectedFlagChanged();
    EXPECT_TRUE(nav.deviceMark()->isHidden());
}

TEST_F(ShellPagesTest, ClearCacheIsRefusedWhileAClassroomIsOpen) {
    QWidget classroom;
    // The hook returns the address of a local widget; a non-null result is what marks a classroom
    // as open.
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = [&] { return &classroom; };
    QWidget window;
    // The bar is a child of the window, so it is deleted with it, and the toast is looked for from
    // the window down, wherever it is attached.
    auto* nav = new Lyn::NavWidget(&window);
    // Watches the shared path manager from before the click, so a start signalled during the call
    // would be counted too.
    QSignalSpy started(PPathManager::getInstance(), &PPathManager::sigClearCacheStarted);
    nav->onMenuClearCacheBtnClicked();
    EXPECT_TRUE(toastTexts(&window).contains(Lyn::Locale::Text("IDS_LEAVE_CLASS_TIP")));
    EXPECT_TRUE(nav->menu()->clearCacheButton()->isEnabled());
    // A clean still running shows here; one already over has posted its start, delivered now.
    EXPECT_FALSE(PPathManager::getInstance()->isCleaning());
    QCoreApplication::processEvents();
    EXPECT_EQ(started.count(), 0);
}

TEST_F(ShellPagesTest, MenuEntriesCloseTheMenuAndReport) {
    Lyn::NavWidget nav(nullptr);
    nav.show();
    ASSERT_NE(nav.menu(), nullptr);
    EXPECT_FALSE(nav.menu()->isVisible());
    QSignalSpy about(&nav, &Lyn::NavWidget::menuAboutBtnClicked);
    QSignalSpy logout(&nav, &Lyn::NavWidget::menuLogoutBtnClicked);
    nav.button(Lyn::NavMenu)->click();
    EXPECT_TRUE(nav.menu()->isVisible());
    EXPECT_TRUE(nav.button(Lyn::NavMenu)->isChecked());
    const QPoint corner = nav.button(Lyn::NavMenu)->mapToGlobal(QPoint(0, 0));
    // The menu opens to the right of its button: 130 for the button's width plus a gap of 10, and
    // 79 above its top edge. With the button at (15, 600) on screen, the menu is placed at (155,
    // 521).
    EXPECT_EQ(nav.menu()->pos(), QPoint(corner.x() + 130 + 10, corner.y() - 79));
    nav.menu()->aboutButton()->click();
    EXPECT_FALSE(nav.menu()->isVisible());
    EXPECT_FALSE(nav.button(Lyn::NavMenu)->isChecked());
    EXPECT_EQ(about.count(), 1);
    // The about entry closed the menu, so it has to be opened again before the next entry is
    // clicked. The quit entry reports through the logout signal.
    nav.button(Lyn::NavMenu)->click();
    nav.menu()->quitButton()->click();
    EXPECT_EQ(logout.count(), 1);
}

TEST_F(ShellPagesTest, AvatarFileNamesAndKeys) {
    struct UrlCase {
        QString url;
        QString name;
    };
    // "%2E%2E" decodes to "..", which as a file name would mean the parent folder. Such a URL is
    // named by the MD5 of its text, taken with the escapes as written, and gets no suffix.
    const QString dotdotHash = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("https://h/p/%2E%2E"), QCryptographicHash::Md5).toHex());
    for (const UrlCase& c : {UrlCase{"https://h/photo/1/avatar_0a1b2c.png", "avatar_0a1b2c.png"},
                             UrlCase{"https://h/p/%2E%2E", dotdotHash},
                             UrlCase{"", ""}}) {
        EXPECT_EQ(Lyn::NavWidget::avatarFileName(c.url), c.name) << qPrintable(c.url);
    }
    // Odd characters give the URL's MD5 with the name's suffix.
    const QString odd = Lyn::NavWidget::avatarFileName(QStringLiteral("https://h/p/a%20b;c.jpg"));
    EXPECT_TRUE(odd.endsWith(QStringLiteral(".jpg")));
    // An MD5 in hex has 32 characters and ".jpg" adds 4, so the name is 36 long.
    EXPECT_EQ(odd.size(), 32 + 4);
    // The key is the file name without folder, suffix and a leading "avatar_". A name without that
    // prefix is kept whole, and one with nothing after the prefix gives an empty key.
    EXPECT_EQ(Lyn::NavWidget::avatarKeyOf(QStringLiteral("/c/avatar_0a1b2c.png")), QStringLiteral("0a1b2c"));
    EXPECT_EQ(Lyn::NavWidget::avatarKeyOf(QStringLiteral("/c/photo.jpg")), QStringLiteral("photo"));
    EXPECT_EQ(Lyn::NavWidget::avatarKeyOf(QStringLiteral("/c/avatar_.png")), QString());
}

TEST_F(ShellPagesTest, AvatarKeyIsStoredOnlyWhenNotEmpty) {
    Lyn::NavWidget nav(nullptr);
    // A known value that must survive the next call: "avatar_.png" yields an empty key, which may
    // not overwrite a stored one.
    Lyn::GlobalConfig::GetInstance().setAvatarInfo(QStringLiteral("before"));
    nav.setLoinAvatarInfo(QStringLiteral("/c/avatar_.png"));
    EXPECT_EQ(Lyn::GlobalConfig::GetInstance().getAvatarInfo(), QStringLiteral("before"));
    // Setting the path does two things: the bar keeps the full local path, and the config receives
    // just the key cut from it.
    nav.setAvatarPath(QStringLiteral("/c/avatar_0a1b2c.png"));
    EXPECT_EQ(Lyn::GlobalConfig::GetInstance().getAvatarInfo(), QStringLiteral("0a1b2c"));
    EXPECT_EQ(nav.avatarLocalPath(), QStringLiteral("/c/avatar_0a1b2c.png"));
}

TEST_F(ShellPagesTest, NoPhotoUrlMeansNoDownloadAndNoPicture) {
    Lyn::NavWidget nav(nullptr);
    EXPECT_EQ(nav.avatarDownloader()->taskCount(), 0);
    EXPECT_TRUE(nav.avatarLocalPath().isEmpty());
}

TEST_F(ShellPagesTest, ContentAreaPagesTitleAndTransitions) {
    Lyn::ContentWidget content(nullptr);
    // Construction alone produces these calls: the manager receives both views, the upcoming one
    // (type 0) becomes current, and the history view (type 1) is refreshed.
    EXPECT_EQ(calls, (QStringList{"manager schedule0 schedule1", "current schedule0", "refresh schedule1"}));
    EXPECT_EQ(deviceCalls(), (QStringList{"refresh0", "refresh1", "refresh2"}));
    calls.clear();
    fake->clearCalls();
    EXPECT_EQ(content.titleBar()->height(), 36);
    EXPECT_EQ(content.titleBar()->objectName(), QStringLiteral("ContentWidgetTitle"));
    EXPECT_EQ(content.stack()->currentIndex(), 0);
    content.transTo(3);
    // Going to the device page again while it is already shown still refreshes the three lists,
    // hence six entries below instead of three.
    content.transTo(3);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(deviceCalls(), (QStringList{"refresh0", "refresh1", "refresh2", "refresh0", "refresh1", "refresh2"}));
    EXPECT_EQ(content.stack()->currentWidget(), content.page(3));
    // Leaving the page stops the tests that run.
    auto* devices = qobject_cast<Lyn::DeviceDetectView*>(content.page(3));
    ASSERT_NE(devices, nullptr);
    // The stops are expected for running tests, so they are started first; the log is then cleared
    // to keep the start entries out of the comparison.
    devices->Start();
    fake->clearCalls();
    content.transTo(1);
    EXPECT_EQ(calls, (QStringList{"current schedule1"}));
    EXPECT_EQ(deviceCalls(), (QStringList{"stop0", "stop1", "stop2"}));
    calls.clear();
    // Started while the history page is showing. The move from page 1 to page 2 has to stop the
    // tests as well, so stopping does not depend on the device page being the one left.
    devices->Start();
    fake->clearCalls();
    content.transTo(2);
    EXPECT_EQ(deviceCalls(), (QStringList{"stop0", "stop1", "stop2"}));
    EXPECT_FALSE(devices->micWidget()->isDetecting());
    EXPECT_FALSE(devices->speakerWidget()->isDetecting());
    EXPECT_FALSE(devices->cameraWidget()->isDetecting());
    calls.clear();
    fake->clearCalls();
    content.titleBar()->SetTitle(QStringLiteral("kept"));
    // 4 is the menu button's type and has no page, and -1 is below the range. Both are ignored: no
    // hook or device call is made and page 2 stays in front.
    content.transTo(4);
    content.transTo(-1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(deviceCalls().isEmpty());
    EXPECT_EQ(content.stack()->currentWidget(), content.page(2));
    content.forwardToSchedule();
    // Only the jump is recorded. Unlike a move with transTo(1), this adds no "current" entry for
    // the manager.
    EXPECT_EQ(calls, (QStringList{"jumpTo schedule0"}));
}

TEST_F(ShellPagesTest, TitleNamesEnvironmentAndVersionOutsideProduction) {
    const QString version = PVersionInfo::getAppVerionInfo().fullVersionString();
    const Lyn::ServerConfig& config = Lyn::ServerConfig::GetInstance();
    const QString title = Lyn::ContentWidget::getContentTitle(QString());
    // A run exercises just the branch that fits the configured environment. Elsewhere the title is
    // the upper-cased environment, a space and the full version: "test" and "1.2.3" would give
    // "TEST 1.2.3".
    if (config.GetEnv() == Lyn::ServerConfig::PD) {
        EXPECT_TRUE(title.isEmpty());
    } else {
        EXPECT_EQ(title, config.GetEnvStr().toUpper() + QStringLiteral(" ") + version);
    }
}

TEST_F(ShellPagesTest, DeviceCheckPageBuildsStartsAndStopsItsTests) {
    // Created without a parent and on the heap so that the test can delete it by hand at the end
    // and see what its destructor calls.
    auto* page = new Lyn::DeviceDetectView(nullptr);
    EXPECT_EQ(deviceCalls(), (QStringList{"refresh0", "refresh1", "refresh2"}));
    EXPECT_EQ(page->micWidget()->size(), QSize(270, 568));
    EXPECT_EQ(page->speakerWidget()->size(), QSize(270, 568));
    EXPECT_EQ(page->cameraWidget()->size(), QSize(270, 568));
    EXPECT_EQ(page->micWidget()->deviceCombo()->currentText(), QStringLiteral("mic"));
    QSignalSpy flag(page, &Lyn::DeviceDetectView::deviceDetectedFlagChanged);
    fake->clearCalls();
    page->Start();
    EXPECT_EQ(deviceCalls(), (QStringList{"start0", "start1", "start2"}));
    // Only the camera passes at its start; the others wait for the user's answer.
    EXPECT_EQ(flag.count(), 1);
    // An exact comparison works because SetUp put the flag at 0: the camera's bit is the single
    // one set by Start.
    EXPECT_EQ(Lyn::GlobalConfig::GetInstance().GetDevsDetectedFlag(), Lyn::GlobalConfig::kCameraTested);
    // The starting settings are read rather than assumed, and the expected texts derive from them.
    // If beauty is on, the first click announces "closed" and the second "opened"; if it is off,
    // the order is reversed.
    const bool beauty = Lyn::GlobalConfig::GetInstance().IsFaceBeautyEnabled();
    page->cameraWidget()->beautyButton()->click();
    page->cameraWidget()->beautyButton()->click();
    const char* beautyFirst = beauty ? "IDS_BEAUTY_FACE_CLOSED" : "IDS_BEAUTY_FACE_OPENED";
    const char* beautySecond = beauty ? "IDS_BEAUTY_FACE_OPENED" : "IDS_BEAUTY_FACE_CLOSED";
    const bool mirror = Lyn::GlobalConfig::GetInstance().IsFaceMirrorEnabled();
    page->cameraWidget()->faceMirrorButton()->click();
    const char* mirrorKey = mirror ? "IDS_MIRROR_FACE_CLOSED" : "IDS_MIRROR_FACE_OPENED";
    // Comparing the whole list also shows that the start itself raised no toast: there are three
    // clicks and three texts, in click order.
    EXPECT_EQ(toastTexts(page),
              (QStringList{Lyn::Locale::Text(beautyFirst), Lyn::Locale::Text(beautySecond),
                           Lyn::Locale::Text(mirrorKey)}));
    fake->clearCalls();
    // Deleting the page with its tests still running has to stop all three, in the same order as
    // leaving it does.
    delete page;
    EXPECT_EQ(deviceCalls(), (QStringList{"stop0", "stop1", "stop2"}));
}

TEST_F(ShellPagesTest, AboutLogoShakesTwiceThenFliesAway) {
    QWidget window;
    window.resize(1060, 680);
    window.show();
    auto* about = new Lyn::AboutDlg(&window);
    EXPECT_EQ(about->size(), QSize(282, 400));
    about->show();
    Lyn::ClickableLabel* logo = about->logo();
    EXPECT_EQ(logo->pos(), QPoint(99, 72));
    // The counter is static, so it belongs to the class and not to this dialog; showing the dialog
    // sets it to 3.
    EXPECT_EQ(Lyn::AboutDlg::clicksLeft(), 3);
    auto toasts = [&] { return toastTexts(about); };
    // Each click's animation has run to its end.
    auto settled = [&] {
        // Polls until no property animation below the dialog is running, and returns false if the
        // wait runs out. With no animation left in the tree it succeeds at once.
        return SkyvaneTest::waitUntil([&] {
            for (const QPropertyAnimation* animation : about->findChildren<QPropertyAnimation*>()) {
                if (animation->state() == QAbstractAnimation::Running) return false;
            }
            return true;
        });
    };
    about->onIconClicked();
    // The first click shakes the logo without a word; the texts begin with the second.
    EXPECT_TRUE(toasts().isEmpty());
    ASSERT_TRUE(settled());
    EXPECT_EQ(logo->pos(), QPoint(99, 72));
    about->onIconClicked();
    EXPECT_EQ(toasts(), QStringList{Lyn::Locale::Text("IDS_DONT_TOUCH_ME")});
    ASSERT_TRUE(settled());
    about->onIconClicked();
    EXPECT_TRUE(toasts().contains(Lyn::Locale::Text("IDS_I_FLY_THE_COOP")));
    ASSERT_TRUE(settled());
    // The dialog is 400 high, so y 410 puts the logo 10 below its bottom edge, out of sight. Its x
    // is unchanged.
    EXPECT_EQ(logo->pos(), QPoint(99, 400 + 10));
    about->onIconClicked();  // nothing more
    // A further click leaves the counter at 0 instead of taking it below.
    EXPECT_EQ(Lyn::AboutDlg::clicksLeft(), 0);
    about->hide();
    // Showing the dialog again restores both the logo's place and the three clicks, so the same
    // object can be reused after the logo has flown off.
    about->show();
    EXPECT_EQ(logo->pos(), QPoint(99, 72));
    EXPECT_EQ(Lyn::AboutDlg::clicksLeft(), 3);
    // Two labels share this object name, the caption and the number, so they are told apart by the
    // order in which the search finds them.
    const QStringList texts = [&] {
        QStringList out;
        for (QLabel* label : about->findChildren<QLabel*>()) {
            if (label->objectName() == QLatin1String("AboutDlgVersion")) out << label->text();
        }
        return out;
    }();
    EXPECT_EQ(texts, (QStringList{Lyn::Locale::Text("IDS_VERSION_NUM"),
                                  PVersionInfo::getAppVerionInfo().baseVersionString()}));
    delete about;
}

}  // namespace
