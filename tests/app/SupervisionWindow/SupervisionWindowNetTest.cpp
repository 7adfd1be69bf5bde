// The supervision window end to end on skyvane-localservice with the three demo hosts (two classes of the
// school, one of the training centre): opened from the schedule page's button, its wall of live thumbnails,
// the filters, the organisation change, entering a class, a host leaving, the failures that close it, closing
// and logging out, and who gets the entrance at all. Offscreen; the screen the window
// is sized for is given (1440 x 875).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "Base/Locale.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "Common/Log/RuvLog.h"
#include "Base/ui/CustomMsgBox.h"
#include "Common/ui/CustomEditBox.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/PColumnModel.h"
#include "Common/ui/PColumnView.h"
#include "Common/ui/SkinStyleSheet.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Course/FetchCourseInfoResponse.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Global/HttpUiHooks.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginHttpHelper.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Nav/NavWidget.h"
#include "MainWindow/Schedule/ScheduleViewV2.h"
#include "PLogin/PLoginDialog.h"
#include "PLogin/PLoginManager.h"
#include "RepliesDelivered.h"
#include "SupervisionLocalServiceEnvironment.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "SupervisionWindow/PSelectDepartmentWidget.h"
#include "SupervisionWindow/PSupervisionFilterToolbar.h"
#include "SupervisionWindow/Peeker/SupervisionPeekerService.h"
#include "SupervisionWindow/SupervisionListDelegate.h"
#include "SupervisionWindow/SupervisionListModel.h"
#include "SupervisionWindow/SupervisionListView.h"
#include "SupervisionWindow/SupervisionPageSelector.h"
#include "SupervisionWindow/SupervisionScalingSupport.h"
#include "SupervisionWindow/SupervisionWindow.h"
#include "SupervisionWindow/SupervisionWindowHooks.h"
#include "TestWait.h"
#include "WebSocket/GlobalWebSocketManager.h"

using namespace Lyn;
using SkyvaneSupervisionTest::hostReady;
using SkyvaneSupervisionTest::kStartMs;
using SkyvaneSupervisionTest::LocalServiceEnvironment;
using SkyvaneSupervisionTest::looksLikeCamera;
using SkyvaneTest::waitUntil;

namespace {

[[maybe_unused]] ::testing::Environment* const g_registered =
    ::testing::AddGlobalTestEnvironment(LocalServiceEnvironment::instance());

const QRect kScreen(0, 0, 1440, 875);

// Deleted windows go through the deferred deletion, which plain event processing leaves alone.
template <typename T>
bool waitGone(const QPointer<T>& widget, int timeoutMs) {
    return waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widget.isNull();
    }, timeoutMs);
}

bool signIn(const QString& phone) {
    LoginHttpHelper login;
    QSignalSpy signedIn(&login, &LoginHttpHelper::signal_loginResponse);
    login.Login(LoginData::populate(phone, QStringLiteral("skyvane123"), false));
    return waitUntil([&] { return signedIn.count() == 1; }, kStartMs) &&
           PLoginManager::getInstance()->getInfo().phoneno == phone;
}

QStringList shownCourses(SupervisionWindow* window) {
    // The cells of the shown page that hold a course, sorted (the hosts start in any order).
    QStringList ids;
    const SupervisionListModel* model = window->listView()->listModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString id = model->index(row, 0).data(SupervisionListModel::CourseIdRole).toString();
        if (!id.isEmpty()) ids << id;
    }
    ids.sort();
    return ids;
}

// The supervision requests the service printed after offset, in the order they arrived, as
// "<endpoint> <biz_type or ->" of the demo monitor (10001).
QStringList monitorRequests(int offset) {
    QStringList out;
    const QByteArray log = LocalServiceEnvironment::instance()->output().mid(offset);
    for (const QByteArray& line : log.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 6 && f[0] == "supervision" && f[2] == "biz" && f[4] == "uid" && f[5] == "10001") {
            out << QString::fromLatin1(f[1] + ' ' + f[3]);
        }
    }
    return out;
}

QList<PLoginDialog*> loginDialogs() {
    QList<PLoginDialog*> out;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<PLoginDialog*>(widget)) out << dialog;
    }
    return out;
}

// The demo host of the training centre's class (900014), which the wall test lets leave.
QProcess* g_trainingHost = nullptr;

QString outputDir() {
    const QString dir = QStringLiteral(SUPERVISION_DISPLAY_DIR);
    QDir().mkpath(dir);
    return dir;
}

