// The gadget manager and its message handler with the real windows (offscreen) against the class-tool
// module of the loopback service and the recording facade: nothing opens before the state at join and
// it applies once per reset, the state restores the windows, the teacher's clicks go to the service
// first and then to the room, refusals and failed sends toast, received commands drive the windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "AccountTestSupport.h"
#include "ClassToolService.h"
#include "ClassroomWindow/Canvas/Gadgets/DiceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsMessageHandler.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsRandom.h"
#include "ClassroomWindow/Canvas/Gadgets/RaceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"
#include "Common/ClassroomQmlTypes.h"
#include "Common/SyncTypeConvert/BaseCmd.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ToastWidget.h"
#include "CourseService.h"
#include "FakeZoneFrame.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Gadget/GadgetHttpHelper.h"
#include "Http/Gadget/GadgetsInitialState.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpUiHooks.h"
#include "../PostedEvents.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneServers::ClassToolService;
using SkyvaneServers::CourseService;
using SkyvaneTest::waitUntil;

namespace {

const QString kLecture = QString::fromLatin1(CourseService::kDemoLectureId);
const QString kTeacher = QStringLiteral("13800000001");
const QString kStudent = QStringLiteral("13800000002");
constexpr uint32_t kTeacherUid = 10001;
constexpr uint32_t kStudentUid = 10002;
constexpr uint32_t kOtherStudentUid = 10003;

GadgetsManager* manager() { return GadgetsManager::getInstance(); }

// Reads a property from the root item, or from the child with the given object name. A missing
// view, root or child gives an invalid QVariant instead of a crash, and that reads as 0, false or
// an empty string.
QVariant qml(GadgetsView* view, const char* object, const char* property) {
    QQuickItem* root = view ? view->rootObject() : nullptr;
    if (!root) return QVariant();
    QObject* target = qstrcmp(object, "root") == 0 ? root : root->findChild<QObject*>(QString::fromLatin1(object));
    return target ? target->property(property) : QVariant();
}

// Only the file name of the loaded stage is compared, so the checks do not depend on where the QML
// files are stored.
QString raceStage(GadgetsView* race) { return qml(race, "stage", "source").toUrl().fileName(); }

// Here -1 stands for a gadget that is not open. Zero would not do: a sifter_result of 0 opens the
// dice and a counter_remain of 0 opens a finished timer.
GadgetsInitialState nothingOpen() {
    GadgetsInitialState state;
    state.sifter_result = -1;
    state.preempt_remain = -1;
    state.counter_remain = -1;
    return state;
}

Parlo::UserInfo member(uint32_t uid, uint32_t identity, const char* nick) {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = identity;
    info.nick_name = nick;
    return info;
}

// Calls back with every widget of kind W that shows anywhere in the program, as it shows.
template <typename W>
class ShowWatch : public QObject {
public:
    // A filter on the application object sees the events of every object in the GUI thread, so
    // widgets created later are caught without registering them.
    explicit ShowWatch(std::function<void(W*)> shown) : m_shown(std::move(shown)) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* widget = qobject_cast<W*>(watched)) m_shown(widget);
        }
        // The event is passed on, so watching does not change how the widget shows.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(W*)> m_shown;
};

class GadgetsManagerTest : public SkyvaneNetTest::AccountNetTest {
protected:
    static void SetUpTestSuite() {
        AccountNetTest::SetUpTestSuite();
        static bool registered = false;
        // The suite setup can run more than once in a process, for instance when the tests are
        // repeated. The static flag keeps the QML types from being registered twice.
        if (!registered) registerClassroomQmlTypes();
        registered = true;
    }

