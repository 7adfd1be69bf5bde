// The course store against the loopback course service and the real push channel: the demo schedule by
// day, pushes the service sends on its changes, and failures that empty the store and the badge.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimeZone>
#include <memory>

#include "AccountTestSupport.h"
#include "CourseService.h"
#include "MainWindow/Schedule/Cache/MainCoursewareCacheManager.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Data/IncompleteCourseCollector.h"
#include "MainWindow/Schedule/Notifier/CourseNotifier.h"
#include "MainWindow/Schedule/RoundCornerMark.h"
#include "PushTestServer.h"
#include "ReliableSdk/ReliableApi.h"
#include "TestWait.h"
#include "WebSocket/GlobalWebSocketManager.h"

using Lyn::CourseDataHolder;
using SkyvaneServers::CourseService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// The user SetUp logs in as; the push server is asked for this user's connection.
constexpr quint32 kTeacherUid = 10001;

using SkyvaneNetTest::pushServer;
// Starts the push server during static initialisation, before any test runs. Nothing reads the
// reference, hence the attribute.
[[maybe_unused]] push_test::PushServer& g_started = pushServer();

// The date of an instant in the fixed zone UTC+08:00, whatever zone the machine is in. The offset
// is added after the conversion: 17:00 UTC is already 01:00 of the next day there, and an offset
// of 1 gives the day after that.
QString dayText(qint64 sec, int offsetDays = 0) {
    return QDateTime::fromSecsSinceEpoch(sec, QTimeZone(QByteArrayLiteral("UTC+08:00")))
        .date()
        .addDays(offsetDays)
        .toString(QStringLiteral("yyyy-MM-dd"));
}

// Flattens the store into one "day:id,id" string per group, in map order, and checks on the way
// that the courses of a group are sorted by time. Hidden courses have a group of their own, whose
// key text ends in "hide".
QStringList layout(const CourseDataHolder& store) {
    QStringList out;
    for (auto day = store.courseMap().cbegin(); day != store.courseMap().cend(); ++day) {
        QStringList ids;
        qint64 last = 0;
        for (const auto& obj : day.value()) {
            ids << obj->data().course_id;
            // Equal start times are allowed; only a step back in time fails.
            EXPECT_GE(obj->data().course_time, last) << "by time within a day";
            last = obj->data().course_time;
        }
        out << day.key().text + ":" + ids.join(',');
    }
    return out;
}

class CourseDataHolderNetTest : public SkyvaneNetTest::AccountNetTest {
protected:
    void SetUp() override {
        AccountNetTest::SetUp();
        courses = std::make_unique<CourseService>(*accounts);
        // The service asks for the time through this lambda on each use, so it follows nowMs and
        // agrees with the days the tests compute from it.
        courses->setClock([this] { return nowMs; });
        const qint64 now = nowMs / 1000;
        courses->setCourses(CourseService::demoCourses(now) + CourseService::demoScheduleCourses(now));
        // Joins the two servers: what the course service wants to push goes out over the push
        // server's real connection to the client.
        courses->setPusher([](quint32 uid, quint16 msgid, const QByteArray& data) {
            pushServer().push(uid, msgid, CourseService::kPushChannel, data.toStdString());
        });
        courses->install(service());
        ASSERT_TRUE(loginAs(QStringLiteral("13800000001")));
        // Short intervals, so that connecting, resending and heartbeats take fractions of a second
        // and fit within the tests' waits.
        ReliableSdk::ReliableTiming timing;
        timing.connect_timeout_ms = 1000;
        timing.reconnect_interval_ms = 100;
        timing.connect_resend_ms = 100;
        timing.heartbeat_interval_ms = 100;
        timing.idle_wait_ms = 5;
        timing.destroy_wait_ms = 3000;
        ReliableSdk::reliable_set_timing(&timing);
        Lyn::GlobalWebSocketManager::getInstance()->setRetryIntervals(100, 400);
        ASSERT_TRUE(Lyn::GlobalWebSocketManager::getInstance()->create());
        // The client logs in from the event loop once connected.
        ASSERT_TRUE(waitUntil([] { return pushServer().connectionOf(kTeacherUid) != 0; }));
        // Created only once the push connection is up, so a push that a test triggers has a client
        // to reach.
        store = std::make_unique<CourseDataHolder>();
    }
    void TearDown() override {
        // The store goes first, while the push connection it listens to still exists.
        store.reset();
        Lyn::GlobalWebSocketManager::getInstance()->destroy();
        ReliableSdk::reliable_set_timing(nullptr);
        // A refresh hands courses to the cache manager, whose downloads ask this service for
        // files. They are stopped before the handlers are removed.
        Lyn::MainCoursewareCacheManager::getInstance()->stopAll();
        service().clearHandlers();
        AccountNetTest::TearDown();
    }
    // Returns whether the list arrived in time. The signal must come from the event loop during
    // wait(), so the spy is set up before the request starts.
    bool refresh() {
        QSignalSpy finished(store.get(), &CourseDataHolder::refreshFinished);
        store->refresh();
        return finished.wait(SkyvaneTest::kWaitMs);
    }
    // Changes the service's courses by calling its handler directly, with no HTTP in between; what
    // the client learns of the change comes by push. A reply without a code reads as -1 and so
    // counts as a failure.
    bool local(const QJsonObject& body) {
        const ServedReply r = courses->localCourse([&] {
            ServedRequest q;
            q.method = "POST";
            q.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
            return q;
        }());
        return QJsonDocument::fromJson(r.body).object().value("code").toInt(-1) == 0;
    }
    std::unique_ptr<CourseService> courses;
    std::unique_ptr<CourseDataHolder> store;
};

}  // namespace

