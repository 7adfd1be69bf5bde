// skyvane-localservice as scripts/run.sh starts it, read through the program's own course store, history
// and course client: the demo teacher's upcoming courses and history as the README's tables list them (44
// past courses in three pages: the newest 4, then 20 and 20), and the open lecture 900031 that anybody
// joins by its code 3141592.
#include <gtest/gtest.h>

#include <QSet>
#include <QSignalSpy>

#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/JoinCourseRequest.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginHttpHelper.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Data/CoursePagedDataHolder.h"
#include "PLogin/PLoginManager.h"
#include "SupervisionLocalServiceEnvironment.h"
#include "TestWait.h"

using SkyvaneTest::waitUntil;

namespace {

using SkyvaneSupervisionTest::kStartMs;
using SkyvaneSupervisionTest::LocalServiceEnvironment;

// Runs while globals are initialised, before the tests start, so the environment's set-up comes
// ahead of SetUpTestSuite below. The variable exists only for that call, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const g_registered =
    ::testing::AddGlobalTestEnvironment(LocalServiceEnvironment::instance());

// Needs the network thread that SetUpTestSuite starts. A reply alone is not success: the stored
// login must also carry this phone, so a reply that leaves the previous user signed in gives
// false.
bool signIn(const QString& phone) {
    Lyn::LoginHttpHelper login;
    QSignalSpy signedIn(&login, &Lyn::LoginHttpHelper::signal_loginResponse);
    login.Login(Lyn::LoginData::populate(phone, QStringLiteral("skyvane123"), false));
    return waitUntil([&] { return signedIn.count() == 1; }, kStartMs) &&
           PLoginManager::getInstance()->getInfo().phoneno == phone;
}

// A set drops duplicates, so it can't show a course listed twice. The history test pairs it with
// countOf(), which counts each entry.
QSet<QString> idsOf(const Lyn::CourseDataMap& map) {
    QSet<QString> ids;
    for (const auto& day : map) {
        for (const auto& obj : day) ids << obj->data().course_id;
    }
    return ids;
}

int countOf(const Lyn::CourseDataMap& map) {
    int n = 0;
    for (const auto& day : map) n += day.size();
    return n;
}

// The signed-in user's upcoming courses as the schedule's store loads them.
QSet<QString> upcoming() {
    // A new store for each call, so the result holds what the service returns now and nothing from
    // an earlier user or load.
    Lyn::CourseDataHolder store;
    QSignalSpy finished(&store, &Lyn::CourseDataHolder::refreshFinished);
    store.refresh();
    // EXPECT and not ASSERT, since a fatal assertion can't return from a function with a result.
    // On a timeout the test is marked failed and goes on with whatever the store holds.
    EXPECT_TRUE(waitUntil([&] { return finished.count() == 1; }, kStartMs));
    return idsOf(store.courseMap());
}

class ScheduleLocalServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Lyn::GlobalNetworkManager::GetInstance()->startThread(); }
    static void TearDownTestSuite() { Lyn::GlobalNetworkManager::GetInstance()->exitThread(); }
};

}  // namespace

TEST_F(ScheduleLocalServiceTest, TheDemoTeachersHistoryComesInThreePages) {
    ASSERT_TRUE(signIn(QStringLiteral("13800000001")));
    Lyn::CoursePagedDataHolder history;
    QSignalSpy done(&history, &Lyn::CoursePagedDataHolder::refreshDone);
    int increments = 0;
    QObject::connect(&history, &Lyn::CoursePagedDataHolder::dataModify, &history,
                     [&](Lyn::CourseDataMap&) { ++increments; });
    history.refresh();
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }, kStartMs));
    // 44 courses at 20 a page make three pages, the last of them with 4.
    EXPECT_EQ(history.pagedMeta().total, 44);
    EXPECT_EQ(history.pagedMeta().pages, 3);
    EXPECT_EQ(history.pagedMeta().pageSize, 20);
    // The newest page holds the 4 latest, so the page before it comes with the refresh.
    EXPECT_EQ(countOf(history.courseMap()), 24);
    // True means that a page was asked for; its courses come later with dataModify. These 20 bring
    // the 24 up to 44, after which isFinal() holds and a further call returns false.
    ASSERT_TRUE(history.getNextPage());
    ASSERT_TRUE(waitUntil([&] { return increments == 1; }, kStartMs));
    EXPECT_TRUE(history.isFinal());
    EXPECT_FALSE(history.getNextPage());

    QSet<QString> expected{QStringLiteral("900003"), QStringLiteral("900004"), QStringLiteral("900005")};
    // The number is padded to two digits: k = 7 gives 910307 and k = 40 gives 910340. These 41 ids
    // and the three above make 44.
    for (int k = 0; k < 41; ++k) expected << QStringLiteral("9103%1").arg(k, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(countOf(history.courseMap()), 44);
    EXPECT_EQ(idsOf(history.courseMap()), expected);
}

TEST_F(ScheduleLocalServiceTest, AnybodyJoinsTheOpenLectureByItsCode) {
    // The demo teacher's upcoming courses, as the README's two tables list them.
    ASSERT_TRUE(signIn(QStringLiteral("13800000001")));
    EXPECT_EQ(upcoming(), (QSet<QString>{"900001", "900002", "900006", "900021", "900022", "900023", "900024", "900025",
                                         "900026"}));
    // The first pass is the demo teacher and the second another account, so the code has to work
    // for both.
    for (const char* phone : {"13800000001", "13800000002"}) {
        SCOPED_TRACE(phone);
        ASSERT_TRUE(signIn(QString::fromLatin1(phone)));
        // The lecture must be absent before joining, or finding it afterwards would prove nothing.
        // In the second pass this also shows that the first user's joining did not add it for the
        // other.
        EXPECT_FALSE(upcoming().contains(QStringLiteral("900031")));
        Lyn::CourseHttpHelper client;
        QSignalSpy joined(&client, &Lyn::CourseHttpHelper::joinCourseReply);
        Lyn::JoinCourseRequest request;
        request.invite_code = QStringLiteral("3141592");
        client.joinCourse(request);
        ASSERT_TRUE(waitUntil([&] { return joined.count() == 1; }, kStartMs));
        // The signal's argument is unpacked from a QVariant, which gives a null pointer if the
        // type doesn't match. The assertion below stops the test before such a pointer is used.
        const auto reply = joined.at(0).at(0).value<QSharedPointer<Lyn::JoinCourseResponse>>();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->code, 0);
        EXPECT_EQ(reply->info.course_id, QStringLiteral("900031"));
        EXPECT_EQ(reply->info.course_name, QStringLiteral("公开讲座：如何学好几何"));
        // Loaded again from the service through a new store, so this checks that the joining was
        // kept there and not just confirmed in the reply.
        EXPECT_TRUE(upcoming().contains(QStringLiteral("900031")));
    }
}