    void SetUp() override {
        // The base comes first because the accounts and the service used below belong to it. The
        // course module follows, since the class-tool module holds on to both.
        AccountNetTest::SetUp();
        courses = std::make_unique<CourseService>(*accounts);
        courses->install(service());
        tools = std::make_unique<ClassToolService>(*accounts, *courses);
        tools->install(service());

        SkyvaneTest::FakeZoneFrame::resetFactory();
        ASSERT_TRUE(ZoneFrameWrapper::GetInstance()->Init(QStringLiteral("/tmp")));
        fake = SkyvaneTest::FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        fake->setRemoteUsers({{kStudentUid, member(kStudentUid, 6, "Xiao Ming")},
                              {kOtherStudentUid, member(kOtherStudentUid, 6, "Xiao Hong")}});

        canvas = std::make_unique<QWidget>();
        canvas->resize(800, 480);
        // Qt sends a Show event to a child only when its parent is visible, so the canvas has to
        // be shown for the toast watch below to notice anything.
        canvas->show();
        // Counts a toast only if it lies inside the canvas, carries the network error text and has
        // the expected display time. All three are read during the Show event, so they must be set
        // before the toast is shown.
        toastWatch = std::make_unique<ShowWatch<ToastWidget>>([this](ToastWidget* t) {
            if (canvas->isAncestorOf(t) && t->label() && t->label()->text() == SkyvaneNetTest::localeText("IDS_NET_ERROR") &&
                t->displayTimer()->interval() == GadgetsMessageHandler::kToastMs) {
                ++netErrorToasts;
            }
        });
        // The hooks present the canvas as the current classroom and kLecture as its course, which
        // is where the course_id in the request bodies comes from.
        HttpUiHooks::classroomGetCurrentClassroom = [this] { return canvas.get(); };
        HttpUiHooks::classroomGetCourseInfo = [](QWidget*, CourseInfo& info) { info.course_id = kLecture; };

        // The manager is a singleton and may carry state from an earlier test. The reset also
        // drops the container, so the container is set after it.
        manager()->reset();
        manager()->setContainer(canvas.get());
        // A second of the manager lasts 20 ms here, so a race with 3 seconds left ends after about
        // 60 ms. The timer window keeps its full 1000 ms tick, which lets the tests read its time
        // before it moves on.
        manager()->setSecondMs(20);
        TimerGadgetsView::setTickIntervalMs(1000);
    }

    void TearDown() override {
        manager()->reset();
        // The windows are removed with deferred deletion. Flushing it here destroys them while the
        // canvas and the hooks still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        manager()->setSecondMs(1000);
        GadgetsRandom::setGenerator({});
        // The watch goes before the canvas because its callback uses the canvas.
        toastWatch.reset();
        canvas.reset();
        HttpUiHooks::reset();
        ZoneFrameWrapper::GetInstance()->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
        AccountNetTest::TearDown();  // the routes go first
        tools.reset();
        courses.reset();
    }

    // Signs in as phone and takes the matching part in the room and the gadgets.
    void become(const QString& phone, uint32_t uid, uint32_t identity, GadgetsIdentity gadgets) {
        // The login decides who the service sees, the local user who the room sees, and the
        // identity how the manager behaves. The three are independent, so a test can change one
        // and leave the others.
        ASSERT_TRUE(loginAs(phone));
        fake->setLocalUser(member(uid, identity, "me"));
        manager()->setIdentity(gadgets);
    }

    // The gadget commands sent to the room so far, as their JSON.
    QList<QJsonObject> sent() const {
        // The list runs in the order of the calls and covers the whole test, so the tests index it
        // by running totals.
        QList<QJsonObject> out;
        for (const auto& call : fake->callsNamed("send_ctrl_message")) {
            out.append(QJsonDocument::fromJson(QByteArray::fromStdString(call.data)).object());
        }
        return out;
    }
    // With nothing sent this is an empty object, whose values read as 0, so a check for a command
    // type fails cleanly.
    QJsonObject lastSent() const {
        const auto all = sent();
        return all.isEmpty() ? QJsonObject() : all.last();
    }
    bool waitSent(int count) {
        // The count is the total since the start of the test, not the number of further commands,
        // and more than that many also satisfies it.
        return waitUntil([&] { return sent().size() >= count; });
    }
    int requestsTo(const char* path) { return service().requestsTo(path).size(); }
    QJsonObject lastBody(const char* path) {
        const auto got = service().requestsTo(path);
        return got.isEmpty() ? QJsonObject() : got.last().json();
    }