// On a real display (an X server of 1440 x 875) the whole screen as the user sees it; offscreen nothing.
void saveScreen(const QString& name) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    QTest::qWait(300);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(screen.save(outputDir() + QLatin1Char('/') + name)) << name.toStdString() << " " << screen.width();
}

// Posts body to path of the running service through the program's HTTP engine; the answer's JSON.
QJsonObject postToService(const QString& path, const QJsonObject& body) {
    const QByteArray out = LocalServiceEnvironment::instance()->output();
    const int at = out.indexOf("listening ");
    const int end = out.indexOf('\n', at);
    EXPECT_GE(at, 0);
    HttpRequest request;
    request.setUrl(QString::fromUtf8(out.mid(at + 10, end - at - 10).trimmed()) + path);
    request.setJsonRequestHeader();
    request.setData(QJsonDocument(body).toJson(QJsonDocument::Compact));
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
    QSignalSpy finished(reply, &HttpReply::finished);
    EXPECT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    const QJsonObject answer = QJsonDocument::fromJson(reply->resp()).object();
    reply->deleteLater();
    return answer;
}

// Chooses the department id in the filter band's pop-up, as a click on its entry does.
void chooseDepartment(PSupervisionFilterToolbar* bar, int id) {
    PSelectDepartmentWidget* picker = bar->departmentPicker();
    ASSERT_TRUE(picker && picker->model());
    const QAbstractItemModel* model = picker->model();
    QModelIndex found;
    QList<QModelIndex> pending{model->index(0, 0)};
    while (!pending.isEmpty() && !found.isValid()) {
        const QModelIndex at = pending.takeFirst();
        if (at.data(PColumnModel::IdRole).toInt() == id) found = at;
        for (int r = 0; r < model->rowCount(at); ++r) pending << model->index(r, 0, at);
    }
    ASSERT_TRUE(found.isValid()) << id;
    picker->columnView()->doUpdateIndex(found);
    emit picker->columnView()->clicked(found);
}

QStringList toastTexts(QWidget* over) {
    QStringList out;
    for (ToastWidget* toast : over->findChildren<ToastWidget*>()) out << toast->label()->text();
    return out;
}

// What a click at pos of the window (window coordinates) reaches: the topmost child there.
QWidget* widgetAt(QWidget* window, QPoint pos) {
    QWidget* hit = window->childAt(pos);
    return hit ? hit : window;
}

// A classroom window stand-in: the course it shows, hosted by hostUid.
struct FakeClassroom {
    QWidget window;
    CourseInfo info;
    void install() {
        HttpUiHooks::classroomGetCurrentClassroom = [this] { return &window; };
        HttpUiHooks::classroomGetCourseInfo = [this](QWidget*, CourseInfo& out) { out = info; };
    }
};

class SupervisionWindowNetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LocalServiceEnvironment* env = LocalServiceEnvironment::instance();
        QProcess* host1 = env->startHost(QStringLiteral("13800000011"), QStringLiteral("900011"));
        QProcess* host2 = env->startHost(QStringLiteral("13800000012"), QStringLiteral("900012"));
        g_trainingHost = env->startHost(QStringLiteral("13800000014"), QStringLiteral("900014"));
        QByteArray seen1, seen2, seen3;
        ASSERT_TRUE(waitUntil([&] {
            return hostReady(host1, seen1) && hostReady(host2, seen2) && hostReady(g_trainingHost, seen3);
        }, kStartMs)) << seen1.toStdString() << seen2.toStdString() << seen3.toStdString();
        ASSERT_TRUE(waitUntil([&] { return env->output().count("class started") == 3; }, kStartMs));
        GlobalNetworkManager::GetInstance()->startThread();
        SkinStyleSheet::apply(*qApp);
        Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        if (qEnvironmentVariableIsSet("SUPERVISION_TEST_LOG")) {
            Ruv::setLogHandler([](int, const char* line) { fprintf(stderr, "%s\n", line); });
        }
    }
    static void TearDownTestSuite() {
        GlobalWebSocketManager::getInstance()->destroy();
        GlobalNetworkManager::GetInstance()->exitThread();
    }
    void SetUp() override {
        SupervisionScalingSupport::setAvailableGeometryProvider([] { return kScreen; });
        SupervisionScalingSupport::reset();
    }
    void TearDown() override {
        const QPointer<SupervisionWindow> open = SupervisionWindow::currentSupervisionWindow();
        SupervisionWindow::closeSupervisionWindow();
        EXPECT_TRUE(waitGone(open, SkyvaneTest::kWaitMs));
        HttpUiHooks::reset();
        SupervisionWindowHooks::reset();
        SupervisionScalingSupport::setAvailableGeometryProvider({});
    }
};

}  // namespace

