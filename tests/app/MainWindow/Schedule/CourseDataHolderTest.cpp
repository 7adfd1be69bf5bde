// The course store, its push parser and the incomplete-course collector, fed through the real push
// dispatcher (message text in, as the push channel hands it over) and with course list replies built here.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimeZone>

#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CourseListResponse.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Data/IncompleteCourseCollector.h"
#include "MainWindow/Schedule/Notifier/CourseNotifier.h"
#include "MainWindow/Schedule/Object/CourseInfoObject.h"
#include "MainWindow/Schedule/RoundCornerMark.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using Lyn::CourseDataHolder;
using Lyn::CourseInfo;
using Lyn::CourseInfoObject;
using Lyn::SortableDateString;

namespace {

// Has to equal the uid in the login text of SetUp: a course with this host_uid counts as hosted by
// the logged-in user, which the incomplete count depends on.
constexpr quint32 kMe = 10001;
constexpr quint32 kOther = 10009;

// Seconds of a wall-clock time in the service's zone.
qint64 at(int day, int hour, int minute = 0) {
    // The zone is given explicitly so the seconds don't depend on the machine's own zone. at(10,
    // 0) is 16:00 UTC on March 9, yet it has to land in the day group of March 10.
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone(QByteArrayLiteral("UTC+08:00")))
        .toSecsSinceEpoch();
}

// Builds one course wrapper, used for list replies (through courseOf) and as the "course" part of
// a push. The default empty net_path is what makes a course hosted by kMe incomplete; pass a path
// to keep it out of the count.
QJsonObject courseJson(const QString& id, qint64 time, quint32 host, const QString& netPath = QString(),
                       int appHide = 0, const QString& code = QString()) {
    // The host goes in as qint64 because QJsonValue has no constructor for quint32, and the plain
    // value would be ambiguous.
    QJsonObject info{{"course_id", id},
                     {"course_name", "课程 " + id},
                     {"course_time", time},
                     {"host_uid", qint64(host)},
                     {"app_hide", appHide},
                     {"invitationCode", code},
                     {"flag", 0}};
    return {{"course_info", info},
            {"mate_info", QJsonObject{{"net_path", netPath}}},
            {"teacher_info", QJsonObject{{"nick_name", "王芳"}}}};
}

// Runs the wrapper through the program's own JSON parser instead of filling the fields by hand, so
// list records and pushed records start from the same JSON shape.
CourseInfo courseOf(const QJsonObject& wrapper) {
    CourseInfo info;
    Lyn::CourseHttpHelper::parseCourseAllInfo(wrapper, info);
    return info;
}

// A code other than 0 makes it a failed reply. The courses are attached even then, which lets a
// test show that the store ignores them.
QSharedPointer<Lyn::CourseListResponse> reply(const QList<QJsonObject>& courses, int code = 0) {
    auto r = QSharedPointer<Lyn::CourseListResponse>::create();
    r->code = code;
    r->kind = 1;
    for (const QJsonObject& c : courses) r->course_list << courseOf(c);
    return r;
}

// Turns the body into message text and dispatches it by its number. The tests read the store
// straight after this call without running an event loop, so they rely on the handling being
// finished when it returns. As used below, 111 adds, 112 updates, 113 deletes, 114 to 116 change
// the state, 117 brings courseware and 162 a countdown.
void push(int id, const QJsonObject& body) {
    Lyn::WebSocketJobDispatcher::getInstance()->dispatch(static_cast<Lyn::WebSocketMsgId>(id),
                                                         QString::fromUtf8(QJsonDocument(body).toJson()));
}

// Day texts in map order, and the ids of each day in vector order.
QStringList layout(const CourseDataHolder& store) {
    QStringList out;
    // Iterators instead of a range-for, because a range-for over a QMap gives the values without
    // the day keys. One entry reads like "2026-03-10:d09,d10".
    for (auto day = store.courseMap().cbegin(); day != store.courseMap().cend(); ++day) {
        QStringList ids;
        for (const auto& obj : day.value()) ids << obj->data().course_id;
        out << day.key().text + ":" + ids.join(',');
    }
    return out;
}

