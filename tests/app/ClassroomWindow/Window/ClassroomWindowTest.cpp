// The class window over the recording fake facade: entering, refusing, re-entering and closing, the
// notifier, the room connect record, the first size, the display modes and the notices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWindowNotifier.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "Common/Camera/CameraView.h"
#include "Common/Device/DeviceSeletionWidget.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ShadowDlg.h"
#include "Common/ui/SuperSwineMan.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "model/course/PCourseManager.h"
#include "model/course/PCourseUserManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"
#include "public/PSignalMiddleware.h"

using Lyn::ClassroomWindow;
using Lyn::ClassroomWindowNotifier;

namespace {

// Drives the class window through EnterRoom, its signals and its public slots, and checks the
// calls the fake facade recorded, the notifier's signals and the state of the widgets. A test
// usually enters a class through the fixture, provokes one event and reads the result back. The
// current window, the notifier, the hooks and the managers are shared by the whole process, so
// what one test leaves behind would reach the next. An open class refuses other courses, and a
// closed window is deleted only when deferred deletes run, so closing takes two steps throughout.
Lyn::CourseInfo course(const QString& id, quint32 room = 4242) {
    Lyn::CourseInfo info;
    info.course_id = id;
    info.course_name = QStringLiteral("Physics");
    info.room_id = room;
    info.host_uid = 900;
    return info;
}

// Counts descendants at any depth, top-level boxes parented to the widget included. A child of a
// hidden window counts as not visible, so a zero may also mean that the parent itself is hidden.
template <typename T>
int visibleChildren(QWidget* parent) {
    int n = 0;
    for (T* child : parent->findChildren<T*>()) n += child->isVisible() ? 1 : 0;
    return n;
}

// Gives each test installed hooks and takes away whatever window it leaves open. A test that
// closes its window itself uses closeAndDelete, after which TearDown finds no current class and
// skips that step.
class ClassroomWindowTest : public CanvasTest::CanvasFixture {
protected:
    static void SetUpTestSuite() { Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt")); }
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        ClassroomWindow::InstallHooks();
    }
    // The window goes first, while the hooks and the base fixture's facade are still there for its
    // close and its destructor to use. The hooks and the base fixture follow.
    void TearDown() override {
        if (ClassroomWindow* open = ClassroomWindow::GetCurrentClassroom()) {
            QPointer<ClassroomWindow> gone(open);
            open->close();
            QTest::qWait(0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Lyn::HttpUiHooks::reset();
        Lyn::ShadowDlg::connectClassroomFullScreen = nullptr;
        // The course manager outlives the test, so a sharing flag left on by a sharing test would
        // carry over into the next class.
        PCourseManager::getInstance()->setMeSharingScreen(false);
        CanvasTest::CanvasFixture::TearDown();
    }

    // Enters a live class (or a replay) and hands back the window.
    ClassroomWindow* enter(const QString& id = QStringLiteral("700123"), bool replay = false) {
        // EXPECT is used because the ASSERT macros need a function that returns void. After a
        // refused entry the result may therefore be null, which callers check before going on. A
        // room that fails to open still counts as entered here: EnterRoom returns true and the
        // window shows the failure.
        EXPECT_TRUE(ClassroomWindow::EnterRoom(course(id), QStringLiteral("cGFyYW1z"), replay));
        return ClassroomWindow::GetCurrentClassroom();
    }

    // The window has WA_DeleteOnClose, so close() only posts its deletion. Sending the deferred
    // deletes by hand runs the destructor before the next check, without waiting for an event
    // loop. The pointer passed in is dangling afterwards.
    static void closeAndDelete(ClassroomWindow* wnd) {
        wnd->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ClassroomWindowTest, ConnectRecordCarriesTheUserTheCourseAndTheGroup) {
    PLoginManager::getInstance()->updateLoginInfo(
        QByteArray(R"({"uid":777,"token":"t","nick_name":"Ms Lin","phoneno":"13800000004"})"));
    // The group comes from the current course and not from the CourseInfo passed in, which sets
    // none. Without this step there would be no group 3 "Red" to find in the record.
    PCourseManager::getInstance()->updateCurrentCourse(
        QJsonObject{{"course_id", "700123"}, {"my_group_id", 3}, {"my_group_name", "Red"}});
    struct Case {
        QString nick;
        std::string expected;
    };
    // A nick name is used as it stands. With none, the phone number takes its place with the
    // middle masked: 13800000004 keeps its first three and last four digits and becomes
    // 138****0004.
    const Case cases[] = {{QStringLiteral("Ms Lin"), "Ms Lin"}, {QString(), "138****0004"}};
    for (const Case& c : cases) {
        PLoginManager::getInstance()->setNickName(c.nick);
        Parlo::ConnectRoomInfo record;
        // A leftover path shows that filling the record for a live class also clears the replay
        // path, rather than leaving the field as it was.
        record.replay_path = "stale";
        ClassroomWindow::ConstructConnectRoomInfo(course(QStringLiteral("700123")), QStringLiteral("cGFyYW1z"), record);
        EXPECT_EQ(record.uid, 777u);
        EXPECT_EQ(record.room_id, 4242u);
        EXPECT_EQ(record.course_id, "700123");
        EXPECT_EQ(record.course_name, "Physics");
        EXPECT_EQ(record.conn_param, "cGFyYW1z");
        EXPECT_EQ(record.nick_name, c.expected);
        EXPECT_EQ(record.connect_flag, 1);
        EXPECT_EQ(record.group_id, 3u);
        EXPECT_EQ(record.group_name, "Red");
        EXPECT_TRUE(record.replay_path.empty());
    }
}

TEST_F(ClassroomWindowTest, EnteringAskesTheRoomOnceAndAnnouncesTheLiveWindow) {
    QList<const ClassroomWindow*> changed;
    // The notifier is a singleton that outlives the test, while the lambda refers to a local list.
    // Using probe as the context ends the connection with the test, and since probe is declared
    // after the list it is destroyed before it.
    QObject probe;
    QObject::connect(ClassroomWindowNotifier::getInstance(), &ClassroomWindowNotifier::currentClassroomWindowChanged,
                     &probe, [&changed](const ClassroomWindow* w) { changed << w; });
    ClassroomWindow* wnd = enter();
    ASSERT_TRUE(wnd);
    EXPECT_TRUE(ClassroomWindow::IsInRoom());
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_TRUE(wnd->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(wnd->GetClassMode(), Lyn::ClassModeLive);
    EXPECT_EQ(wnd->GetCourseInfo().course_id, QStringLiteral("700123"));
    EXPECT_EQ(wnd->windowTitle(), QStringLiteral("Physics"));
    ASSERT_EQ(fake()->callsNamed("enter_room").size(), 1u);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.front(), wnd);
    // No message box on a successful entry, which is what separates this case from a failed one,
    // where the window opens as well.
    EXPECT_EQ(visibleChildren<Lyn::CustomMsgBox>(wnd), 0);

    // The same class again: the same window enters again, nobody is told of a new one.
    EXPECT_TRUE(ClassroomWindow::EnterRoom(course(QStringLiteral("700123")), QStringLiteral("cGFyYW1z"), false));
    EXPECT_EQ(ClassroomWindow::GetCurrentClassroom(), wnd);
    EXPECT_EQ(fake()->callsNamed("enter_room").size(), 2u);
    EXPECT_EQ(changed.size(), 1);

    // Another course, or the replay of this one, is refused while this class is open.
    EXPECT_FALSE(ClassroomWindow::EnterRoom(course(QStringLiteral("700999")), QString(), false));
    EXPECT_FALSE(ClassroomWindow::EnterRoom(course(QStringLiteral("700123")), QString(), true));
    EXPECT_EQ(ClassroomWindow::GetCurrentClassroom(), wnd);
    EXPECT_EQ(wnd->GetCourseInfo().course_id, QStringLiteral("700123"));
    // Both refusals come before the facade is asked: the count is still the 2 of the accepted
    // entries, and the open class keeps its course.
    EXPECT_EQ(fake()->callsNamed("enter_room").size(), 2u);
}

// A failing enter_room does not undo the window. It latches as closing, leaves the room once and
// shows its box, and it remains the current class until the user confirms.
TEST_F(ClassroomWindowTest, EnterFailureShowsOneBoxWhoseConfirmationClosesTheWindow) {
    fake()->setResult("enter_room", 5);
    QSignalSpy closed(ClassroomWindowNotifier::getInstance(), &ClassroomWindowNotifier::classroomWindowClosed);
    // A QPointer turns null when the window is deleted, so the check after the confirmation can be
    // made without touching freed memory.
    QPointer<ClassroomWindow> wnd = enter();
    ASSERT_TRUE(wnd);
    EXPECT_TRUE(wnd->IsClosingLatched());
    EXPECT_EQ(fake()->callsNamed("leave_room").size(), 1u);
    // In the room until the box is confirmed.
    EXPECT_TRUE(ClassroomWindow::IsInRoom());
    const QList<Lyn::CustomMsgBox*> boxes = wnd->findChildren<Lyn::CustomMsgBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front()->isVisible());
    EXPECT_EQ(boxes.front()->contentLabel()->text(), QStringLiteral("进入会议失败"));
    // Room traffic after the latch changes nothing and raises no second box.
    emit Lyn::ZoneFrameWrapper::GetInstance()->signal_on_error(101);
    QCoreApplication::sendPostedEvents();  // what the handler queued
    EXPECT_EQ(wnd->findChildren<Lyn::CustomMsgBox*>().size(), 1);
    // A closing window is not entered again.
    EXPECT_FALSE(ClassroomWindow::EnterRoom(course(QStringLiteral("700123")), QString(), false));
    EXPECT_EQ(fake()->callsNamed("enter_room").size(), 1u);

    // The click closes the window and thereby posts its deletion; the next line carries the
    // deletion out, so that the pointer reads null.
    boxes.front()->confirmButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wnd);
    EXPECT_FALSE(ClassroomWindow::IsInRoom());
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(ClassroomWindowTest, CloseLeavesTheRoomThenAnnouncesAndTheDestructorForgetsTheClass) {
    ClassroomWindow* wnd = enter();
    ASSERT_TRUE(wnd);
    // Valid limits are set first, so that finding them invalid at the end proves the closing
    // window reset them.
    Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(5000, 6000);
    ASSERT_TRUE(Lyn::BoardGlobalData::getInstance()->isObjectIdBaseLimitValid());
    QStringList order;
    ClassroomWindowNotifier* notifier = ClassroomWindowNotifier::getInstance();
    QObject probe;
    // The notifier hears the close first (it was wired at creation); by then the room is left.
    QObject::connect(notifier, &ClassroomWindowNotifier::classroomWindowClosed, &probe, [&] {
        order << QStringLiteral("closed inRoom=%1 left=%2")
                     .arg(ClassroomWindow::IsInRoom())
                     .arg(fake()->callsNamed("leave_room").size());
    });
    QObject::connect(notifier, &ClassroomWindowNotifier::closeForforceLogout, &probe, [&] { order << "forced"; });
    QObject::connect(wnd, &ClassroomWindow::signal_close, &probe, [&] { order << "signal_close"; });
    closeAndDelete(wnd);
    // The first entry is written with the room flag already down and one leave_room call made, so
    // leaving comes before the announcement. No "forced" entry appears, since this is a plain
    // close.
    EXPECT_EQ(order, QStringList({"closed inRoom=0 left=1", "signal_close"}));
    EXPECT_FALSE(Lyn::BoardGlobalData::getInstance()->isObjectIdBaseLimitValid());
    // The hooks are still installed at this point, as only TearDown resets them. The null is
    // therefore the hook's own answer once the window is gone.
    EXPECT_TRUE(Lyn::HttpUiHooks::currentClassroom() == nullptr);
}

// The roster is this class's: a later class of the same course whose roster requests both fail must not
// list these students, with their online flags, beside its "0/0".
TEST_F(ClassroomWindowTest, TheClassRosterGoesWithTheWindow) {
    ClassroomWindow* wnd = enter();
    ASSERT_TRUE(wnd);
    PCourseUserManager* roster = PCourseUserManager::getInstance();
    // The reply goes straight to the roster's handler, so no request has to run. One member with
    // is_online 1 makes both counts 1, without which the zeros after the close would prove
    // nothing.
    roster->onRequestStudensFinished(
        true, QByteArray(R"({"code":0,"members":[{"uid":20,"identity":6,"name":"bo","is_online":1}]})"));
    ASSERT_EQ(roster->getAllStudents().size(), 1);
    ASSERT_EQ(roster->getOnlineCount(), 1);
    closeAndDelete(wnd);
    EXPECT_TRUE(roster->getAllStudents().isEmpty());
    EXPECT_EQ(roster->getOnlineCount(), 0);
}

TEST_F(ClassroomWindowTest, NotifierTellsCloseForcedLogoutAndClassOverApart) {
    ClassroomWindowNotifier* notifier = ClassroomWindowNotifier::getInstance();
    int changed = 0;
    QObject probe;
    QObject::connect(notifier, &ClassroomWindowNotifier::currentClassroomWindowChanged, &probe,
                     [&changed](const ClassroomWindow*) { ++changed; });
    QSignalSpy closed(notifier, &ClassroomWindowNotifier::classroomWindowClosed);
    QSignalSpy forced(notifier, &ClassroomWindowNotifier::closeForforceLogout);
    QSignalSpy over(notifier, &ClassroomWindowNotifier::classroomCourseOver);

    // A forced-logout close is a close for everyone who tracks the window (the courseware cache waits for
    // it to unblock, the push channel to report "not in class"), then told as a forced logout.
    QStringList order;
    QObject::connect(notifier, &ClassroomWindowNotifier::classroomWindowClosed, &probe, [&] { order << "closed"; });
    QObject::connect(notifier, &ClassroomWindowNotifier::closeForforceLogout, &probe, [&] { order << "forced"; });
    ClassroomWindow* wnd = enter();
    // The window reports the forced logout first and closes second, yet listeners must hear
    // "closed" before "forced", and each of them once.
    emit wnd->signal_forceLogout_close();
    closeAndDelete(wnd);
    EXPECT_EQ(forced.size(), 1);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(order, QStringList({"closed", "forced"}));

    // The next class: class over, then a normal close, which is not a forced one.
    wnd = enter();
    emit wnd->signal_endClass();
    EXPECT_EQ(over.size(), 1);
    closeAndDelete(wnd);
    EXPECT_EQ(closed.size(), 2);
    EXPECT_EQ(forced.size(), 1);
    EXPECT_EQ(order, QStringList({"closed", "forced", "closed"}));
    // One change for each of the two live windows. Closing a window does not raise the signal, or
    // the count would be higher.
    EXPECT_EQ(changed, 2);

    // A replay is not announced, its close is.
    wnd = enter(QStringLiteral("700123"), true);
    ASSERT_TRUE(wnd);
    EXPECT_EQ(wnd->GetClassMode(), Lyn::ClassModeReplay);
    EXPECT_EQ(changed, 2);
    // The two live entries account for both calls; the replay opens its window without asking the
    // facade for a room.
    EXPECT_TRUE(fake()->callsNamed("enter_room").size() == 2u);
    closeAndDelete(wnd);
    EXPECT_EQ(closed.size(), 3);
    EXPECT_EQ(forced.size(), 1);
}

// EnterRoom returns true here too, as enter() expects. The refusal shows in the window, which is
// latched as closing with one box. Nobody confirms the box in this test, so TearDown closes the
// window.
TEST_F(ClassroomWindowTest, ReplayOfAnUnsafeCourseIdIsRefusedWithTheBox) {
    QPointer<ClassroomWindow> wnd = enter(QStringLiteral("../../etc"), true);
    ASSERT_TRUE(wnd);
    EXPECT_TRUE(wnd->IsClosingLatched());
    EXPECT_EQ(wnd->findChildren<Lyn::CustomMsgBox*>().size(), 1);
}

TEST_F(ClassroomWindowTest, FirstSizeKeepsTheCanvas16By9InTheAvailableArea) {
    struct Case {
        QRect available;
        QRect expected;
    };
    // Title bar 26, camera strip 120: the area below them is 16:9, as high as the screen allows on a
    // wide screen, as wide as it allows on a narrow one; centred in the available area.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(148, 10, 1624, 1060)},
        {QRect(0, 0, 1280, 1024), QRect(10, 85, 1260, 854)},
        {QRect(0, 0, 3440, 1440), QRect(588, 10, 2264, 1420)},
        {QRect(100, 30, 1920, 1080), QRect(248, 40, 1624, 1060)},
    };
    // First row: 10 pixels stay free at each edge, so the height is 1080 - 20 = 1060. Less the 146
    // of bar and strip, 914 remain for the canvas, 914 * 16 / 9 rounds down to 1624, and x is
    // (1920 - 1624) / 2 = 148. The second row is bound by width: 1280 - 20 = 1260, 1260 * 9 / 16
    // rounds down to 708, plus 146 gives 854. The last row is the first, moved by the area's
    // origin.
    for (const Case& c : cases) {
        EXPECT_EQ(ClassroomWindow::ComputeInitialGeometry(c.available, 26, 120), c.expected) << c.available.width();
    }
    // The window itself takes that place on its screen.
    ClassroomWindow* wnd = enter();
    // The real bar and strip are measured here instead of assuming 26 and 120. Only the size is
    // compared, because the window system may still move the window.
    const QRect available = wnd->screen()->availableGeometry();
    const QRect expected = ClassroomWindow::ComputeInitialGeometry(available, wnd->getTitleBarSize().height(),
                                                                   wnd->getCameraViewSize().height());
    EXPECT_EQ(wnd->size(), expected.size());
}

TEST_F(ClassroomWindowTest, CompositionAndTheHooksOthersReadIt) {
    ClassroomWindow* wnd = enter();
    ASSERT_TRUE(wnd->titleBar());
    EXPECT_EQ(wnd->objectName(), QStringLiteral("ClassroomWindow"));
    EXPECT_EQ(wnd->mainLayout()->indexOf(wnd->titleBar()), 0);
    EXPECT_EQ(wnd->mainLayout()->indexOf(wnd->cameraView()), 1);
    EXPECT_EQ(wnd->mainLayout()->indexOf(wnd->canvasHost()), 2);
    EXPECT_EQ(wnd->canvasView(), wnd->canvasHost()->GetCanvasView());
    EXPECT_FALSE(wnd->deviceSelection()->isVisible());
    EXPECT_FALSE(wnd->aiTestComboBox());

    EXPECT_EQ(Lyn::HttpUiHooks::currentClassroom(), wnd);
    EXPECT_TRUE(Lyn::HttpUiHooks::isInRoom());
    // The hook answers through its two reference arguments; the room starts at 0, so the 4242 read
    // below can only come from the hook.
    unsigned int room = 0;
    QString id;
    EXPECT_TRUE(Lyn::HttpUiHooks::currentCourse(room, id));
    EXPECT_EQ(room, 4242u);
    EXPECT_EQ(id, QStringLiteral("700123"));
    EXPECT_EQ(Lyn::HttpUiHooks::canvasViewSize(wnd), wnd->getCanvasViewSize());
    EXPECT_EQ(Lyn::HttpUiHooks::titleBarSize(wnd), wnd->titleBar()->size());
    EXPECT_EQ(Lyn::HttpUiHooks::cameraViewSize(wnd), wnd->cameraView()->size());

    // The schedule's edit of the open course reaches the window and the current course.
    Lyn::CourseInfo edited = course(QStringLiteral("700123"));
    edited.course_name = QStringLiteral("Physics II");
    Lyn::HttpUiHooks::classroomUpdateCourseInfo(wnd, edited);
    EXPECT_EQ(wnd->GetCourseInfo().course_name, QStringLiteral("Physics II"));
    EXPECT_EQ(PCourseManager::getInstance()->getCurrentCourse()->getInfo().course_id, QStringLiteral("700123"));

    // The device button opens the pop-up with its arrow under the button.
    emit wnd->titleBar()->signal_devSelectClicked(QPoint(300, 4), QSize(20, 18));
    EXPECT_TRUE(wnd->deviceSelection()->isVisible());
    const QPoint anchor = wnd->mapToGlobal(QPoint(300, 4));
    // The signal's point is in window coordinates. Its y of 4 plus the button's height of 18 and a
    // gap of 7 puts the pop-up 29 below the window's top. It is shifted left by the arrow's inset,
    // so that the arrow and not the corner lines up with x 300.
    EXPECT_EQ(wnd->deviceSelection()->pos(),
              QPoint(anchor.x() - wnd->deviceSelection()->arrowLeftSpacing(), anchor.y() + 18 + 7));

    // The strip away on the canvas: its size reads (-1, -1); back, it sits between title and canvas.
    Lyn::CameraView* strip = wnd->TakeCameraView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->parentWidget(), nullptr);
    EXPECT_EQ(wnd->getCameraViewSize(), QSize(-1, -1));
    wnd->ReturnCameraView(strip);
    EXPECT_EQ(wnd->mainLayout()->indexOf(strip), 1);
    EXPECT_EQ(strip->parentWidget(), wnd->mainLayout()->parentWidget());