    // One class-tool operation under the signed-in user, straight through the client.
    bool operate(const std::function<void(GadgetHttpHelper&)>& call) {
        GadgetHttpHelper helper(kLecture);
        QSignalSpy ok(&helper, &GadgetHttpHelper::gadgetOperationOk);
        QSignalSpy error(&helper, &GadgetHttpHelper::gadgetOperationError);
        call(helper);
        EXPECT_TRUE(waitUntil([&] { return ok.size() + error.size() > 0; }));
        return ok.size() == 1;
    }

    static void dispatch(const char* json) {
        // The manager gets a bare pointer, and the command is freed when this function returns.
        const std::shared_ptr<BaseCmd> cmd = ConvertJsonToSyncCmd(QByteArray(json));
        ASSERT_TRUE(cmd) << json;
        manager()->dispatchGadgetMessage(cmd.get());
    }

    QList<ToastWidget*> toasts() const { return canvas->findChildren<ToastWidget*>(); }
    // Besides removing the toasts this sets the counter back, so the next wait is satisfied only
    // by a toast that shows from now on.
    void clearToasts() {
        qDeleteAll(toasts());
        netErrorToasts = 0;
    }

    // A toast of the network error that stays 3000 ms, counted as it shows (it goes again after its
    // display time, which a loaded machine may let pass before the test looks).
    bool waitNetErrorToast() {
        return waitUntil([&] { return netErrorToasts > 0; });
    }

    std::unique_ptr<CourseService> courses;
    std::unique_ptr<ClassToolService> tools;
    std::unique_ptr<QWidget> canvas;
    // Borrowed from the factory, not owned by the fixture.
    SkyvaneTest::FakeZoneFrame* fake = nullptr;
    // The toast watch increments this through its callback, and is declared after it so that it is
    // destroyed first.
    int netErrorToasts = 0;
    std::unique_ptr<ShowWatch<ToastWidget>> toastWatch;
};