// Every object once in the whole map, no empty day.
void expectSound(const CourseDataHolder& store) {
    // Raw pointers, so this compares objects and not course ids: it finds one object filed under
    // two days, but not two objects with the same id.
    QSet<const CourseInfoObject*> seen;
    for (const auto& day : store.courseMap()) {
        EXPECT_FALSE(day.isEmpty());
        // The && stops at an object already seen and fails the expectation; otherwise the comma
        // expression inserts it and yields true.
        for (const auto& obj : day) EXPECT_TRUE(!seen.contains(obj.data()) && (seen.insert(obj.data()), true));
    }
}

// Gives the first match in map order, or a null pointer when the course is absent. The caller's
// shared pointer keeps the object alive after the store drops it, which lets the tests look at
// courses that have left.
QSharedPointer<CourseInfoObject> find(const CourseDataHolder& store, const QString& id) {
    for (const auto& day : store.courseMap()) {
        for (const auto& obj : day) {
            if (obj->data().course_id == id) return obj;
        }
    }
    return {};
}

class CourseDataHolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Who counts as the host is judged against this login, so it has to be in place before a
        // test loads a reply.
        PLoginManager::getInstance()->updateLoginInfo(
            R"({"uid":10001,"token":"t","phoneno":"13800000001","biz_type":1001})");
    }
    // D = March 10, E = March 11.
    void load() {
        // The courses are deliberately out of order: d10 comes before d09, so a layout of d09,d10
        // proves that the store sorts by time. Of the four, d10 and dh are incomplete, d09 has
        // courseware, e1 belongs to another host, and dh sits in the hidden group.
        store.resetData(reply({courseJson("d10", at(10, 10), kMe), courseJson("d09", at(10, 9), kMe, "/课件/a.pdf"),
                               courseJson("dh", at(10, 8), kMe, QString(), 1), courseJson("e1", at(11, 9), kOther)}));
    }
    // Declared before the store, so the temporary home exists when the store is built and goes
    // away after it.
    SkyvaneTest::TempHome home;
    CourseDataHolder store;
};

}  // namespace

TEST(SortableDateStringTest, DayKeysAndTheirOrder) {
    // The suffix belongs to app_hide 1 alone; 2 gives the plain day. The last row adds 4294967296
    // to 1773115200, which is March 10 at 12:00; cutting the sum 6068082496 to 32 bits gives
    // 1773115200 again.
    struct Case {
        qint64 time;
        int appHide;
        const char* text;
    } const cases[] = {
        {at(10, 0), 0, "2026-03-10"},
        {at(10, 23, 59), 0, "2026-03-10"},
        {at(10, 8), 1, "2026-03-10hide"},
        {at(10, 8), 2, "2026-03-10"},
        {at(11, 0), 0, "2026-03-11"},
        // Only the low 32 bits count.
        {at(10, 12) + (qint64(1) << 32), 0, "2026-03-10"},
    };
    for (const Case& c : cases) {
        CourseInfo info;
        info.course_time = c.time;
        info.app_hide = c.appHide;
        EXPECT_EQ(CourseInfoObject::dayKeyOf(info, 1).text, QString::fromLatin1(c.text)) << c.time;
    }
    // The direction is stored in each key, so the keys of one map must agree on it. Ascending, the
    // hidden group falls between its own day and the next, as "2026-03-10" < "2026-03-10hide" <
    // "2026-03-11"; with 0 the whole order turns round.
    for (int ascending : {1, 0}) {
        QMap<SortableDateString, int> map;
        map.insert({"2026-03-11", ascending}, 3);
        map.insert({"2026-03-10", ascending}, 1);
        map.insert({"2026-03-10hide", ascending}, 2);
        EXPECT_EQ(map.values(), ascending ? (QList<int>{1, 2, 3}) : (QList<int>{3, 2, 1}));
    }
}

