/*
 * Drives the classroom launcher against a local fake service and checks which requests it sends,
 * which windows it closes and what it finally enters or rejects. The fixture plugs the UI hooks
 * into a fake window and a list of recorded entries, so no real classroom opens. A live launch
 * goes from an optional record fetch through the room connect to the enter hook; a replay asks for
 * the record's address and then enters without connecting. Replies arrive through the event loop,
 * so the tests set them before launching and then wait for an entry, a signal or a shown window.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

#include "AccountTestSupport.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "ClassroomWindow/Launcher/LauncherHooks.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneNetTest::localeText;
using SkyvaneNetTest::LogCapture;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// A stand-in classroom window: the one "current" window, with its course and class mode. Like the real
// one it always accepts a close (leaving its room), is no longer the current window from then on and is
// deleted at the next turn of the event loop.
class FakeClassroom : public QWidget {
public:
    // Takes the "current" slot from whichever fake held it, without closing that one. The default
    // host 10001 differs from the logged-in user 10002, so the class counts as somebody else's
    // unless a test passes 10002.
    FakeClassroom(const QString& courseId, int classMode, quint32 hostUid = 10001) : m_classMode(classMode) {
        m_info.course_id = courseId;
        m_info.host_uid = hostUid;
        setAttribute(Qt::WA_DeleteOnClose);
        s_current = this;
    }
    ~FakeClassroom() override {
        // A newer fake may already hold the slot when this one is finally deleted, and must keep
        // it.
        if (s_current == this) s_current = nullptr;
    }
    static QWidget* current() { return s_current; }
    // Deletes the current window at once, without a close event, so closeAsked stays as it was. A
    // window already closed has left the slot and is not touched here. With no current window this
    // does nothing.
    static void reset() {
        delete s_current.data();
        s_current = nullptr;
    }

    CourseInfo m_info;
    int m_classMode = 0;
    int closeAsked = 0;
    // The tests never show a fake themselves, so a count above 0 means the launcher brought the
    // window to the front.
    int shown = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeAsked;
        // Gives up the slot during the close itself, so the launcher sees no current classroom
        // even though the widget lives on until its deferred deletion.
        if (s_current == this) s_current = nullptr;
        event->accept();
    }
    void showEvent(QShowEvent*) override { ++shown; }

private:
    static inline QPointer<FakeClassroom> s_current;
};

// The arguments of one call to the enter hook, copied so that they can be checked after the
// launcher has moved on.
struct Entered {
    CourseInfo info;
    QString connParam;
    bool replay = false;
};

// Builds a record complete enough to launch without a fetch. The room id is a quint32 so that a
// test can pass one that does not fit a signed int.
CourseInfo course(const char* id, quint32 room = 800001) {
    CourseInfo info;
    info.course_id = QString::fromLatin1(id);
    info.course_name = QStringLiteral("数学");
    info.room_id = room;
    info.host_uid = 10001;
    info.classmode = 2;
    return info;
}

// Logs in as user 10002, plugs the fake window into the hooks and lets the room connect succeed
// unless a test sets another reply.
class ClassroomLauncherTest : public AccountNetTest {
protected:
    void SetUp() override {
        AccountNetTest::SetUp();
        // The uid goes into the connect request and decides whether a class is the user's own; the
        // nick name is what the name check is given.
        PLoginManager::getInstance()->updateLoginInfo(
            R"({"uid":10002,"token":"session-token","phoneno":"13800000002","nick_name":"李同学"})");
        HttpUiHooks::classroomGetCurrentClassroom = [] { return FakeClassroom::current(); };
        // The cast holds because the current-classroom hook above returns nothing but a
        // FakeClassroom or null.
        HttpUiHooks::classroomGetCourseInfo = [](QWidget* w, CourseInfo& info) {
            info = static_cast<FakeClassroom*>(w)->m_info;
        };
        HttpUiHooks::classroomGetClassMode = [](QWidget* w) { return static_cast<FakeClassroom*>(w)->m_classMode; };
        // Returning true means the entry was accepted. One test replaces this hook with one that
        // records the same way and returns false.
        HttpUiHooks::classroomEnterRoom = [this](const CourseInfo& info, const QString& connParam, bool replay) {
            entered << Entered{info, connParam, replay};
            return true;
        };
        connectReply(ServedReply::envelope(0, "ok", {{"success", 1}, {"data", "conn-params-secret"}}));
    }
    // The enter hook captures this fixture, so the hooks are unplugged before the fixture goes
    // away.
    void TearDown() override {
        FakeClassroom::reset();
        HttpUiHooks::reset();
        LauncherHooks::reset();
        AccountNetTest::TearDown();
    }

    // The lambda keeps its own copy of the reply, so a caller may pass a temporary. Tests call
    // this again to change the answer for launches that follow.
    void connectReply(const ServedReply& reply) {
        service().on("POST", "/rtc/room/connect", [reply](const ServedRequest&) { return reply; });
    }
    void fetchReply(const ServedReply& reply) {
        service().on("POST", "/course/playback_record", [reply](const ServedRequest&) { return reply; });
    }
    void recordReply(const ServedReply& reply) {
        service().on("POST", "/course/record_info", [reply](const ServedRequest&) { return reply; });
    }
    // Nests the two fields under info.course_info, where the launcher reads them. A non-zero code
    // still carries the full record, which lets the table show that the code outweighs a usable
    // address.
    static ServedReply recordInfo(int isrecord, const char* url, int code = 0) {
        return ServedReply::envelope(
            code, "msg",
            {{"info", QJsonObject{{"course_info", QJsonObject{{"isrecord", isrecord}, {"recordurl", url}}}}}});
    }
    // Grows by one with each call of the enter hook. Tests that loop clear it between rounds,
    // because their waits look for a non-empty list.
    QList<Entered> entered;
};

}  // namespace

TEST_F(ClassroomLauncherTest, ACourseRecordEntersWithThePendingRecordAndTheReplysParameters) {
    ClassroomLauncher launcher;
    QSignalSpy rejected(&launcher, &ClassroomLauncher::enterRoomRejected);
    LogCapture log;
    CourseInfo info = course("c1", 3000000000u);
    EXPECT_EQ(launcher.launch(info), ClassroomLauncher::Started);
    ASSERT_TRUE(waitUntil([this] { return !entered.isEmpty(); }));
    const ServedRequest sent = service().requestsTo("/rtc/room/connect").value(0);
    // The numbers are read as doubles because 3000000000 is above the int limit of 2147483647,
    // where toInt() would give its default of 0.
    const QJsonObject body = sent.json();
    EXPECT_EQ(body.value("uid").toDouble(), 10002.0);
    // Room ids are unsigned: one above 2^31 goes out as it is.
    EXPECT_EQ(body.value("roomid").toDouble(), 3000000000.0);
    EXPECT_EQ(body.value("courseid").toString(), QStringLiteral("c1"));
    ASSERT_EQ(entered.size(), 1);
    EXPECT_EQ(entered[0].info.course_id, QStringLiteral("c1"));
    // The connect reply carries no course name, so this one can only come from the record passed
    // to launch().
    EXPECT_EQ(entered[0].info.course_name, QStringLiteral("数学"));
    EXPECT_EQ(entered[0].connParam, QStringLiteral("conn-params-secret"));
    EXPECT_FALSE(entered[0].replay);
    EXPECT_TRUE(rejected.isEmpty());
    // Idle again: the next launch starts.
    EXPECT_EQ(launcher.launch(course("c2")), ClassroomLauncher::Started);
    ASSERT_TRUE(waitUntil([this] { return entered.size() == 2; }));
    // Both launches have been answered by now, so the captured log covers their replies. The
    // status code is logged, but the connection parameters must not appear in a line.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QLatin1String("conn-params-secret"))) << line.toStdString();
    }
    EXPECT_TRUE(log.contains(QStringLiteral("response->status_code=0 ")));
}

TEST_F(ClassroomLauncherTest, ACourseIdIsFetchedFirstAndEntersWithTheFetchedRecord) {
    // The launch is given an id alone, so the room number 800007 and the name can reach the later
    // steps only through this reply.
    fetchReply(ServedReply::envelope(
        0, "ok",
        {{"course_id", "c7"},
         {"info", QJsonObject{{"course_info",
                               QJsonObject{{"course_id", "c7"}, {"room_id", 800007}, {"course_name", "英语"}}}}}}));
    ClassroomLauncher launcher;
    EXPECT_EQ(launcher.launch(QStringLiteral("c7")), ClassroomLauncher::Started);
    // Pending while the record is fetched.
    EXPECT_EQ(launcher.launch(QStringLiteral("c8")), ClassroomLauncher::Pending);
    ASSERT_TRUE(waitUntil([this] { return !entered.isEmpty(); }));
    EXPECT_EQ(service().requestsTo("/course/playback_record").value(0).json().value("course_id").toString(),
              QStringLiteral("c7"));
    const QJsonObject body = service().requestsTo("/rtc/room/connect").value(0).json();
    EXPECT_EQ(body.value("roomid").toInt(), 800007);
    EXPECT_EQ(entered[0].info.course_name, QStringLiteral("英语"));
    // The refused launch of c8 sent no fetch of its own.
    EXPECT_EQ(service().requestsTo("/course/playback_record").size(), 1);
}

TEST_F(ClassroomLauncherTest, WhilePendingEveryLaunchIsRefusedWithoutSideEffects) {
    // The 300 ms delay keeps the first launch pending while the refused ones below are tried.
    connectReply(ServedReply::envelope(0, "ok", {{"data", "p"}}).withDelay(300));
    // The open replay window is closed by the launch and goes at the next turn of the loop.
    QPointer<FakeClassroom> other = new FakeClassroom("c9", 1);
    ClassroomLauncher launcher;
    EXPECT_EQ(launcher.launch(course("c1")), ClassroomLauncher::Started);
    ASSERT_TRUE(other);
    // The close was asked for inside launch() itself, while the window still exists because its
    // deletion waits for the event loop, which has not run yet.
    EXPECT_EQ(other->closeAsked, 1);
    EXPECT_EQ(launcher.launch(course("c2")), ClassroomLauncher::Pending);
    EXPECT_EQ(launcher.launch(QStringLiteral("c3")), ClassroomLauncher::Pending);
    EXPECT_EQ(launcher.launchReplay(course("c4")), ClassroomLauncher::Pending);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->closeAsked, 1);
    ASSERT_TRUE(waitUntil([this] { return !entered.isEmpty(); }));
    // Counts all paths together: the one connect for c1, no fetch for c3 and no record request for
    // c4.
    EXPECT_EQ(service().requests().size(), 1);
    EXPECT_EQ(entered.size(), 1);
}

TEST_F(ClassroomLauncherTest, TheOpenClassroomOfTheCourseIsShownAndNothingElseHappens) {
    auto* open = new FakeClassroom("c1", 0);
    ClassroomLauncher launcher;
    launcher.setNameCheckingEnabled();
    // A check that refuses any name shows the order: the open window is found first, so the name
    // is never judged.
    LauncherHooks::validateName = [](const QString&, bool) { return false; };
    QSignalSpy nameRejected(&launcher, &ClassroomLauncher::checkNameRejected);
    EXPECT_EQ(launcher.launch(course("c1")), ClassroomLauncher::AlreadyOpen);
    // The id is enough to recognise the open window, so no record is fetched.
    EXPECT_EQ(launcher.launch(QStringLiteral("c1")), ClassroomLauncher::AlreadyOpen);
    // Two launches give one show event, since showing a window that is already visible sends no
    // second one.
    EXPECT_EQ(open->shown, 1);
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->closeAsked, 0);
    EXPECT_TRUE(nameRejected.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(service().requests().isEmpty());
}

TEST_F(ClassroomLauncherTest, TheNameCheckRejectsBeforeAnythingIsSent) {
    QList<QPair<QString, bool>> asked;
    // Refuses just the logged-in user's name and notes the arguments, so the test sees both
    // whether the check ran and what it was given.
    LauncherHooks::validateName = [&asked](const QString& name, bool flag) {
        asked << qMakePair(name, flag);
        return name != QStringLiteral("李同学");
    };
    fetchReply(ServedReply::envelope(
        0, "ok", {{"info", QJsonObject{{"course_info", QJsonObject{{"course_id", "c5"}, {"room_id", 5}}}}}}));
    ClassroomLauncher launcher;
    // Off: nothing is checked.
    EXPECT_EQ(launcher.launch(course("c1")), ClassroomLauncher::Started);
    ASSERT_TRUE(waitUntil([this] { return !entered.isEmpty(); }));
    EXPECT_TRUE(asked.isEmpty());

    launcher.setNameCheckingEnabled();
    QSignalSpy nameRejected(&launcher, &ClassroomLauncher::checkNameRejected);
    auto* other = new FakeClassroom("c9", 0);
    // With the record in hand the refusal comes back as the return value as well as by signal, and
    // it comes before the other classroom is asked to close.
    EXPECT_EQ(launcher.launch(course("c2")), ClassroomLauncher::NameRejected);
    ASSERT_EQ(nameRejected.size(), 1);
    EXPECT_EQ(nameRejected[0][0].value<CourseInfo>().course_id, QStringLiteral("c2"));
    EXPECT_EQ(asked.value(0), qMakePair(QStringLiteral("李同学"), false));
    EXPECT_EQ(other->closeAsked, 0);
    // By id: the fetched record is the one rejected.
    EXPECT_EQ(launcher.launch(QStringLiteral("c5")), ClassroomLauncher::Started);
    // The check for a launch by id runs once the record has arrived. launch() has returned Started
    // by then, so the signal alone reports the refusal.
    ASSERT_TRUE(waitUntil([&] { return nameRejected.size() == 2; }));
    EXPECT_EQ(nameRejected[1][0].value<CourseInfo>().room_id, 5u);
    // That single connect belongs to c1, launched before the check was turned on.
    EXPECT_EQ(service().requestsTo("/rtc/room/connect").size(), 1);
    EXPECT_EQ(entered.size(), 1);

    // Unplugged, the check refuses only an empty name.
    LauncherHooks::reset();
    EXPECT_TRUE(ClassroomLauncher::checkName());
    PLoginManager::getInstance()->setNickName(QString());
    EXPECT_FALSE(ClassroomLauncher::checkName());
}

TEST_F(ClassroomLauncherTest, RoomConnectRefusalsAndFailuresRejectTheEntry) {
    // One way for the room connect to fail and the localized text the rejection must carry.
    struct Case {
        const char* name;
        ServedReply reply;
        QString detail;
    };
    const Case cases[] = {
        {"-10: not started yet", ServedReply::envelope(-10, "early"), localeText("IDS_ROOM_NOT_EXIST")},
        {"-6", ServedReply::envelope(-6, "no"), localeText("IDS_ROOM_PERMISSION_DENIED")},
        {"dropped", ServedReply().dropped(), localeText("IDS_GET_CLASS_INFO_NET_ERROR")},
    };
    for (const Case& c : cases) {
        connectReply(c.reply);
        // A classroom of another course is asked to close first, and is not reopened by the failure.
        QPointer<FakeClassroom> other = new FakeClassroom("c9", 0);
        ClassroomLauncher launcher;
        QSignalSpy rejected(&launcher, &ClassroomLauncher::enterRoomRejected);
        // A receiver reacting at once still finds the launcher pending.
        QList<int> relaunched;
        QObject::connect(&launcher, &ClassroomLauncher::enterRoomRejected, &launcher,
                         [&] { relaunched << launcher.launch(course("c3")); });
        EXPECT_EQ(launcher.launch(course("c1")), ClassroomLauncher::Started) << c.name;
        ASSERT_TRUE(waitUntil([&] { return !rejected.isEmpty(); })) << c.name;
        EXPECT_EQ(rejected[0][0].toString(), c.detail) << c.name;
        // The signal is sent before the launcher turns idle. Otherwise a receiver that relaunches
        // at once would start c3 in the middle of the failing launch.
        EXPECT_EQ(relaunched, QList<int>{ClassroomLauncher::Pending}) << c.name;
        // Runs the deferred deletion of the closed c9 window, so the checks below see it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(other) << c.name;
        EXPECT_FALSE(FakeClassroom::current()) << c.name;
        EXPECT_TRUE(entered.isEmpty()) << c.name;
        // Idle afterwards.
        connectReply(ServedReply::envelope(0, "ok", {{"data", "p"}}));
        EXPECT_EQ(launcher.launch(course("c1")), ClassroomLauncher::Started) << c.name;
        ASSERT_TRUE(waitUntil([&] { return !entered.isEmpty(); })) << c.name;
        // The next case expects an empty list after its failure, so this round's successful entry
        // is dropped.
        entered.clear();
    }
}

// The room connect answers, but the class window refuses the entry (the one open is still closing, or belongs
// to another class): the launch says why before it ends, for the window that waited on it to show.
TEST_F(ClassroomLauncherTest, AnEntryTheClassWindowRefusesIsRejectedWithItsReason) {
    // Records the attempt like the fixture's hook but returns false, the answer for a refused
    // entry.
    HttpUiHooks::classroomEnterRoom = [this](const CourseInfo& info, const QString& connParam, bool replay) {
        entered << Entered{info, connParam, replay};
        return false;
    };
    ClassroomLauncher launcher;
    // Both signals write to one list, so the test proves their order: the reason first, then the
    // end.
    QStringList order;
    QObject::connect(&launcher, &ClassroomLauncher::enterRoomRejected, &launcher,
                     [&](const QString& detail) { order << QStringLiteral("rejected: ") + detail; });
    QObject::connect(&launcher, &ClassroomLauncher::launchEndedWithoutEntry, &launcher,
                     [&] { order << QStringLiteral("ended"); });
    EXPECT_EQ(launcher.launch(course("c1")), ClassroomLauncher::Started);
    ASSERT_TRUE(waitUntil([&] { return order.contains(QStringLiteral("ended")); }));
    EXPECT_EQ(order, QStringList({QStringLiteral("rejected: 未能打开会议窗口，请稍后重试"), QStringLiteral("ended")}));
    // Ties the literal text above to its locale key, so a changed translation shows up here as
    // well.
    EXPECT_EQ(localeText("IDS_ENTER_ROOM_REFUSED"), QStringLiteral("未能打开会议窗口，请稍后重试"));
    ASSERT_EQ(entered.size(), 1);
    EXPECT_EQ(entered[0].info.course_id, QStringLiteral("c1"));
}

TEST_F(ClassroomLauncherTest, ACourseRecordThatCannotBeFetchedEndsTheLaunch) {
    // A refusal by the service and a dropped connection both end in the same signal.
    for (const ServedReply& reply : {ServedReply::envelope(36, "no course"), ServedReply().dropped()}) {
        fetchReply(reply);
        ClassroomLauncher launcher;
        QSignalSpy failed(&launcher, &ClassroomLauncher::fetchCourseInfoNetError);
        EXPECT_EQ(launcher.launch(QStringLiteral("c1")), ClassroomLauncher::Started);
        ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }));
        EXPECT_TRUE(service().requestsTo("/rtc/room/connect").isEmpty());
        // The launcher is idle again after the failure. This launch brings its own record, so the
        // failing fetch is not used.
        EXPECT_EQ(launcher.launch(course("c2")), ClassroomLauncher::Started);
        ASSERT_TRUE(waitUntil([&] { return !entered.isEmpty(); }));
        entered.clear();
        // Removes c2's connect request, which would otherwise break the next round's check that
        // nothing was sent to that path.
        service().clearRequests();
    }
}

TEST_F(ClassroomLauncherTest, TheReplayTable) {
    // What is open when the replay is launched. The fakes below use class mode 0 for a live class
    // and 1 for a replay, and the course id r1 makes a replay the requested one.
    enum class Open { Nothing, LiveClass, ItsOwnReplay, AnotherReplay };
    struct Case {
        const char* name;
        ServedReply reply;
        Open open;
        QString rejection;  // empty: entered or shown
        bool enters;
    };
    const Case cases[] = {
        {"refused", recordInfo(1, "https://h/r.rec", 36), Open::Nothing, localeText("IDS_SERVER_NOT_FOUND_COURSE_ID"),
         false},
        {"no replay", recordInfo(0, "https://h/r.rec"), Open::Nothing, localeText("IDS_COURSE_REPLAY_NOT_SET"), false},
        {"not ready", recordInfo(1, ""), Open::Nothing, localeText("IDS_COURSE_REPLAY_NOT_READY"), false},
        {"a live class open", recordInfo(1, "https://h/r.rec"), Open::LiveClass, localeText("IDS_PLEASE_LEAVE_CLASS"),
         false},
        {"a live class open, record refused", recordInfo(1, "https://h/r.rec", 36), Open::LiveClass,
         localeText("IDS_SERVER_NOT_FOUND_COURSE_ID"), false},
        {"nothing open", recordInfo(1, "https://h/r.rec"), Open::Nothing, QString(), true},
        {"its own replay open", recordInfo(1, "https://h/r.rec"), Open::ItsOwnReplay, QString(), false},
        {"another replay open", recordInfo(1, "https://h/r.rec"), Open::AnotherReplay, QString(), true},
        {"net error", ServedReply().dropped(), Open::Nothing, localeText("IDS_GET_COURSE_REPLAY_URL_FAILED"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordReply(c.reply);
        entered.clear();
        QPointer<FakeClassroom> open;
        switch (c.open) {
            case Open::Nothing: break;
            case Open::LiveClass: open = new FakeClassroom("c9", 0); break;
            case Open::ItsOwnReplay: open = new FakeClassroom("r1", 1); break;
            case Open::AnotherReplay: open = new FakeClassroom("r9", 1); break;
        }
        ClassroomLauncher launcher;
        QSignalSpy rejected(&launcher, &ClassroomLauncher::enterReplayRejected);
        CourseInfo replay = course("r1");
        // A stale address that the reply must replace: the entry below has to carry the served
        // one.
        replay.recordurl = QStringLiteral("old");
        // Started in all cases, even with the course's own replay open, because the record is
        // asked for before the open window is considered.
        EXPECT_EQ(launcher.launchReplay(replay), ClassroomLauncher::Started);
        // Nothing is closed before the record's answer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.open != Open::Nothing) {
            ASSERT_TRUE(open);
            EXPECT_EQ(open->closeAsked, 0);
        }
        // A launch ends in one of three ways: rejected, entered, or an open window shown. The null
        // test on `open` is needed because a replaced replay is deleted during the wait.
        ASSERT_TRUE(waitUntil([&] { return !rejected.isEmpty() || !entered.isEmpty() || (open && open->shown > 0); }));
        // One more turn of the loop, so that a second signal or entry still queued would be
        // counted below.
        QCoreApplication::processEvents();
        if (c.rejection.isEmpty()) {
            EXPECT_TRUE(rejected.isEmpty());
        } else {
            ASSERT_EQ(rejected.size(), 1);
            EXPECT_EQ(rejected[0][0].toString(), c.rejection);
        }
        ASSERT_EQ(entered.size(), c.enters ? 1 : 0);
        if (c.enters) {
            EXPECT_EQ(entered[0].info.course_id, QStringLiteral("r1"));
            EXPECT_EQ(entered[0].info.course_name, QStringLiteral("数学"));
            EXPECT_EQ(entered[0].info.recordurl, QStringLiteral("https://h/r.rec"));
            // A replay does not go through the room connect, so it has no connection parameters.
            EXPECT_TRUE(entered[0].connParam.isNull());
            EXPECT_TRUE(entered[0].replay);
        }
        switch (c.open) {
            case Open::Nothing: break;
            case Open::LiveClass:
                // The class the user is in stays: never asked to close, still the current window.
                ASSERT_TRUE(open);
                EXPECT_EQ(open->closeAsked, 0);
                EXPECT_EQ(FakeClassroom::current(), open.data());
                break;
            case Open::ItsOwnReplay:
                ASSERT_TRUE(open);
                EXPECT_EQ(open->shown, 1);
                EXPECT_EQ(open->closeAsked, 0);
                break;
            case Open::AnotherReplay:
                // Replaced: closed once and gone before the new one was entered.
                EXPECT_FALSE(open);
                break;
        }
        EXPECT_EQ(service().requestsTo("/course/record_info").value(0).json().value("course_id").toString(),
                  QStringLiteral("r1"));
        // The check above reads the first request on the path, so old requests must not carry over
        // to the next case.
        service().clearRequests();
        // Deletes the window that the live class and own replay cases leave open, so the next case
        // starts with an empty slot.
        FakeClassroom::reset();
    }
}

TEST_F(ClassroomLauncherTest, AnotherReplayOpensOnlyOnceTheOldWindowIsGone) {
    recordReply(recordInfo(1, "https://h/new.rec"));
    QPointer<FakeClassroom> old = new FakeClassroom("old", 1);
    ClassroomLauncher launcher;
    // What was entered when the old window went, and the launcher's answer to a launch at that moment.
    QList<int> enteredWhenGone;
    QList<int> launchedWhileWaiting;
    // Holds back the connect of the live launch made in the handler below for 200 ms, so that the
    // replay is entered first and c1 second.
    connectReply(ServedReply::envelope(0, "ok", {{"data", "p"}}).withDelay(200));
    // Runs while the old window is being destroyed. An entry count of 0 at this moment shows that
    // the launcher did not open the new replay beside the old one.
    QObject::connect(old.data(), &QObject::destroyed, &launcher, [&] {
        enteredWhenGone << entered.size();
        launchedWhileWaiting << launcher.launch(course("c1"));
    });
    EXPECT_EQ(launcher.launchReplay(course("r2")), ClassroomLauncher::Started);
    ASSERT_TRUE(waitUntil([&] { return !entered.isEmpty(); }));
    EXPECT_FALSE(old);
    EXPECT_EQ(enteredWhenGone, QList<int>{0});
    // Not pending while it waited.
    EXPECT_EQ(launchedWhileWaiting, QList<int>{ClassroomLauncher::Started});
    ASSERT_EQ(entered.size(), 1);
    EXPECT_EQ(entered[0].info.course_id, QStringLiteral("r2"));
    EXPECT_EQ(entered[0].info.recordurl, QStringLiteral("https://h/new.rec"));
    EXPECT_TRUE(entered[0].replay);
    // The second entry is the live launch of c1, which ran on its own while the replay was
    // waiting.
    ASSERT_TRUE(waitUntil([&] { return entered.size() == 2; }));

    // A launcher gone before the old window: nothing opens.
    recordReply(recordInfo(1, "https://h/x.rec"));
    entered.clear();
    old = new FakeClassroom("old", 1);
    // Its deletion after the close is the test's to time here.
    old->setAttribute(Qt::WA_DeleteOnClose, false);
    {
        // The scope ends the launcher's life after it has asked the old window to close but before
        // that window is deleted, leaving nobody to continue the replay.
        ClassroomLauncher gone;
        gone.launchReplay(course("r3"));
        ASSERT_TRUE(waitUntil([&] { return old->closeAsked == 1; }));
    }
    // This deletion is what a living launcher would have been waiting for. The loop then turns
    // once, so a late entry would be recorded.
    delete old.data();
    QCoreApplication::processEvents();
    EXPECT_TRUE(entered.isEmpty());
}

TEST_F(ClassroomLauncherTest, TheCurrentClassroomIsOwnWhenTheUserHostsIt) {
    EXPECT_FALSE(ClassroomLauncher::currentClassroomIsOwn());
    // No pointer is kept: the constructor puts the fake in the current slot, and reset() deletes
    // it from there. Host 10002 is the logged-in user.
    new FakeClassroom("c1", 0, 10002);
    EXPECT_TRUE(ClassroomLauncher::currentClassroomIsOwn());
    FakeClassroom::reset();
    new FakeClassroom("c1", 0, 10001);
    EXPECT_FALSE(ClassroomLauncher::currentClassroomIsOwn());
    // Unplugged, no class is open and entering only logs.
    FakeClassroom::reset();
    HttpUiHooks::reset();
    EXPECT_FALSE(ClassroomLauncher::currentClassroomIsOwn());
    ClassroomLauncher launcher;
    LogCapture log;
    // Only the UI hooks are unplugged. The fake service still answers the connect, so the launch
    // gets as far as entering.
    EXPECT_EQ(launcher.launch(course("c1")), ClassroomLauncher::Started);
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("no classroom window")); }));
    // Started instead of Pending shows that an entry with no window behind it also leaves the
    // launcher idle.
    EXPECT_EQ(launcher.launch(course("c1")), ClassroomLauncher::Started);
}