TEST_F(SupervisionWindowNetTest, WallFiltersOrganisationsAndEnteringAClass) {
    ASSERT_TRUE(signIn(QStringLiteral("13800000001")));
    ASSERT_TRUE(GlobalWebSocketManager::getInstance()->create());
    QStringList entered;
    QStringList connParams;
    HttpUiHooks::classroomEnterRoom = [&](const CourseInfo& info, const QString& connParam, bool) {
        entered << info.course_id;
        connParams << connParam;
        return true;
    };
    std::function<void()> classroomChanged;
    SupervisionWindowHooks::connectCurrentClassroomWindowChanged = [&](QObject*, std::function<void()> slot) {
        classroomChanged = std::move(slot);
    };

    // The schedule page of a monitor carries the button; it opens the one window.
    const int requestsFrom = LocalServiceEnvironment::instance()->output().size();
    ScheduleViewV2 schedule(ScheduleViewV2::FutureView);
    ASSERT_NE(schedule.supervisionButton(), nullptr);
    EXPECT_EQ(schedule.supervisionButton()->size(), QSize(34, 34));
    EXPECT_EQ(schedule.supervisionButton()->objectName(), QStringLiteral("ScheduleView_supervision"));
    QTest::mouseClick(schedule.supervisionButton(), Qt::LeftButton);
    QPointer<SupervisionWindow> window = SupervisionWindow::currentSupervisionWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());

    // Sized and centred for the screen; the wait mask until the first page.
    EXPECT_EQ(window->contentFrame()->size(), QSize(1349, 856));
    EXPECT_EQ(window->pos(), SupervisionScalingSupport::centerToScreen());
    EXPECT_EQ(window->filterToolbar()->pos(), QPoint(16, 48));
    EXPECT_EQ(window->pageSelector()->pos(), QPoint(window->width() - 148, 48));
    if (window->isInitialLoading()) {
        ASSERT_NE(window->waitMask(), nullptr);
        EXPECT_TRUE(window->waitMask()->isVisible());
        EXPECT_FALSE(window->pageSelector()->isVisible());
        window->grab().save(outputDir() + QStringLiteral("/supervision-wait-mask.png"));
    }

    // The current organisation's (示范学校) configuration and running classes: both school hosts, live.
    SupervisionListDelegate* cells = window->listView()->listDelegate();
    const auto bothLive = [&] {
        return looksLikeCamera(cells->userImage(10011, 800011)) && looksLikeCamera(cells->userImage(10012, 800012));
    };
    ASSERT_TRUE(waitUntil(bothLive, kStartMs))
        << "courses " << window->courseManager()->allData().size() << " connected "
        << window->peekerService()->isConnected() << " initial " << window->isInitialLoading();
    EXPECT_FALSE(window->isInitialLoading());
    EXPECT_FALSE(window->waitMask()->isVisible());
    EXPECT_TRUE(window->pageSelector()->isVisible());
    EXPECT_EQ(window->courseManager()->allData().size(), 2);
    EXPECT_EQ(shownCourses(window), QStringList({"900011", "900012"}));
    // The service saw the configuration and the address asked for before the running classes.
    const QStringList opening = monitorRequests(requestsFrom);
    ASSERT_TRUE(opening.contains("org_conf -1") && opening.contains("addr -") && opening.contains("rtclass -1"))
        << opening.join(", ").toStdString();
    EXPECT_LT(opening.indexOf("org_conf -1"), opening.indexOf("rtclass -1")) << opening.join(", ").toStdString();
    EXPECT_LT(opening.indexOf("addr -"), opening.indexOf("rtclass -1")) << opening.join(", ").toStdString();
    PSupervisionFilterToolbar* bar = window->filterToolbar();
    ASSERT_TRUE(waitUntil([&] { return bar->subjectBox()->count() == 4; }, kStartMs));
    EXPECT_EQ(bar->orgBox()->count(), 2);
    EXPECT_EQ(bar->orgBox()->currentData().toInt(), 1001);
    // The school's tree is offered from its root, which stands for the whole school: no department chosen.
    EXPECT_EQ(bar->deptBox()->currentText(), QStringLiteral("示范学校"));
    EXPECT_TRUE(bar->getData().dept_id_list.isEmpty());
    window->grab().save(outputDir() + QStringLiteral("/supervision-wall.png"));
    saveScreen(QStringLiteral("supervision-screen-wall.png"));

    // A second show only raises the same window.
    SupervisionWindow::showSupervisionWindow();
    EXPECT_EQ(SupervisionWindow::currentSupervisionWindow(), window.data());

    // A phone substring narrows the grid; one that matches nobody here (the training centre's host) gives
    // the empty state.
    QTest::keyClicks(bar->searchBox()->lineEdit(), QStringLiteral("0011"));
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window) == QStringList({"900011"}); }));
    QTest::mouseClick(bar->searchBox()->clearButton(), Qt::LeftButton);
    QTest::keyClicks(bar->searchBox()->lineEdit(), QStringLiteral("0012"));
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window) == QStringList({"900012"}); }));
    QTest::mouseClick(bar->searchBox()->clearButton(), Qt::LeftButton);
    QTest::keyClicks(bar->searchBox()->lineEdit(), QStringLiteral("0014"));
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window).isEmpty(); }));
    ASSERT_NE(window->emptyStateWidget(), nullptr);
    EXPECT_TRUE(window->emptyStateWidget()->isVisible());
    EXPECT_FALSE(window->pageSelector()->isVisible());
    EXPECT_EQ(window->emptyStateWidget()->pos(), window->listView()->mapTo(window, QPoint(5, 0)));
    window->grab().save(outputDir() + QStringLiteral("/supervision-empty.png"));
    QTest::mouseClick(bar->searchBox()->clearButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window) == QStringList({"900011", "900012"}); }));
    EXPECT_FALSE(window->emptyStateWidget()->isVisible());
    EXPECT_TRUE(window->pageSelector()->isVisible());

    // A department of the pop-up: 900011 is in 104 and 900012 in 105, both under 102; nothing runs under 103.
    QTest::mouseClick(bar->deptBox(), Qt::LeftButton);
    PSelectDepartmentWidget* picker = bar->departmentPicker();
    ASSERT_TRUE(picker->isVisible());
    chooseDepartment(bar, 104);
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window) == QStringList({"900011"}); }));
    chooseDepartment(bar, 102);
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window) == QStringList({"900011", "900012"}); }));
    EXPECT_EQ(bar->deptBox()->currentText(), QStringLiteral("初中部"));
    window->grab().save(outputDir() + QStringLiteral("/supervision-department-window.png"));
    QTest::qWait(300);
    picker->grab().save(outputDir() + QStringLiteral("/supervision-department-popup.png"));
    saveScreen(QStringLiteral("supervision-screen-department.png"));
    chooseDepartment(bar, 103);
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window).isEmpty(); }));
    EXPECT_TRUE(window->emptyStateWidget()->isVisible());
    chooseDepartment(bar, 101);
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window) == QStringList({"900011", "900012"}); }));
    picker->close();

    // The other organisation: its configuration and its running class, asked for with its "biz_type".
    const int orgRequestsFrom = LocalServiceEnvironment::instance()->output().size();
    bar->orgBox()->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] {
        return shownCourses(window) == QStringList({"900014"}) &&
               bar->deptBox()->currentText() == QStringLiteral("培训中心");
    }, kStartMs));
    EXPECT_EQ(window->courseManager()->orgId(), 1002);
    EXPECT_EQ(bar->orgBox()->count(), 2);
    const QStringList orgRequests = monitorRequests(orgRequestsFrom);
    EXPECT_TRUE(orgRequests.contains("org_conf 1002")) << orgRequests.join(", ").toStdString();
    EXPECT_TRUE(orgRequests.contains("rtclass 1002")) << orgRequests.join(", ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return looksLikeCamera(cells->userImage(10014, 800014)); }, kStartMs));
    window->grab().save(outputDir() + QStringLiteral("/supervision-wall-training.png"));

    // Entering a class from its thumbnail: the mask stays until the classroom window is there.
    SupervisionListView* view = window->listView();
    const QModelIndex cell = view->listModel()->indexForUid(10014);
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
    ASSERT_TRUE(window->waitMask()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return entered.size() == 1; }, kStartMs));
    EXPECT_EQ(entered.at(0), QStringLiteral("900014"));
    EXPECT_FALSE(connParams.at(0).isEmpty());
    EXPECT_TRUE(window->waitMask()->isVisible());
    ASSERT_TRUE(classroomChanged);
    classroomChanged();
    EXPECT_FALSE(window->waitMask()->isVisible());

    // The host of the open class may not leave it for the window's classes.
    FakeClassroom own;
    own.info.course_id = QStringLiteral("900099");
    own.info.host_uid = PLoginManager::getInstance()->getInfo().uid;
    own.install();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
    EXPECT_FALSE(window->waitMask()->isVisible());
    EXPECT_FALSE(window->findChildren<ToastWidget*>().isEmpty());
    // A launch would have asked the service first: every request has had its answer.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(entered.size(), 1);
    HttpUiHooks::classroomGetCurrentClassroom = nullptr;

    // The training centre's host leaves: its class ends and its cell empties.
    LocalServiceEnvironment::stop(*g_trainingHost);
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window).isEmpty(); }, kStartMs))
        << LocalServiceEnvironment::instance()->output().toStdString();
    EXPECT_FALSE(view->listModel()->indexForUid(10014).isValid());
    EXPECT_TRUE(window->courseManager()->allData().isEmpty());
    EXPECT_TRUE(window->emptyStateWidget()->isVisible());

    // Back to the school, whose two thumbnails keep coming (each a new picture a second).
    bar->orgBox()->setCurrentIndex(0);
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window) == QStringList({"900011", "900012"}); }, kStartMs));
    ASSERT_TRUE(waitUntil(bothLive, kStartMs));
    const qint64 before = cells->userImage(10011, 800011).cacheKey();
    ASSERT_TRUE(waitUntil([&] { return cells->userImage(10011, 800011).cacheKey() != before; }, kStartMs));
    ASSERT_TRUE(window->peekerService()->isConnected());

    // Closing while the thumbnails flow: the peek client goes first (no picture reaches the window after
    // the close), the window with it.
    SupervisionWindow::closeSupervisionWindow();
    EXPECT_FALSE(SupervisionWindow::supervisionWindowExist());
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->peekerService()->isConnected());
    const qint64 atClose = cells->userImage(10011, 800011).cacheKey();
    // The close ended the peek session (its threads with it): what they posted before is delivered now,
    // by plain event processing (the deferred deletion waits), and nothing comes after.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window);
    EXPECT_EQ(cells->userImage(10011, 800011).cacheKey(), atClose);
    ASSERT_TRUE(waitGone(window, SkyvaneTest::kWaitMs));
    SupervisionWindow::closeSupervisionWindow();
}