TEST_F(CourseDataHolderTest, ReplyGivesDaysByTimeAndTheIncompleteCount) {
    // The spies have to be there before load(), because resetData emits while it runs.
    QSignalSpy reset(&store, &CourseDataHolder::incompleteCourseReset);
    QSignalSpy finished(&store, &CourseDataHolder::refreshFinished);
    load();
    EXPECT_EQ(layout(store), (QStringList{"2026-03-10:d09,d10", "2026-03-10hide:dh", "2026-03-11:e1"}));
    ASSERT_EQ(reset.size(), 1);
    EXPECT_EQ(reset[0][0].toInt(), 2);  // d10 and dh: hosted by me without courseware; e1 is another's
    EXPECT_EQ(finished.size(), 1);
    // dh starts earlier, at 8:00, but d10 is the top one: the hidden group comes after the plain
    // group of the same day.
    EXPECT_EQ(store.getIncompeleteCourseTop()->data().course_id, QStringLiteral("d10"));
    EXPECT_TRUE(store.notifier()->isReady());
    EXPECT_EQ(store.searchFutureInviteCode("none"), nullptr);
    // A class_type of -1 is how the returned record says that there is no trial course.
    EXPECT_EQ(store.trialCourseInfo().class_type, -1);
    EXPECT_FALSE(store.isTrialCourseExist());
}