TEST_F(GadgetsManagerTest, NothingOpensBeforeTheStateWhichAppliesOncePerReset) {
    become(kTeacher, kTeacherUid, 9, GadgetsTeacher);
    EXPECT_EQ(manager()->createGadget(GadgetsId::Dice), nullptr);
    // Number 0 opens the dice and 1 to 6 are throws. Even the opening command has no effect before
    // the state has been set.
    dispatch(R"({"ver":1,"type":21,"to_uid":0,"data":{"number":0}})");
    EXPECT_EQ(manager()->getGadget(GadgetsId::Dice), nullptr);

    manager()->setInitialState(nothingOpen());
    EXPECT_TRUE(manager()->isInitialized());
    GadgetsView* dice = manager()->createGadget(GadgetsId::Dice);
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(manager()->createGadget(GadgetsId::Dice), dice);  // one window per kind
    EXPECT_EQ(canvas->findChildren<DiceGadgetsView*>().size(), 1);
    // The teacher's dice announces itself once the service took it.
    ASSERT_TRUE(waitSent(1));
    // Opening is reported as number 0 both to the service and to the room.
    EXPECT_EQ(lastBody(ClassToolService::kDicePath), QJsonObject({{"course_id", kLecture}, {"number", 0}}));
    EXPECT_EQ(lastSent().value("type").toInt(), 21);
    EXPECT_EQ(lastSent().value("data").toObject().value("number").toInt(), 0);

    // A late second state opens nothing.
    GadgetsInitialState timer = nothingOpen();
    timer.counter_remain = 5;
    manager()->setInitialState(timer);
    EXPECT_EQ(manager()->getGadget(GadgetsId::Timer), nullptr);

    // The manager forgets the window at once, but the object itself lives until the deferred
    // deletion runs. The guarded pointer shows that it is really gone and not just unlisted.
    QPointer<GadgetsView> gone(dice);
    manager()->reset();
    EXPECT_FALSE(manager()->isInitialized());
    EXPECT_EQ(manager()->getGadget(GadgetsId::Dice), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // A reset drops the container but keeps the identity, so whoever resets has to set the
    // container again before the next state.
    EXPECT_EQ(manager()->container(), nullptr);
    EXPECT_EQ(manager()->identity(), GadgetsTeacher);
    // Time 10 would open a running timer in an initialized manager. After the reset it is dropped,
    // as before the first state.
    dispatch(R"({"ver":1,"type":24,"to_uid":0,"data":{"time":10}})");
    EXPECT_EQ(manager()->getGadget(GadgetsId::Timer), nullptr);

    // After the reset the next state applies again.
    manager()->setContainer(canvas.get());
    manager()->setInitialState(timer);
    EXPECT_NE(manager()->getGadget(GadgetsId::Timer), nullptr);
}

TEST_F(GadgetsManagerTest, TheStateAtJoinRestoresTheWindows) {
    // The dice and the timer come back for every identity listed, but a race that is already
    // decided comes back only for the teacher.
    const struct {
        GadgetsIdentity identity;
        bool raceRestored;
    } cases[] = {{GadgetsTeacher, true}, {GadgetsStudent, false}, {GadgetsObserver, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.identity));
        manager()->reset();
        manager()->setContainer(canvas.get());
        manager()->setIdentity(c.identity);
        // A value unlike the built-in 60 shows whether the state touches the default: for the
        // teacher a missing duration puts it back to 60, for the others 30 stays.
        TimerGadgetsView::setDefaultTime(30);
        GadgetsInitialState state;
        // An open dice that has not been thrown: the window appears and shows face 1.
        state.sifter_result = 0;
        // A winner is already known, so the race opens at its finish stage although 2 seconds
        // remain. The name is looked up among the remote members.
        state.preempt_choice = static_cast<int>(kStudentUid);
        state.preempt_remain = 2;
        state.counter_remain = 10;  // durations 0: the defaults
        manager()->setInitialState(state);

        EXPECT_EQ(RaceGadgetsView::raceTotalTime(), 5);
        EXPECT_EQ(RaceGadgetsView::racePrepareTime(), 3);
        EXPECT_EQ(TimerGadgetsView::defaultTime(), c.identity == GadgetsTeacher ? 60 : 30);
        GadgetsView* dice = manager()->getGadget(GadgetsId::Dice);
        ASSERT_NE(dice, nullptr);
        EXPECT_EQ(qml(dice, "DiceContent", "face").toInt(), 1);
        // The observer counts as an owner of the dice window as well, so isOwner alone does not
        // tell the teacher apart. Only isObserver does.
        EXPECT_EQ(dice->isOwner(), c.identity != GadgetsStudent);
        EXPECT_EQ(dice->isObserver(), c.identity == GadgetsObserver);
        GadgetsView* race = manager()->getGadget(GadgetsId::Race);
        ASSERT_EQ(race != nullptr, c.raceRestored);
        if (race) {
            EXPECT_EQ(raceStage(race), QStringLiteral("RaceFinishView.qml"));
            EXPECT_EQ(qml(race, "root", "$raceWinnerName").toString(), QStringLiteral("Xiao Ming"));
        }
        auto* timer = qobject_cast<TimerGadgetsView*>(manager()->getGadget(GadgetsId::Timer));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->currentStatus(), TimerGadgetsView::Running);
        // The restored timer resumes from the remaining time, and its first tick is still a second
        // away.
        EXPECT_EQ(timer->getCurrentTime(), 10);
    }
    // A finished timer opens finished; the dice restored at join never announces itself.
    manager()->reset();
    manager()->setContainer(canvas.get());
    GadgetsInitialState finished = nothingOpen();
    // Zero means a timer that has run out, unlike the -1 of a timer that is not open.
    finished.counter_remain = 0;
    manager()->setInitialState(finished);
    auto* timer = qobject_cast<TimerGadgetsView*>(manager()->getGadget(GadgetsId::Timer));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->currentStatus(), TimerGadgetsView::Finished);
    // Whatever the restore set off has gone out and been answered.
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    ASSERT_TRUE(waitUntil([] { return GlobalNetworkManager::GetInstance()->pendingReplies() == 0; }));
    EXPECT_EQ(requestsTo(ClassToolService::kDicePath), 0);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(GadgetsManagerTest, TheTeachersRestoredRaceChoosesWhenItsTimeRunsOut) {
    // The service's race: started by the teacher, pressed by one student.
    ASSERT_TRUE(loginAs(kTeacher));
    ASSERT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({0}); }));
    ASSERT_TRUE(loginAs(kStudent));
    ASSERT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({1}); }));
    become(kTeacher, kTeacherUid, 9, GadgetsTeacher);

    // With two presses the weights are 2 and 1. Draws 0 and 1 fall to the first student and 2 to
    // the second, so 0 picks 10002.
    GadgetsRandom::setGenerator([] { return 0; });  // the first press
    GadgetsInitialState state = nothingOpen();
    state.preempt_remain = 3;
    state.preempt_uids = {static_cast<int>(kStudentUid), static_cast<int>(kOtherStudentUid)};
    manager()->setInitialState(state);
    GadgetsView* race = manager()->getGadget(GadgetsId::Race);
    ASSERT_NE(race, nullptr);
    // While the restored race is still running its window exists but stays hidden. It appears when
    // the time is up and the winner is settled.
    EXPECT_TRUE(race->isHidden());
    // The list exists only while a race is running: it is filled from the uids of the state here
    // and is null again after the choice.
    ASSERT_NE(manager()->handler()->raceParticipantIdList(), nullptr);
    EXPECT_EQ(manager()->handler()->raceParticipantIdList()->size(), 2);

    ASSERT_TRUE(waitSent(1));
    EXPECT_FALSE(race->isHidden());
    EXPECT_EQ(lastBody(ClassToolService::kRaceChoicePath),
              QJsonObject({{"course_id", kLecture}, {"choice_flag", 1}, {"uid", static_cast<int>(kStudentUid)}}));
    EXPECT_EQ(lastSent().value("type").toInt(), 23);
    EXPECT_EQ(lastSent().value("data").toObject().value("uid").toInt(), static_cast<int>(kStudentUid));
    EXPECT_EQ(raceStage(race), QStringLiteral("RaceFinishView.qml"));
    EXPECT_EQ(manager()->handler()->raceParticipantIdList(), nullptr);
}