TEST_F(SupervisionWindowNetTest, EntranceFollowsTheMonitorRightAndTheOpenClass) {
    // A student without the right: no button on the upcoming page, none on the past page either.
    ASSERT_TRUE(signIn(QStringLiteral("13800000002")));
    EXPECT_EQ(ScheduleViewV2(ScheduleViewV2::FutureView).supervisionButton(), nullptr);
    ASSERT_TRUE(signIn(QStringLiteral("13800000001")));
    EXPECT_EQ(ScheduleViewV2(ScheduleViewV2::HistoryView).supervisionButton(), nullptr);

    ScheduleViewV2 schedule(ScheduleViewV2::FutureView);
    ASSERT_NE(schedule.supervisionButton(), nullptr);
    FakeClassroom classroom;
    classroom.info.course_id = QStringLiteral("900011");
    classroom.info.host_uid = PLoginManager::getInstance()->getInfo().uid;
    classroom.install();
    schedule.onSupervisionBtnClicked();
    EXPECT_FALSE(SupervisionWindow::supervisionWindowExist());
    const QList<ToastWidget*> toasts = schedule.findChildren<ToastWidget*>();
    ASSERT_FALSE(toasts.isEmpty());

    // Only attending the open class: the window opens.
    classroom.info.host_uid = 10011;
    schedule.onSupervisionBtnClicked();
    EXPECT_TRUE(SupervisionWindow::supervisionWindowExist());
}