// One long sequence on one store: each block starts from what the blocks before it left, so moving
// or dropping a push changes the later layouts and counts.
TEST_F(CourseDataHolderTest, PushesChangeTheStore) {
    load();
    // Created after load(), so the sizes below count pushes and not the first reply.
    QSignalSpy changed(&store, &CourseDataHolder::incompleteCountChanged);
    QSignalSpy added(&store, &CourseDataHolder::courseAdded);
    QSignalSpy deleted(&store, &CourseDataHolder::courseDeleted);

    // A hosted course without courseware: +1; the same again: nothing.
    push(111, {{"course", courseJson("d11", at(10, 11), kMe)}});
    push(111, {{"course", courseJson("d11", at(10, 11), kMe)}});
    EXPECT_EQ(added.size(), 1);
    // The new course is put in place by its start time, 11:00 after 10:00, and not just added to a
    // new group.
    EXPECT_EQ(layout(store)[0], QStringLiteral("2026-03-10:d09,d10,d11"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 1);

    // Courseware by push: -1, and the course's views redraw with the new record.
    const auto d11 = find(store, "d11");
    QString drawn;
    // The handler runs inside the push and reads the record at that moment, so the path it
    // collects shows that the record was written before updated was emitted. A second emission
    // would add a second entry to the text.
    QObject::connect(d11.data(), &CourseInfoObject::updated, &store,
                     [&] { drawn += d11->data().mate_info.net_path + ";"; });
    push(117, {{"courseid", "d11"}, {"mate_info", QJsonObject{{"net_path", "/课件/b.pptx"}}}});
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].toInt(), -1);
    EXPECT_EQ(find(store, "d11")->data().mate_info.net_path, QStringLiteral("/课件/b.pptx"));
    EXPECT_EQ(drawn, QStringLiteral("/课件/b.pptx;"));

    // Same start: the object is updated in place.
    const auto d10 = find(store, "d10");
    QSignalSpy d10Updated(d10.data(), &CourseInfoObject::updated);
    QSignalSpy d10Deleted(d10.data(), &CourseInfoObject::deleted);
    // The record is the same as the loaded one, name included; the update is still announced once,
    // so equal data does not silence the signal.
    QJsonObject renamed = courseJson("d10", at(10, 10), kMe);
    push(112, {{"course", renamed}});
    EXPECT_EQ(d10Updated.size(), 1);
    EXPECT_EQ(find(store, "d10"), d10);

    // Start one second later: a new object, the old one told it left.
    push(112, {{"course", courseJson("d10", at(10, 10) + 1, kMe)}});
    // Still 1: a moved course is announced by deleted on its old object and not by another
    // updated. Whoever holds the old object has to let go of it and take the new one.
    EXPECT_EQ(d10Updated.size(), 1);
    EXPECT_EQ(d10Deleted.size(), 1);
    ASSERT_NE(find(store, "d10"), nullptr);
    EXPECT_NE(find(store, "d10"), d10);
    EXPECT_EQ(changed.back()[0].toInt(), 1);  // -1 then +1 for the re-created course

    // app_hide flips: the course moves to the hidden group, and back.
    push(112, {{"course", courseJson("d09", at(10, 9), kMe, "/课件/a.pdf", 1)}});
    // The start time did not change, only app_hide, and that is enough to change the day key and
    // move the course. In its new group it is sorted by time again: dh at 8:00, then d09 at 9:00.
    EXPECT_EQ(layout(store), (QStringList{"2026-03-10:d10,d11", "2026-03-10hide:dh,d09", "2026-03-11:e1"}));
    push(112, {{"course", courseJson("d09", at(10, 9), kMe, "/课件/a.pdf", 0)}});
    EXPECT_EQ(layout(store), (QStringList{"2026-03-10:d09,d10,d11", "2026-03-10hide:dh", "2026-03-11:e1"}));

    // The last course of a day takes the day with it.
    push(113, {{"courseid", "e1"}});
    // Two groups are left, March 10 and its hidden group; the key of March 11 went with e1.
    EXPECT_EQ(layout(store).size(), 2);
    // A number as course id is no id.
    push(113, {{"courseid", 900001}});
    EXPECT_EQ(layout(store).size(), 2);

    // States; the over flag is set before anyone hears of it.
    const auto dh = find(store, "dh");
    // The pointer dh taken above keeps the object readable after the over push has removed it from
    // the store.
    push(114, {{"courseid", "dh"}});
    EXPECT_EQ(dh->data().flag, 2);
    push(115, {{"courseid", "dh"}});
    EXPECT_EQ(dh->data().flag, 3);
    // -1 is not a flag that these pushes set, so it would show that the handler did not run.
    int flagSeen = -1;
    bool goneWhenOver = false;
    // The flag is copied inside the handler, at the moment of the signal. Reading it after the
    // push could not tell whether it was set before or after courseDeleted.
    QObject::connect(&store, &CourseDataHolder::courseDeleted,
                     [&](QSharedPointer<const CourseInfoObject> obj) { flagSeen = obj->data().flag; });
    // find gives null once the course is out of the map, so this records whether the removal came
    // before over. A listener that rebuilds its view on over therefore sees a store without the
    // course.
    QObject::connect(dh.data(), &CourseInfoObject::over, [&] { goneWhenOver = !find(store, "dh"); });
    push(116, {{"courseid", "dh"}});
    EXPECT_EQ(flagSeen, 1);
    EXPECT_TRUE(goneWhenOver);
    // dh was the last hidden course, so its group is gone as well.
    EXPECT_EQ(layout(store), (QStringList{"2026-03-10:d09,d10,d11"}));
    // After the over, nothing reaches the course any more.
    push(115, {{"courseid", "dh"}});
    // The push would set 3 on a stored course; the object held here keeps 1 because the store no
    // longer finds its id.
    EXPECT_EQ(dh->data().flag, 1);
    expectSound(store);
    // d11 left the count when its courseware came and dh when it was over.
    EXPECT_EQ(store.collector()->size(), 1);  // d10
}

TEST_F(CourseDataHolderTest, RecordsWithoutCourseIdAreDroppedAndTheCountdownPasses) {
    load();
    QSignalSpy added(&store, &CourseDataHolder::courseAdded);
    QSignalSpy countdown(&store, &CourseDataHolder::sigCountdown);
    // Two forms of the same case: a course without course_id, then a body without any course.
    // Neither may be announced or create a day group.
    push(111, {{"course", QJsonObject{{"course_info", QJsonObject{{"course_name", "无编号"}}}}}});
    push(111, QJsonObject{});
    EXPECT_EQ(added.size(), 0);
    EXPECT_EQ(layout(store).size(), 3);
    // The countdown leaves the stored courses alone and is handed on as a signal with the id and
    // the end time.
    push(162, {{"courseid", "d10"}, {"course_end_time", 1773123456}});
    ASSERT_EQ(countdown.size(), 1);
    const auto info = countdown[0][0].value<Lyn::CourseCountdownInfo>();
    EXPECT_EQ(info.courseid, QStringLiteral("d10"));
    EXPECT_EQ(info.course_end_time, 1773123456);
}