TEST_F(GadgetsManagerTest, TheTeachersDiceTimerAndCloseGoToTheServiceThenTheRoom) {
    become(kTeacher, kTeacherUid, 9, GadgetsTeacher);
    manager()->setInitialState(nothingOpen());
    auto* dice = qobject_cast<DiceGadgetsView*>(manager()->createGadget(GadgetsId::Dice));
    ASSERT_NE(dice, nullptr);
    ASSERT_TRUE(waitSent(1));  // the opening

    // The thrown number is the draw plus one, so 3 gives 4.
    GadgetsRandom::setGenerator([] { return 3; });  // face 4
    emit dice->diceClicked();
    ASSERT_TRUE(waitSent(2));
    EXPECT_EQ(lastBody(ClassToolService::kDicePath).value("number").toInt(), 4);
    EXPECT_EQ(lastSent().value("data").toObject().value("number").toInt(), 4);
    // The face changes only after the dice has played its roll, so this has to wait.
    EXPECT_TRUE(waitUntil([&] { return qml(dice, "DiceContent", "face").toInt() == 4; }));

    auto* timer = qobject_cast<TimerGadgetsView*>(manager()->createGadget(GadgetsId::Timer));
    ASSERT_NE(timer, nullptr);
    timer->setCurrentTime(10);
    emit timer->startButtonClicked();
    ASSERT_TRUE(waitSent(3));
    EXPECT_EQ(lastBody(ClassToolService::kTimerPath).value("counter_cnt").toInt(), 10);
    EXPECT_EQ(lastSent().value("type").toInt(), 24);
    EXPECT_EQ(lastSent().value("data").toObject().value("time").toInt(), 10);
    EXPECT_EQ(timer->currentStatus(), TimerGadgetsView::Running);
    // The time of a successful start becomes the default for later timers.
    EXPECT_EQ(TimerGadgetsView::defaultTime(), 10);

    // Closing tells the room at once and the service too.
    QPointer<GadgetsView> closing(dice);
    emit dice->closed();
    // No wait here: the close command goes to the room inside the signal, before the service
    // answers. The four commands are the opening, the throw, the timer and this close.
    ASSERT_EQ(sent().size(), 4);
    EXPECT_EQ(lastSent().value("type").toInt(), 20);
    // The close command names the kind of window: 5 is the dice, and 2 further down is the race.
    EXPECT_EQ(lastSent().value("data").toObject().value("type").toInt(), 5);
    EXPECT_TRUE(waitUntil([&] { return requestsTo(ClassToolService::kDestroyPath) == 1; }));
    EXPECT_TRUE(waitUntil([&] { return closing.isNull(); }));
    EXPECT_EQ(manager()->getGadget(GadgetsId::Dice), nullptr);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(GadgetsManagerTest, ARaceRoundOnTheTeachersClient) {
    become(kTeacher, kTeacherUid, 9, GadgetsTeacher);
    manager()->setInitialState(nothingOpen());
    auto* race = qobject_cast<RaceGadgetsView*>(manager()->createGadget(GadgetsId::Race));
    ASSERT_NE(race, nullptr);
    emit race->raceStarted();
    ASSERT_TRUE(waitSent(1));
    EXPECT_EQ(lastSent().value("type").toInt(), 22);
    // A student value of 0 marks the teacher's start and 1 marks a student's press.
    EXPECT_EQ(lastSent().value("data").toObject(),
              QJsonObject({{"uid", static_cast<int>(kTeacherUid)}, {"student", 0}}));
    EXPECT_EQ(raceStage(race), QStringLiteral("RacePrepareView.qml"));
    // The two remote members of identity 6 make up the total.
    EXPECT_EQ(qml(race, "root", "$raceTotalPeople").toInt(), 2);
    ASSERT_NE(manager()->handler()->raceParticipantIdList(), nullptr);

    // The student presses at the service; the room brings the press twice: counted once.
    ASSERT_TRUE(loginAs(kStudent));
    ASSERT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({1}); }));
    ASSERT_TRUE(loginAs(kTeacher));
    dispatch(R"({"ver":1,"type":22,"to_uid":0,"data":{"uid":10002,"student":1}})");
    dispatch(R"({"ver":1,"type":22,"to_uid":0,"data":{"uid":10002,"student":1}})");
    // The list is kept free of duplicates, because a repeated uid would change the weights of the
    // choice.
    EXPECT_EQ(*manager()->handler()->raceParticipantIdList(), QList<int>{static_cast<int>(kStudentUid)});
    EXPECT_EQ(qml(race, "root", "$raceCurrentPeople").toInt(), 1);
    // The teacher's own start coming back changes nothing.
    dispatch(R"({"ver":1,"type":22,"to_uid":0,"data":{"uid":10001,"student":0}})");
    EXPECT_EQ(manager()->getGadget(GadgetsId::Race), race);

    // With a single press every draw falls to the same student, so no generator has to be set.
    emit race->raceFinished();
    ASSERT_TRUE(waitSent(2));
    EXPECT_EQ(lastSent().value("type").toInt(), 23);
    EXPECT_EQ(race->getRaceWinnerId(), static_cast<int>(kStudentUid));
    EXPECT_EQ(qml(race, "root", "$raceWinnerName").toString(), QStringLiteral("Xiao Ming"));
    EXPECT_EQ(raceStage(race), QStringLiteral("RaceFinishView.qml"));
    EXPECT_EQ(manager()->handler()->raceParticipantIdList(), nullptr);

    // The spy is connected before the signal is emitted, so it cannot miss the choice however
    // early the manager reports it.
    QSignalSpy chosen(manager(), &GadgetsManager::raceChosen);
    emit race->raceChosen();
    ASSERT_TRUE(waitSent(3));
    EXPECT_EQ(lastSent().value("type").toInt(), 20);
    EXPECT_EQ(lastSent().value("data").toObject().value("type").toInt(), 2);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), static_cast<int>(kStudentUid));
    // The teacher's window stays and goes back to its start.
    EXPECT_TRUE(waitUntil([&] { return raceStage(race) == QStringLiteral("RaceStartView.qml"); }));
    EXPECT_EQ(manager()->getGadget(GadgetsId::Race), race);
    // Going back to the start clears the winner to 0, which differs from the -1 of a race that
    // nobody won.
    EXPECT_EQ(race->getRaceWinnerId(), 0);
}