    // A shadow dialog over the class window stays above it while it is full screen.
    Lyn::ShadowDlg dialog(wnd->canvasHost());
    dialog.show();
    wnd->EnterFullScreen();
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    wnd->Restore();
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(ClassroomWindowTest, DisplayModesFollowTheTitleBarAndRestoreTheLayout) {
    ClassroomWindow* wnd = enter();
    QSignalSpy entered(wnd, &ClassroomWindow::signal_enterFullScreen);
    QSignalSpy left(wnd, &ClassroomWindow::signal_leaveFullScreen);
    QSignalSpy restored(wnd, &ClassroomWindow::signal_restoreNormalWindow);

    emit wnd->titleBar()->signal_maximizeClicked();
    EXPECT_EQ(wnd->WindowMode(), ClassroomWindow::ModeFullScreen);
    EXPECT_EQ(wnd->titleBar()->state(), Lyn::ClassroomWndTitlebar::FullScreen);
    EXPECT_EQ(entered.size(), 1);
    // Minimise is ignored in full screen.
    emit wnd->titleBar()->signal_minimizeClicked();
    EXPECT_FALSE(wnd->isMinimized());

    // The strip is hidden while in full screen, so the checks after the switch back show that
    // leaving full screen brings it back into view, in its old place in the layout.
    wnd->OnVideoHideClicked(true);
    EXPECT_FALSE(wnd->cameraView()->isVisible());
    emit wnd->titleBar()->signal_maximizeClicked();
    EXPECT_EQ(wnd->WindowMode(), ClassroomWindow::ModeNormal);
    EXPECT_EQ(wnd->titleBar()->state(), Lyn::ClassroomWndTitlebar::Normal);
    // Leaving full screen for the normal window raises two signals: one for the end of full screen
    // and one for the restored window.
    EXPECT_EQ(left.size(), 1);
    EXPECT_EQ(restored.size(), 1);
    EXPECT_EQ(wnd->mainLayout()->indexOf(wnd->titleBar()), 0);
    EXPECT_EQ(wnd->mainLayout()->indexOf(wnd->cameraView()), 1);
    EXPECT_TRUE(wnd->cameraView()->isVisible());

    wnd->Maximize();
    EXPECT_EQ(wnd->WindowMode(), ClassroomWindow::ModeMaximized);
    emit wnd->titleBar()->signal_maximizeClicked();  // nothing while maximised
    EXPECT_EQ(wnd->WindowMode(), ClassroomWindow::ModeMaximized);
    // From maximised the toggle goes to full screen, and from there to normal, not back to
    // maximised.
    wnd->OnFullScreenModeChange();
    EXPECT_EQ(wnd->WindowMode(), ClassroomWindow::ModeFullScreen);
    wnd->OnFullScreenModeChange();
    EXPECT_EQ(wnd->WindowMode(), ClassroomWindow::ModeNormal);
    wnd->Restore();  // already normal: nothing
    // Both totals are 2: full screen was entered from normal and from maximised, and each time it
    // ended in a restore. Restore() on a normal window adds nothing.
    EXPECT_EQ(restored.size(), 2);
    EXPECT_EQ(entered.size(), 2);
}

// This client shares its screen: the canvas borrows the window's strip through the hooks for the sharing
// window, notices go over that window while it is on screen, and closing it puts the strip back in place.
TEST_F(ClassroomWindowTest, SharingLendsTheStripThroughTheHooksAndToastsGoOverTheShareWindow) {
    ClassroomWindow* wnd = enter();
    QPointer<Lyn::CameraView> strip = wnd->cameraView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(Lyn::HttpUiHooks::cameraView(wnd), strip);
    // Anything but a class window lends no strip, and what is not a strip is not taken back.
    QWidget other;
    // The hooks take a plain QWidget, so they have to check the type themselves: a foreign window
    // yields null, and a foreign widget offered as a strip is neither put in the layout nor given
    // a parent.
    EXPECT_EQ(Lyn::HttpUiHooks::cameraView(&other), nullptr);
    EXPECT_EQ(Lyn::HttpUiHooks::takeCameraView(&other), nullptr);
    Lyn::HttpUiHooks::returnCameraView(wnd, &other);
    EXPECT_EQ(wnd->cameraView(), strip);
    EXPECT_EQ(other.parentWidget(), nullptr);

    wnd->showToastWidget(QStringLiteral("over the class"), 3000);
    EXPECT_EQ(visibleChildren<Lyn::ToastWidget>(wnd), 1);

    Lyn::CanvasView* canvas = wnd->canvasView();
    canvas->OnVchStartRecord(1);
    QPointer<Lyn::ScreenShareSelectWnd> share = canvas->screenShareSelectWnd();
    ASSERT_TRUE(share);
    EXPECT_TRUE(wnd->isHidden());
    // Opening the share window hides the class window but does not yet move the strip. The region
    // is set before the start click, and it is that click that lends the strip.
    share->setShareRegion(QRect(0, 0, 640, 360));
    share->OnClickStartShare();
    EXPECT_EQ(share->GetCameraView(), strip);
    EXPECT_EQ(strip->parentWidget(), share.data());
    EXPECT_EQ(wnd->cameraView(), nullptr);
    // While the strip is lent, each way of asking the window agrees that it has none: null from
    // the accessor and the hook, (-1, -1) as the size and no place in the layout.
    EXPECT_EQ(Lyn::HttpUiHooks::cameraView(wnd), nullptr);
    EXPECT_EQ(wnd->getCameraViewSize(), QSize(-1, -1));
    EXPECT_EQ(wnd->mainLayout()->indexOf(strip), -1);

    wnd->showToastWidget(QStringLiteral("over the share"), 3000);
    EXPECT_EQ(visibleChildren<Lyn::ToastWidget>(share), 1);
    // A hidden share window does not take notices.
    share->hide();
    wnd->showToastWidget(QStringLiteral("back over the class"), 3000);
    EXPECT_EQ(visibleChildren<Lyn::ToastWidget>(share), 0);
    // The window holds the first and the third toast; the second went to the share window. The
    // class window is itself hidden at this point, so these are counted by parentage and not by
    // visibility.
    EXPECT_EQ(wnd->findChildren<Lyn::ToastWidget*>().size(), 2);

    share->show();
    share->close();
    // The canvas forgets the share window as soon as it closes, while the object itself goes
    // later, hence the wait below. The strip must change parent before that, or it would be
    // deleted as a child of the share window.
    EXPECT_FALSE(canvas->screenShareSelectWnd());
    EXPECT_FALSE(wnd->isHidden());
    EXPECT_EQ(wnd->cameraView(), strip);
    EXPECT_EQ(Lyn::HttpUiHooks::cameraView(wnd), strip);
    EXPECT_EQ(wnd->mainLayout()->indexOf(strip), 1);
    EXPECT_EQ(strip->parentWidget(), wnd->mainLayout()->parentWidget());
    EXPECT_EQ(strip->direction(), Lyn::CameraView::Horizontal);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return share.isNull(); }, SkyvaneTest::kWaitMs))
        << "the sharing window is deleted";
    EXPECT_FALSE(strip.isNull()) << "the strip outlives it";
}