TEST_F(CourseDataHolderTest, ParkedMessagesPlayInArrivalOrder) {
    // Until the first successful reply, pushes that change courses are parked and played back
    // after the list is in. A countdown needs no list and is passed on at once.
    QSignalSpy countdown(&store, &CourseDataHolder::sigCountdown);
    // Before the first list: delete then re-create d10, two updates of e1 (the later one wins), and a
    // countdown that passes at once.
    push(113, {{"courseid", "d10"}});
    push(111, {{"course", courseJson("d10", at(10, 10), kMe)}});
    QJsonObject first = courseJson("e1", at(11, 9), kOther);
    // toObject returns a copy, so each change of the name has to be written back under
    // "course_info" before the record is pushed.
    QJsonObject firstInfo = first["course_info"].toObject();
    firstInfo["course_name"] = "旧名";
    first["course_info"] = firstInfo;
    QJsonObject second = first;
    firstInfo["course_name"] = "新名";
    second["course_info"] = firstInfo;
    push(112, {{"course", first}});
    push(112, {{"course", second}});
    push(162, {{"courseid", "x"}});
    EXPECT_EQ(countdown.size(), 1);
    // The delete, the add and the two updates; the countdown is not among them.
    EXPECT_EQ(store.notifier()->parkedCount(), 4);

    // A failed refresh does not make the parser ready.
    store.resetData(reply({}, 5));
    EXPECT_EQ(store.notifier()->parkedCount(), 4);

    // This list holds d10 and e1 too, under the name the list gives them, so the parked messages
    // have to be applied on top of it.
    load();
    EXPECT_EQ(store.notifier()->parkedCount(), 0);
    // Present because the delete is played before the add. The other way round, the delete would
    // take away the course just added.
    ASSERT_NE(find(store, "d10"), nullptr);
    EXPECT_EQ(find(store, "e1")->data().course_name, QStringLiteral("新名"));
    // d10 and dh. d10 was in the list, was deleted and came back, and is still counted once.
    EXPECT_EQ(store.collector()->size(), 2);
    expectSound(store);
}