TEST_F(GadgetsManagerTest, RefusalsAndFailedSendsToast) {
    become(kTeacher, kTeacherUid, 9, GadgetsTeacher);
    manager()->setInitialState(nothingOpen());
    auto* race = qobject_cast<RaceGadgetsView*>(manager()->createGadget(GadgetsId::Race));
    ASSERT_NE(race, nullptr);

    // Code 5 from the service: nothing goes to the room and nothing rolls or starts, the toast shows,
    // the race button comes back.
    ClassToolService::Fault fault;
    fault.mode = ClassToolService::FaultMode::Code;
    tools->setFault(ClassToolService::kDicePath, fault);
    tools->setFault(ClassToolService::kRaceStartPath, fault);
    auto* dice = qobject_cast<DiceGadgetsView*>(manager()->createGadget(GadgetsId::Dice));
    // The window opens at once and stays even when the service refuses the announcement.
    ASSERT_NE(dice, nullptr);
    ASSERT_TRUE(waitNetErrorToast());  // its opening was refused
    clearToasts();
    GadgetsRandom::setGenerator([] { return 4; });  // face 5
    emit dice->diceClicked();
    ASSERT_TRUE(waitNetErrorToast());
    clearToasts();
    // One request for the opening and one for the throw.
    EXPECT_EQ(requestsTo(ClassToolService::kDicePath), 2);
    // Draw 4 would have given face 5. The dice still shows 1 because a throw is played only after
    // the service has accepted it.
    EXPECT_EQ(qml(dice, "DiceContent", "face").toInt(), 1);
    EXPECT_FALSE(qml(dice, "DiceContent", "playing").toBool());
    // The button is disabled by hand so that the check below can tell that the refusal enabled it
    // again.
    race->setButtonInteractive(false);
    emit race->raceStarted();
    ASSERT_TRUE(waitNetErrorToast());
    clearToasts();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(race->isButtonInteractive());
    EXPECT_EQ(raceStage(race), QStringLiteral("RaceStartView.qml"));
    EXPECT_EQ(manager()->handler()->raceParticipantIdList(), nullptr);
    // The faults must go before the next part, where the service has to accept and only the room
    // refuses.
    tools->clearFaults();

    // The room refuses the command after the service took it: the teacher's timer runs as the service
    // holds it, and the toast shows.
    fake->setResult("send_ctrl_message", -1);
    auto* timer = qobject_cast<TimerGadgetsView*>(manager()->createGadget(GadgetsId::Timer));
    ASSERT_NE(timer, nullptr);
    timer->setCurrentTime(20);
    emit timer->startButtonClicked();
    ASSERT_TRUE(waitNetErrorToast());
    EXPECT_EQ(lastBody(ClassToolService::kTimerPath).value("counter_cnt").toInt(), 20);
    EXPECT_EQ(timer->currentStatus(), TimerGadgetsView::Running);
    // The service keeps the 20 seconds although the room never got the command, so stopping the
    // teacher's window would leave the two in disagreement.
    EXPECT_EQ(tools->stateOf(kLecture).value("counter").toObject().value("last_counter_cnt").toInt(), 20);
}