// A class window that goes while this client shares takes its lent strip with it: nobody else owns it.
TEST_F(ClassroomWindowTest, AWindowClosedWhileSharingTakesItsLentStripWithIt) {
    ClassroomWindow* wnd = enter();
    Lyn::CanvasView* canvas = wnd->canvasView();
    canvas->OnVchStartRecord(1);
    QPointer<Lyn::ScreenShareSelectWnd> share = canvas->screenShareSelectWnd();
    ASSERT_TRUE(share);
    share->setShareRegion(QRect(0, 0, 640, 360));
    share->OnClickStartShare();
    // The window's own accessor returns null while the strip is lent, so the strip is followed
    // through the share window. Both QPointers must be null after a single pass of deferred
    // deletes.
    QPointer<Lyn::CameraView> strip = share->GetCameraView();
    ASSERT_TRUE(strip);
    ASSERT_EQ(wnd->cameraView(), nullptr);
    closeAndDelete(wnd);
    EXPECT_FALSE(ClassroomWindow::GetCurrentClassroom());
    EXPECT_TRUE(share.isNull());
    EXPECT_TRUE(strip.isNull()) << "the strip was left behind without an owner";
}

TEST_F(ClassroomWindowTest, NoticesRotationErrorsAndOneRelaxGame) {
    ClassroomWindow* wnd = enter();
    struct Case {
        int type;
        int toasts;
    };
    // The counts add up over the rows: types 3, 4 and 5 bring one toast each, giving 1, 2 and 3,
    // and type 7 brings none, so the count stays at 3. The test runs no event loop in between, so
    // no timer removes a toast before it is counted.
    const Case cases[] = {{3, 1}, {4, 2}, {5, 3}, {7, 3}};
    for (const Case& c : cases) {
        emit PStageManager::getInstance()->sigRotateErrorHappend(c.type);
        EXPECT_EQ(wnd->findChildren<Lyn::ToastWidget*>().size(), c.toasts) << c.type;
    }
    QStringList texts;
    for (Lyn::ToastWidget* toast : wnd->findChildren<Lyn::ToastWidget*>()) texts << toast->label()->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("已达本会议最大上台成员数，请开启循环上台"))) << texts.join('|').toStdString();
    emit PStageManager::getInstance()->sigReachMaxBigHead();
    EXPECT_EQ(wnd->findChildren<Lyn::ToastWidget*>().size(), 4);

    // The title bar's copy button answers through the signal hub: one "copied" toast, other ids nothing.
    emit PSignalMiddleware::getInstance()->sigPublicSignal(PSignalMiddleware::CourseDetailsCopied, QString());
    emit PSignalMiddleware::getInstance()->sigPublicSignal(7, QString());
    QStringList copied;
    for (Lyn::ToastWidget* toast : wnd->findChildren<Lyn::ToastWidget*>()) copied << toast->label()->text();
    EXPECT_EQ(copied.count(QStringLiteral("复制成功")), 1);
    // Three rotation errors, one notice of the stage limit and one "copied" make 5. Signal id 7
    // added nothing.
    EXPECT_EQ(copied.size(), 5);

    // The second call must not start another game while the first is still there.
    wnd->haveARelax();
    wnd->haveARelax();
    EXPECT_EQ(wnd->findChildren<Lyn::SuperSwineMan*>().size(), 1);
}