TEST_F(CourseDataHolderNetTest, TheDemoScheduleAndThePushesOfItsChanges) {
    QSignalSpy reset(store.get(), &CourseDataHolder::incompleteCourseReset);
    // This signal carries a difference, while incompleteCourseReset carries the full count.
    QSignalSpy changed(store.get(), &CourseDataHolder::incompleteCountChanged);
    ASSERT_TRUE(refresh());
    const qint64 now = nowMs / 1000;
    const QString d = dayText(now, 1);
    const QStringList days = layout(*store);
    ASSERT_EQ(days.size(), 5);
    EXPECT_EQ(days[1], d + ":" + CourseService::kDemoTomorrowAId + "," + CourseService::kDemoTomorrowBId);
    // A day's hidden group comes right after the day itself, because its key is the same date with
    // "hide" added.
    EXPECT_EQ(days[2], d + "hide:" + CourseService::kDemoHiddenId);
    EXPECT_TRUE(days[3].startsWith(dayText(now, 2) + ":"));
    ASSERT_EQ(reset.size(), 1);
    // Three demo courses are hosted by this user and still have no courseware; later pushes count
    // up or down from here.
    EXPECT_EQ(reset[0][0].toInt(), 3);
    // Courses with courseware went to the real cache manager, which fetches them from the service.
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const ServedRequest& r : service().requests()) {
                if (r.path.startsWith("/local/files/")) return true;
            }
            return false;
        }));

    // A hosted course without courseware is pushed: +1; its courseware: -1.
    ASSERT_TRUE(local({{"op", "add"}, {"course_id", "910077"}, {"name", "加课"}, {"start_minutes", 120}}));
    ASSERT_TRUE(waitUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(changed[0][0].toInt(), 1);
    ASSERT_TRUE(local({{"op", "mate"}, {"course_id", "910077"}, {"net_path", "/课件/数学/函数讲义.pdf"}}));
    ASSERT_TRUE(waitUntil([&] { return changed.size() == 2; }));
    EXPECT_EQ(changed[1][0].toInt(), -1);

    // One second later: a new object for the course.
    const auto findId = [&](const QString& id) -> QSharedPointer<Lyn::CourseInfoObject> {
        for (const auto& day : store->courseMap()) {
            for (const auto& obj : day) {
                if (obj->data().course_id == id) return obj;
            }
        }
        return {};
    };
    // This strong reference keeps the old object alive after the store drops it. Its time can
    // still be read below, and a new object can't reuse its address and pass for the same one.
    const auto before = findId("910077");
    ASSERT_NE(before, nullptr);
    QSignalSpy gone(before.data(), &Lyn::CourseInfoObject::deleted);
    // The course was added at 120 minutes, or 7200 seconds; 7201 moves it by the smallest step.
    ASSERT_TRUE(local({{"op", "move"}, {"course_id", "910077"}, {"start_seconds", 120 * 60 + 1}}));
    ASSERT_TRUE(waitUntil([&] { return gone.size() == 1; }));
    ASSERT_NE(findId("910077"), nullptr);
    EXPECT_NE(findId("910077"), before);
    EXPECT_EQ(findId("910077")->data().course_time, before->data().course_time + 1);

    // app_hide flips: the course moves to its day's hidden group.
    QSignalSpy updated(store.get(), &CourseDataHolder::courseUpdated);
    ASSERT_TRUE(local({{"op", "update"}, {"course_id", CourseService::kDemoTomorrowBId}, {"app_hide", 1}}));
    ASSERT_TRUE(waitUntil([&] { return updated.size() == 1; }));
    // The group keeps index 2, since the other course of that day stays visible and holds the day
    // at index 1. Within the hidden group the moved course sorts first by time.
    EXPECT_EQ(layout(*store)[2], d + "hide:" + CourseService::kDemoTomorrowBId + "," + CourseService::kDemoHiddenId);

    // The last course of a day takes the day with it.
    const int daysBefore = store->courseMap().size();
    QSignalSpy deleted(store.get(), &CourseDataHolder::courseDeleted);
    ASSERT_TRUE(local({{"op", "delete"}, {"course_id", CourseService::kDemoFourthDayId}}));
    ASSERT_TRUE(waitUntil([&] { return deleted.size() == 1; }));
    EXPECT_EQ(store->courseMap().size(), daysBefore - 1);

    // The countdown passes through.
    QSignalSpy countdown(store.get(), &CourseDataHolder::sigCountdown);
    ASSERT_TRUE(local({{"op", "countdown"}, {"course_id", CourseService::kDemoLectureId}, {"end_minutes", 5}}));
    ASSERT_TRUE(countdown.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(countdown[0][0].value<Lyn::CourseCountdownInfo>().course_end_time, now + 5 * 60);
}

TEST_F(CourseDataHolderNetTest, PushesBeforeTheFirstListAreReplayedInOrder) {
    // A delete and a re-create of the soon course before the store has loaded anything.
    QSignalSpy countdown(store.get(), &CourseDataHolder::sigCountdown);
    ASSERT_TRUE(local({{"op", "delete"}, {"course_id", CourseService::kDemoSoonId}}));
    ASSERT_TRUE(
        local({{"op", "add"}, {"course_id", CourseService::kDemoSoonId}, {"name", "重排"}, {"start_minutes", 15}}));
    ASSERT_TRUE(local({{"op", "countdown"}, {"course_id", CourseService::kDemoLectureId}}));
    ASSERT_TRUE(countdown.wait(SkyvaneTest::kWaitMs));  // the countdown is never parked
    // Only the delete and the add are held back, because the store has no list yet to apply them
    // to.
    ASSERT_TRUE(waitUntil([&] { return store->notifier()->parkedCount() == 2; }));
    ASSERT_TRUE(refresh());
    // The loaded list already contains the re-created course, and the parked pushes are then
    // applied to it. Delete followed by add leaves the course in place; the reverse order would
    // remove it.
    EXPECT_EQ(store->notifier()->parkedCount(), 0);
    bool found = false;
    for (const auto& day : store->courseMap()) {
        for (const auto& obj : day) found = found || obj->data().course_id == CourseService::kDemoSoonId;
    }
    EXPECT_TRUE(found) << "the re-created course lives";
}

TEST_F(CourseDataHolderNetTest, AFailedRefreshEmptiesTheStoreAndTheBadge) {
    // The course badge, wired to the store as the navigation bar wires it.
    QWidget bar;
    Lyn::RoundCornerMark badge(7, 7, &bar);
    // A child widget is visible only if its parent is, so the bar must be shown for the badge
    // checks to mean anything.
    bar.show();
    QObject::connect(store.get(), &CourseDataHolder::incompleteCourseReset, &badge, &Lyn::RoundCornerMark::setNumber);
    QObject::connect(store.get(), &CourseDataHolder::incompleteCountChanged, &badge, &Lyn::RoundCornerMark::incrNumber);
    ASSERT_TRUE(refresh());
    ASSERT_FALSE(store->courseMap().isEmpty());
    EXPECT_EQ(badge.text(), QStringLiteral("3"));
    QSignalSpy reset(store.get(), &CourseDataHolder::incompleteCourseReset);
    QSignalSpy error(store.get(), &CourseDataHolder::refreshErrorRespond);
    // Takes over the route of the course list until install() below puts the service's own handler
    // back.
    service().on("POST", "/course/user_courses",
                 [](const ServedRequest&) { return ServedReply::envelope(36, QStringLiteral("service busy")); });
    store->refresh();
    ASSERT_TRUE(error.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(error[0][0].toInt(), 36);
    EXPECT_TRUE(store->courseMap().isEmpty());
    // The failure also resets the count to 0, which hides the badge; otherwise it would still show
    // 3 over an empty store.
    EXPECT_EQ(reset.back()[0].toInt(), 0);
    EXPECT_FALSE(badge.isVisible());
    // A hosted course without courseware that the service adds now counts from none.
    ASSERT_TRUE(local({{"op", "add"}, {"course_id", "900091"}, {"name", "加课"}, {"start_minutes", 30}}));
    ASSERT_TRUE(waitUntil([&] { return badge.isVisible(); }));
    EXPECT_EQ(badge.text(), QStringLiteral("1"));

    courses->install(service());
    ASSERT_TRUE(refresh());
    // The three demo courses and the one added during the outage, which the service kept: 3 + 1 =
    // 4.
    EXPECT_EQ(badge.text(), QStringLiteral("4"));
    QSignalSpy netError(store.get(), &CourseDataHolder::refreshNetError);
    // The connection is dropped instead of answered, so this ends in refreshNetError, whereas the
    // envelope with code 36 ended in refreshErrorRespond.
    service().on("POST", "/course/user_courses",
                 [](const ServedRequest&) { return ServedReply::raw(200, "").dropped(); });
    store->refresh();
    ASSERT_TRUE(netError.wait(SkyvaneTest::kWaitMs));
    EXPECT_TRUE(store->courseMap().isEmpty());
    EXPECT_EQ(reset.back()[0].toInt(), 0);
    EXPECT_FALSE(badge.isVisible());
    // A hidden badge could still hold an old number, and the next increment would then start from
    // it.
    EXPECT_EQ(badge.number(), 0);
}