TEST_F(CourseDataHolderTest, FailedRefreshEmptiesTheStoreAndTheBadge) {
    // The course badge, wired to the store as the navigation bar wires it.
    QWidget bar;
    // Declared after bar, so it is destroyed first. In the other order bar would delete its child,
    // which lives on the stack.
    Lyn::RoundCornerMark badge(7, 7, &bar);
    bar.show();
    // The reset signal carries the full count and the change signal a difference, so the badge is
    // right only if both are connected and a reset comes whenever the store is emptied.
    QObject::connect(&store, &CourseDataHolder::incompleteCourseReset, &badge, &Lyn::RoundCornerMark::setNumber);
    QObject::connect(&store, &CourseDataHolder::incompleteCountChanged, &badge, &Lyn::RoundCornerMark::incrNumber);
    // Three hosted courses without courseware.
    const auto loadThree = [&] {
        store.resetData(reply({courseJson("d10", at(10, 10), kMe), courseJson("d11", at(10, 11), kMe),
                               courseJson("e2", at(11, 10), kMe)}));
        // An ASSERT in a lambda leaves the lambda and not the test.
        ASSERT_EQ(badge.text(), QStringLiteral("3"));
    };
    loadThree();
    QSignalSpy reset(&store, &CourseDataHolder::incompleteCourseReset);
    QSignalSpy error(&store, &CourseDataHolder::refreshErrorRespond);
    QSignalSpy finished(&store, &CourseDataHolder::refreshFinished);
    // The reply carries a course as well as the error code; the empty map below shows that z was
    // not taken.
    store.resetData(reply({courseJson("z", at(12, 9), kMe)}, 36));
    EXPECT_TRUE(store.courseMap().isEmpty());
    ASSERT_EQ(reset.size(), 1);
    EXPECT_EQ(reset[0][0].toInt(), 0);
    ASSERT_EQ(error.size(), 1);
    EXPECT_EQ(error[0][0].toInt(), 36);
    // A failed refresh reports the error in place of finished, so code that waits for the end of a
    // refresh has to listen to both.
    EXPECT_EQ(finished.size(), 0);
    EXPECT_FALSE(badge.isVisible());
    EXPECT_EQ(badge.number(), 0);
    // A hosted course without courseware pushed after it counts from none.
    push(111, {{"course", courseJson("n1", at(12, 10), kMe)}});
    // The push took effect at once: a failed refresh after a good one does not put the parser back
    // to parking messages.
    EXPECT_TRUE(badge.isVisible());
    EXPECT_EQ(badge.text(), QStringLiteral("1"));

    // The badge shows 3 again and not 4, since a reply replaces the count instead of adding to it.
    loadThree();
    QSignalSpy netError(&store, &CourseDataHolder::refreshNetError);
    // The network failure takes its own path with its own signal, but has to leave the same empty
    // store and hidden badge as an error code.
    store.slotRefreshNetError(7, "timeout");
    EXPECT_TRUE(store.courseMap().isEmpty());
    EXPECT_EQ(reset.back()[0].toInt(), 0);
    EXPECT_EQ(netError.size(), 1);
    EXPECT_FALSE(badge.isVisible());
    // A push about a course that left does nothing.
    push(113, {{"courseid", "d10"}});
    EXPECT_TRUE(store.courseMap().isEmpty());
    // Had the delete still sent a -1, the badge would have left 0 here and the next course would
    // be counted wrongly.
    EXPECT_EQ(badge.number(), 0);
    push(111, {{"course", courseJson("n2", at(12, 11), kMe)}});
    EXPECT_EQ(badge.text(), QStringLiteral("1"));
}

TEST_F(CourseDataHolderTest, ACardsCoursewareReplyRetestsTheCollector) {
    load();
    QSignalSpy changed(&store, &CourseDataHolder::incompleteCountChanged);
    const auto d10 = find(store, "d10");
    auto resp = QSharedPointer<Lyn::CourseMateResponse>::create();
    resp->mate_info.net_path = "/课件/c.pdf";
    resp->mate_info.origin_url = "https://127.0.0.1/c.pdf";
    // Emitted on the object itself, as a card does when its own request is answered. The store has
    // to be listening to the objects it holds, because no push is involved.
    emit d10->mateHttpUpdated(resp);
    EXPECT_EQ(d10->data().mate_info.net_path, QStringLiteral("/课件/c.pdf"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toInt(), -1);
    // load() leaves d10 and dh in the collector; d10 now has a path, so dh remains.
    EXPECT_EQ(store.collector()->size(), 1);
}

TEST_F(CourseDataHolderTest, InvitationCodesAndTrialCourses) {
    QJsonObject trial = courseJson("t1", at(12, 9), kMe, "/课件/t.pdf");
    QJsonObject trialInfo = trial["course_info"].toObject();
    // A class_type of 1 is what makes this the trial course; the helper leaves the field out.
    trialInfo["class_type"] = 1;
    trial["course_info"] = trialInfo;
    // Two courses share one code. The later one comes first in the reply and the earlier one is
    // hidden, so finding "early" shows that the search goes by date and includes the hidden group.
    store.resetData(reply({courseJson("late", at(12, 9), kMe, "/x.pdf", 0, "ABC123"),
                           courseJson("early", at(11, 9), kMe, "/x.pdf", 1, "ABC123"), trial}));
    ASSERT_NE(store.searchFutureInviteCode("ABC123"), nullptr);
    EXPECT_EQ(store.searchFutureInviteCode("ABC123")->data().course_id, QStringLiteral("early"));
    // The code has to match in case as well.
    EXPECT_EQ(store.searchFutureInviteCode("abc123"), nullptr);
    EXPECT_TRUE(store.isTrialCourseExist());
    EXPECT_EQ(store.trialCourseInfo().course_id, QStringLiteral("t1"));
}