TEST_F(ClassroomWindowTest, InvitationCodeShowsOnlyInTheTitleBar) {
    Lyn::CourseInfo info = course(QStringLiteral("700123"));
    info.classmode = 2;
    info.invitationCode = QStringLiteral("MATH01");
    // EnterRoom is called directly because enter() builds its own course and could not carry the
    // invitation code.
    ASSERT_TRUE(ClassroomWindow::EnterRoom(info, QString(), false));
    ClassroomWindow* wnd = ClassroomWindow::GetCurrentClassroom();
    auto* title = wnd->titleBar()->findChild<QLabel*>(QStringLiteral("ClassroomTitleLabel"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Physics 【邀请码：MATH01】"));
    EXPECT_EQ(wnd->windowTitle(), QStringLiteral("Physics"));
}

TEST_F(ClassroomWindowTest, StateReportsDriveTheNetworkIconAndThePoorNetworkBanner) {
    ClassroomWindow* wnd = enter();
    // A report that cannot be parsed changes nothing: the icon stays not shown, and the banner
    // label, which is made on demand, does not exist yet.
    wnd->OnStateInfo(QStringLiteral("not json"));
    EXPECT_EQ(wnd->titleBar()->networkLevel(), Lyn::ClassroomWndTitlebar::NetworkNotShown);
    EXPECT_FALSE(wnd->networkStateLabel());
    struct Case {
        const char* report;
        int level;
        bool banner;
    };
    // The rows sit at the edges of the levels. An rtt of 149 with loss 19 is still good, 299 with
    // 79 is general, and an rtt of 300 is poor even with no loss, so one bad value is enough. The
    // banner goes with the poor level, but an inum of 0 shows it too, although the first row's
    // level is good. The order turns the banner on, off, on and off again.
    const Case cases[] = {
        {R"({"inum":0,"rtt":20,"loss":0})", Lyn::ClassroomWndTitlebar::NetworkGood, true},
        {R"({"inum":9,"rtt":299,"loss":79})", Lyn::ClassroomWndTitlebar::NetworkGeneral, false},
        {R"({"inum":9,"rtt":300,"loss":0})", Lyn::ClassroomWndTitlebar::NetworkPoor, true},
        {R"({"inum":9,"rtt":149,"loss":19})", Lyn::ClassroomWndTitlebar::NetworkGood, false},
    };
    for (const Case& c : cases) {
        wnd->OnStateInfo(QString::fromUtf8(c.report));
        EXPECT_EQ(wnd->titleBar()->networkLevel(), c.level) << c.report;
        // From the first readable report on the label exists; a better report hides it instead of
        // deleting it.
        ASSERT_TRUE(wnd->networkStateLabel()) << c.report;
        EXPECT_EQ(wnd->networkStateLabel()->isVisible(), c.banner) << c.report;
    }
    EXPECT_EQ(wnd->networkStateLabel()->objectName(), QStringLiteral("ClassroomWindowNetworkState"));
    EXPECT_EQ(wnd->networkStateLabel()->size(), QSize(190, 38));
}

TEST_F(ClassroomWindowTest, TheWindowSystemBringsAFullScreenWindowBackToNormal) {
    ClassroomWindow* wnd = enter();
    QSignalSpy restored(wnd, &ClassroomWindow::signal_restoreNormalWindow);
    wnd->EnterFullScreen();
    ASSERT_EQ(wnd->WindowMode(), ClassroomWindow::ModeFullScreen);
    // Changes the state behind the window's back, without Restore() or the title bar, so the
    // window has to notice the change itself and bring its mode and title bar into line.
    wnd->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return wnd->WindowMode() == ClassroomWindow::ModeNormal; }));
    EXPECT_EQ(wnd->WindowMode(), ClassroomWindow::ModeNormal);
    EXPECT_EQ(wnd->titleBar()->state(), Lyn::ClassroomWndTitlebar::Normal);
    // At least one signal is asked for and not exactly one, as the state change may reach the
    // window more than once.
    EXPECT_GE(restored.size(), 1);
}

}  // namespace