TEST_F(GadgetsManagerTest, AnAnswerAfterTheResetFindsNothingToPlay) {
    become(kTeacher, kTeacherUid, 9, GadgetsTeacher);
    manager()->setInitialState(nothingOpen());
    auto* timer = qobject_cast<TimerGadgetsView*>(manager()->createGadget(GadgetsId::Timer));
    ASSERT_NE(timer, nullptr);
    ClassToolService::Fault slow;
    slow.mode = ClassToolService::FaultMode::Slow;
    // The delay is long enough for the reset to happen while the answer is still outstanding.
    slow.delayMs = 300;
    tools->setFault(ClassToolService::kTimerPath, slow);
    emit timer->startButtonClicked();
    manager()->reset();  // the canvas rebuilt while the service thought
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The request did reach the service, so the checks below are about a late answer and not about
    // a request that was never made.
    EXPECT_TRUE(waitUntil([&] { return requestsTo(ClassToolService::kTimerPath) == 1; }));
    // The late answer has arrived and been handled.
    ASSERT_TRUE(waitUntil([] { return GlobalNetworkManager::GetInstance()->pendingReplies() == 0; }));
    // The answer may be handled through posted events, so these are run before checking that
    // nothing came of it.
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(manager()->getGadget(GadgetsId::Timer), nullptr);
}