TEST_F(SupervisionWindowNetTest, RefusedAddressShowsTheNetErrorAndConfirmingCloses) {
    // The service refuses the address to a user without the monitor right.
    ASSERT_TRUE(signIn(QStringLiteral("13800000002")));
    SupervisionWindow::showSupervisionWindow();
    QPointer<SupervisionWindow> window = SupervisionWindow::currentSupervisionWindow();
    ASSERT_TRUE(window);
    CustomMsgBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const QList<CustomMsgBox*> boxes = window->findChildren<CustomMsgBox*>();
        box = boxes.isEmpty() ? nullptr : boxes.first();
        return box && box->isVisible();
    }, kStartMs));
    EXPECT_EQ(window->findChildren<CustomMsgBox*>().size(), 1);
    QTest::mouseClick(box->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitGone(window, SkyvaneTest::kWaitMs));
    EXPECT_FALSE(SupervisionWindow::supervisionWindowExist());
}

TEST_F(SupervisionWindowNetTest, ClosingTheMainWindowOrLoggingOutClosesIt) {
    struct Case {
        const char* name;
        std::function<void(MainWindow*)> leave;
        bool loginShown;
    };
    const Case cases[] = {
        {"close", [](MainWindow* w) { w->close(); }, false},
        {"logout", [](MainWindow* w) { emit w->navWidget()->menuLogoutBtnClicked(); }, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(signIn(QStringLiteral("13800000001"))) << c.name;
        // As the program wires it at start-up.
        MainWindowUiHooks::closeSupervisionWindow = &SupervisionWindow::closeSupervisionWindow;
        QPointer<MainWindow> main = new MainWindow(nullptr);
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        SupervisionWindow::showSupervisionWindow();
        QPointer<SupervisionWindow> window = SupervisionWindow::currentSupervisionWindow();
        ASSERT_TRUE(window) << c.name;
        c.leave(main);
        EXPECT_FALSE(SupervisionWindow::supervisionWindowExist()) << c.name;
        EXPECT_TRUE(waitGone(window, SkyvaneTest::kWaitMs)) << c.name;
        EXPECT_TRUE(waitGone(main, SkyvaneTest::kWaitMs)) << c.name;
        EXPECT_EQ(loginDialogs().size(), c.loginShown ? 1 : 0) << c.name;
        for (PLoginDialog* dialog : loginDialogs()) delete dialog;
        MainWindowUiHooks::reset();
        // The main window's own requests (its time calibration) are answered before the next case and before
        // the program ends, whose network thread would otherwise stop with them in flight.
        ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered()) << c.name;
    }
}

TEST_F(SupervisionWindowNetTest, AFailedConfigurationOfTheNextOrganisationLeavesNoOldDepartmentFilter) {
    ASSERT_TRUE(signIn(QStringLiteral("13800000001")));
    SupervisionWindow::showSupervisionWindow();
    QPointer<SupervisionWindow> window = SupervisionWindow::currentSupervisionWindow();
    ASSERT_TRUE(window);
    PSupervisionFilterToolbar* bar = window->filterToolbar();
    ASSERT_TRUE(waitUntil(
        [&] {
            return shownCourses(window) == QStringList({"900011", "900012"}) && bar->orgBox()->count() == 2;
        },
        kStartMs));
    // The school's tree is offered, but no department is chosen: nothing filters yet.
    EXPECT_EQ(bar->deptBox()->currentText(), QStringLiteral("示范学校"));
    EXPECT_FALSE(window->courseManager()->isFilterInForce());

    // The training centre, and one of its departments.
    bar->orgBox()->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return bar->deptBox()->currentText() == QStringLiteral("培训中心"); }, kStartMs));
    chooseDepartment(bar, 202);
    ASSERT_TRUE(window->courseManager()->isFilterInForce());
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());

    // Back to the school, whose configuration fails this time: the centre's departments filter nothing
    // there, the school's two classes show, and the band no longer offers the centre's tree.
    EXPECT_EQ(postToService(QStringLiteral("/local/supervision"), {{"op", "org_conf_fault"}, {"count", 1}})
                  .value(QStringLiteral("code"))
                  .toInt(-1),
              0);
    bar->orgBox()->setCurrentIndex(0);
    ASSERT_TRUE(
        waitUntil([&] { return toastTexts(window).contains(Locale::Text("IDS_FETCH_SUBJECT_NET_ERROR")); }, kStartMs));
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window) == QStringList({"900011", "900012"}); }, kStartMs));
    EXPECT_FALSE(window->courseManager()->isFilterInForce());
    EXPECT_EQ(bar->getData(), SupervisionFilteredData::Data());
    EXPECT_FALSE(bar->deptBox()->isVisible());
    ASSERT_NE(bar->departmentPicker(), nullptr);
    EXPECT_EQ(bar->departmentPicker()->model(), nullptr);
    EXPECT_EQ(bar->subjectBox()->count(), 1);
    EXPECT_FALSE(window->emptyStateWidget() && window->emptyStateWidget()->isVisible());
}