TEST_F(GadgetsManagerTest, ReceivedCommandsDriveTheWindows) {
    // The student's window does not count the presses of others. The observer counts every
    // arrival, so a repeated press gives 2, where the teacher's list keeps it at 1.
    const struct {
        GadgetsIdentity identity;
        const char* raceStageAfterStart;
        int pressesCounted;  // of the same press arriving twice
    } cases[] = {{GadgetsStudent, "RacePrepareView.qml", 0}, {GadgetsObserver, "RacePrepareView.qml", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.identity));
        manager()->reset();
        // The canvas is shared by both rounds, so the windows of the previous identity are
        // destroyed before new ones open on it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        manager()->setContainer(canvas.get());
        manager()->setIdentity(c.identity);
        manager()->setInitialState(nothingOpen());

        dispatch(R"({"ver":1,"type":21,"to_uid":0,"data":{"number":4}})");  // no dice open: dropped
        EXPECT_EQ(manager()->getGadget(GadgetsId::Dice), nullptr);
        dispatch(R"({"ver":1,"type":21,"to_uid":0,"data":{"number":0}})");
        GadgetsView* dice = manager()->getGadget(GadgetsId::Dice);
        ASSERT_NE(dice, nullptr);
        dispatch(R"({"ver":1,"type":21,"to_uid":0,"data":{"number":6}})");
        EXPECT_TRUE(waitUntil([&] { return qml(dice, "DiceContent", "face").toInt() == 6; }));

        dispatch(R"({"ver":1,"type":22,"to_uid":0,"data":{"uid":10001,"student":0}})");
        GadgetsView* race = manager()->getGadget(GadgetsId::Race);
        ASSERT_NE(race, nullptr);
        EXPECT_EQ(raceStage(race), QString::fromLatin1(c.raceStageAfterStart));
        if (c.identity == GadgetsObserver) EXPECT_EQ(qml(race, "root", "$raceTotalPeople").toInt(), 2);
        dispatch(R"({"ver":1,"type":22,"to_uid":0,"data":{"uid":10002,"student":1}})");
        dispatch(R"({"ver":1,"type":22,"to_uid":0,"data":{"uid":10002,"student":1}})");
        EXPECT_EQ(qml(race, "root", "$raceCurrentPeople").toInt(), c.pressesCounted);
        // A uid of -1 ends the race without a winner, and the finish stage is shown all the same.
        dispatch(R"({"ver":1,"type":23,"to_uid":0,"data":{"uid":-1}})");
        EXPECT_EQ(qobject_cast<RaceGadgetsView*>(race)->getRaceWinnerId(), -1);
        EXPECT_EQ(raceStage(race), QStringLiteral("RaceFinishView.qml"));

        // One command both opens the timer and starts it, here with 90 seconds.
        dispatch(R"({"ver":1,"type":24,"to_uid":0,"data":{"time":90}})");
        auto* timer = qobject_cast<TimerGadgetsView*>(manager()->getGadget(GadgetsId::Timer));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->getCurrentTime(), 90);
        EXPECT_EQ(timer->currentStatus(), TimerGadgetsView::Running);

        QPointer<GadgetsView> closing(race);
        dispatch(R"({"ver":1,"type":20,"to_uid":0,"data":{"type":2}})");
        // Closing a kind that is not open has no effect. The dice check below shows that a close
        // touches only the kind it names.
        dispatch(R"({"ver":1,"type":20,"to_uid":0,"data":{"type":3}})");  // none of that kind
        EXPECT_TRUE(waitUntil([&] { return closing.isNull(); }));
        EXPECT_EQ(manager()->getGadget(GadgetsId::Race), nullptr);
        EXPECT_NE(manager()->getGadget(GadgetsId::Dice), nullptr);
    }
    // A command of another type, or one whose object is not of its type, is ignored.
    BaseCmd notDice(kSyncCmdDiceGadgetPlay);
    manager()->dispatchGadgetMessage(&notDice);
    // A null command is ignored in the same way.
    manager()->dispatchGadgetMessage(nullptr);
    // Neither the student nor the observer sends anything in reply to received commands, so
    // nothing echoes back into the room.
    EXPECT_TRUE(sent().isEmpty());
}

}  // namespace