TEST_F(SupervisionWindowNetTest, EveryLaunchThatEndsWithoutAClassTakesTheWaitDownAndTheCloseButtonStaysUsable) {
    ASSERT_TRUE(signIn(QStringLiteral("13800000001")));
    // The room connect answers, but the class window refuses to open (another one is still closing).
    QStringList entered;
    HttpUiHooks::classroomEnterRoom = [&](const CourseInfo& info, const QString&, bool) {
        entered << info.course_id;
        return false;
    };
    SupervisionWindow::showSupervisionWindow();
    QPointer<SupervisionWindow> window = SupervisionWindow::currentSupervisionWindow();
    ASSERT_TRUE(window);
    auto* close = window->findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac"));
    ASSERT_NE(close, nullptr);
    // The title buttons show while the pointer is over their corner (the window's hover rule, run at once);
    // a click there reaches the close button, not the wait mask, whether the first page is loading or a
    // class is being entered.
    const auto closeReachable = [&] {
        QCursor::setPos(window->mapToGlobal(close->geometry().center()));
        window->UpdateTitleButtonsForPointer();
        return close->isVisible() && widgetAt(window, close->geometry().center()) == close;
    };
    if (window->isInitialLoading()) {
        ASSERT_TRUE(window->waitMask()->isVisible());
        EXPECT_TRUE(closeReachable());
    }
    ASSERT_TRUE(waitUntil([&] { return shownCourses(window) == QStringList({"900011", "900012"}); }, kStartMs));
    ASSERT_FALSE(window->waitMask()->isVisible());
    SupervisionListView* view = window->listView();

    // The class window refuses: the wait ends as the launch does, and a toast says why.
    const QString refused = Locale::Text("IDS_ENTER_ROOM_REFUSED");
    ASSERT_FALSE(toastTexts(window).contains(refused));
    emit view->courseSelected(QStringLiteral("900011"));
    ASSERT_TRUE(window->waitMask()->isVisible());
    EXPECT_TRUE(closeReachable());
    ASSERT_TRUE(waitUntil([&] { return entered.size() == 1; }, kStartMs));
    EXPECT_FALSE(window->waitMask()->isVisible());
    EXPECT_TRUE(toastTexts(window).contains(refused));
    EXPECT_EQ(refused, QStringLiteral("未能打开会议窗口，请稍后重试"));

    // The course's class window came up while its record was on its way: it is brought to the front, and
    // the wait ends.
    FakeClassroom open;
    open.info.course_id = QStringLiteral("900012");
    open.info.host_uid = 10012;
    emit view->courseSelected(QStringLiteral("900012"));
    ASSERT_TRUE(window->waitMask()->isVisible());
    open.install();
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(open.window.isVisible());
    EXPECT_FALSE(window->waitMask()->isVisible());
    EXPECT_EQ(entered.size(), 1);
    HttpUiHooks::classroomGetCurrentClassroom = nullptr;
    HttpUiHooks::classroomGetCourseInfo = nullptr;

    // A course-info answer without a record: the wait ends there.
    auto* courseClient = window->launcher()->findChild<CourseHttpHelper*>();
    ASSERT_NE(courseClient, nullptr);
    emit view->courseSelected(QStringLiteral("900011"));
    ASSERT_TRUE(window->waitMask()->isVisible());
    emit courseClient->fetchCourseInfoReply(QSharedPointer<FetchCourseInfoResponse>());
    EXPECT_FALSE(window->waitMask()->isVisible());
    // The real answer that follows goes on to the (refused) entry; the wait stays down.
    ASSERT_TRUE(waitUntil([&] { return entered.size() == 2; }, kStartMs));
    EXPECT_FALSE(window->waitMask()->isVisible());
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());

    // While a class is being entered, the close button closes the window.
    emit view->courseSelected(QStringLiteral("900011"));
    ASSERT_TRUE(window->waitMask()->isVisible());
    ASSERT_TRUE(closeReachable());
    QWidget* hit = widgetAt(window, close->geometry().center());
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(window, close->geometry().center()));
    EXPECT_TRUE(waitGone(window, SkyvaneTest::kWaitMs));
    EXPECT_FALSE(SupervisionWindow::supervisionWindowExist());
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
}
