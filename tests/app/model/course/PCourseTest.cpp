// The current course: the room-connect reply and the replay record read into the one record, the
// change signal, the setters and the log text.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Common/Log/RuvLog.h"
#include "model/course/PCacheManager.h"
#include "model/course/PCourseManager.h"

namespace {

// The log handler is a plain function with no context argument, so the lines it collects have to
// live at namespace scope.
QStringList g_lines;
void collect(int, const char* line) { g_lines << QString::fromUtf8(line); }

// Collects the log lines of one test.
class PCourseTest : public ::testing::Test {
protected:
    // The manager is one instance for the whole process, so uninitialize is what separates one
    // test from the next. It runs with the collector already installed, and the second clear drops
    // what it logged, so a test counts only its own lines.
    void SetUp() override {
        g_lines.clear();
        Ruv::setLogLevel(Ruv::LOG_LEVEL_DEBUG);
        Ruv::setLogHandler(&collect);
        PCourseManager::getInstance()->uninitialize();
        g_lines.clear();
    }
    // Without this, later tests in the same binary would go on filling g_lines.
    void TearDown() override {
        Ruv::setLogHandler(nullptr);
        Ruv::setLogLevel(Ruv::LOG_LEVEL_INFO);
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    static int linesWith(const QString& text) {
        int n = 0;
        for (const QString& line : g_lines) n += line.contains(text) ? 1 : 0;
        return n;
    }
    // Text that does not parse, or is not an object, becomes an empty object without any error, so
    // a typo in a literal behaves like the reply "{}".
    static QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }
};

TEST_F(PCourseTest, AFreshManagerMakesItsRecordOnFirstUse) {
    // A manager that has never made its record: the one uninitialize left is replaced by a bare one.
    PCourseManager* m = PCourseManager::getInstance();
    EXPECT_FALSE(m->isReplay());
    EXPECT_FALSE(m->isGroup());
    EXPECT_FLOAT_EQ(m->getCurrentReplaySpeed(), 1.0f);
    EXPECT_FALSE(m->isSharingScreen());
    EXPECT_FALSE(m->isOnRoomMicOpenState());
    EXPECT_TRUE(m->getCurrentCourse()->getInfo().showWaterMark);
    EXPECT_EQ(m->getCurrentCourse()->getInfo().focus_mode, 1);
    EXPECT_EQ(linesWith(QStringLiteral("currentCourse is null")), 0);  // uninitialize made one
}

// The rows run in order against one record, and each builds on what the earlier ones left, so they
// cannot be reordered or run alone. A key missing from a reply for the same course keeps its
// value.
TEST_F(PCourseTest, UpdateInfoTable) {
    PCourseManager* m = PCourseManager::getInstance();
    QSharedPointer<PCourse> course = m->getCurrentCourse();
    QSignalSpy changed(course.data(), &PCourse::sigDataChagned);
    const char* full = R"({"have_group_flag":1,"my_group_id":3,"my_group_name":"三组","data":"x",
        "course_conf":{"course_id":"c1","board":1,"class_type":2,"stage_count":6,"start_ts":1700000000123,
                       "room_id":3000000000,"teacher_id":-1,"focus_mode":0}})";
    struct Case {
        const char* name;
        const char* reply;
        int emitted;
    };
    const Case cases[] = {
        {"first", full, 1},
        {"same values", full, 0},
        {"focus mode only", R"({"have_group_flag":1,"my_group_id":3,"my_group_name":"三组",
            "course_conf":{"course_id":"c1","focus_mode":1}})", 1},
        {"no course_conf, new group name", R"({"my_group_name":"四组"})", 1},
        {"nothing at all", R"({})", 0},
    };
    for (const Case& c : cases) {
        changed.clear();
        m->updateCurrentCourse(json(c.reply));
        // One reply gives at most one signal however many fields it changes: the first row sets
        // many and emits once, the repeat changes nothing and emits none, and the third emits for
        // focus_mode going from 0 to 1.
        EXPECT_EQ(changed.count(), c.emitted) << c.name;
        if (changed.count()) EXPECT_EQ(changed.at(0).at(0).toInt(), 0) << c.name;
    }
    // The final record mixes the rows: board, class_type and the times come from the first,
    // focus_mode from the third and the group name from the fourth.
    const PCourse::Info info = course->getInfo();
    EXPECT_EQ(info.course_id, QStringLiteral("c1"));
    EXPECT_TRUE(info.isGroup());
    EXPECT_EQ(info.my_group_id, 3);
    EXPECT_EQ(info.my_group_name, QStringLiteral("四组"));
    EXPECT_EQ(info.board, 1);
    EXPECT_EQ(info.class_type, 2);
    // One less than the stage_count of 6.
    EXPECT_EQ(info.getMaxCount(), 5);
    EXPECT_EQ(info.start_ts, 1700000000123LL);  // a millisecond time outgrows 32 bits
    EXPECT_EQ(info.room_id, 3000000000LL);
    // The -1 of the reply wraps in an unsigned 32-bit field: 2^32 - 1 = 4294967295.
    EXPECT_EQ(info.teacher_id, 4294967295u);
    EXPECT_EQ(info.focus_mode, 1);
    // Matches the two replies that carry no course_conf.
    EXPECT_EQ(linesWith(QStringLiteral("obj not contains key")), 2);
    // The third row has a course_conf without board. The space after the key keeps a longer key
    // that starts the same from matching.
    EXPECT_GE(linesWith(QStringLiteral("json has no key=board ")), 1);
}

TEST_F(PCourseTest, ValuesOfTheWrongKindReadAsZeroOrEmpty) {
    PCourseManager* m = PCourseManager::getInstance();
    // Each value misses in its own way: a flag other than 1, a number for a text, texts for
    // numbers, a fraction for a whole number, and 1e300, which no 64-bit integer can hold. None of
    // them is converted or rounded.
    m->updateCurrentCourse(json(R"({"have_group_flag":2,"my_group_name":5,
        "course_conf":{"course_id":"c1","board":"1","stage_count":1.5,"start_ts":"9","room_id":1e300}})"));
    const PCourse::Info info = m->getCurrentCourse()->getInfo();
    EXPECT_FALSE(m->isGroup());
    EXPECT_EQ(info.my_group_name, QString());
    EXPECT_EQ(info.board, 0);
    EXPECT_EQ(info.stage_count, 0);
    EXPECT_EQ(info.start_ts, 0);
    EXPECT_EQ(info.room_id, 0);
    // The result stops at zero: a stage_count of 0 would otherwise give -1, and -3 would give -4.
    for (int count : {0, 1, -3}) {
        PCourse::Info i;
        i.stage_count = count;
        EXPECT_EQ(i.getMaxCount(), 0) << count;
    }
}

TEST_F(PCourseTest, AnotherCourseStartsFromTheInitialValues) {
    PCourseManager* m = PCourseManager::getInstance();
    QSharedPointer<PCourse> course = m->getCurrentCourse();
    m->updateCurrentCourse(json(R"({"have_group_flag":1,"my_group_id":3,"my_group_name":"三组",
        "course_conf":{"course_id":"c1","stage_count":6}})"));
    // These two flags are set locally and are in neither reply, yet a new course_id must clear
    // them along with the group and stage values that the second reply leaves out.
    m->setMeSharingScreen(true);
    m->setRoomMicOpenState(true);
    // Made after the setters, so the count below covers the second reply alone: resetting the
    // record and reading the new values together give one signal.
    QSignalSpy changed(course.data(), &PCourse::sigDataChagned);
    m->updateCurrentCourse(json(R"({"course_conf":{"course_id":"c2","board":1}})"));
    EXPECT_EQ(m->getCurrentCourse(), course);  // the same object, listeners keep it
    const PCourse::Info info = course->getInfo();
    EXPECT_EQ(info.course_id, QStringLiteral("c2"));
    EXPECT_FALSE(info.isGroup());
    EXPECT_EQ(info.my_group_name, QString());
    EXPECT_EQ(info.stage_count, 0);
    EXPECT_FALSE(info.meSharingScreen);
    EXPECT_FALSE(info.openAllMicState);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PCourseTest, TheRoomTokenNeverReachesTheLog) {
    const QString secret = QStringLiteral("eyG3l0dokaL3VrRbQ3TzxG5pc55hCWLuo8UvCd2=");
    PCourseManager::getInstance()->updateCurrentCourse(
        QJsonObject{{"data", secret}, {"token", "plain-token-value"}, {"have_group_flag", 0}});
    // Proves that the reply was logged at all; with no lines the loop below would pass without
    // checking anything.
    EXPECT_GE(linesWith(QStringLiteral("obj=")), 1);
    for (const QString& line : g_lines) {
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("plain-token-value"))) << line.toStdString();
    }
    // The log keeps only the length of the value, here 40, which still shows that it arrived.
    EXPECT_GE(linesWith(QStringLiteral("<%1 characters>").arg(secret.size())), 1);
}

TEST_F(PCourseTest, ReplayRecord) {
    PCourseManager* m = PCourseManager::getInstance();
    QSharedPointer<PCourse> course = m->getCurrentCourse();
    QSignalSpy changed(course.data(), &PCourse::sigDataChagned);
    // The record is read only from an object at info.course_info. The next three calls miss it by
    // having no info, no course_info inside it, or a number in its place, and each must return
    // without logging or touching the record.
    g_lines.clear();
    m->updateRecordCourse(json(R"({"course_info":{"course_id":"r1"}})"));
    m->updateRecordCourse(json(R"({"info":{"x":1}})"));
    m->updateRecordCourse(json(R"({"info":{"course_info":5}})"));
    EXPECT_TRUE(g_lines.isEmpty());
    EXPECT_EQ(course->getInfo().course_id, QString());
    m->updateRecordCourse(json(R"({"info":{"course_info":{"course_id":"r1","board":2}}})"));
    EXPECT_EQ(course->getInfo().course_id, QStringLiteral("r1"));
    EXPECT_EQ(course->getInfo().board, 2);
    EXPECT_EQ(linesWith(QStringLiteral("json has no key=class_type ")), 1);
    // Unlike updateCurrentCourse, the replay path does not emit the change signal, even for the
    // record it accepted.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(PCourseTest, SettersAndFlags) {
    PCourseManager* m = PCourseManager::getInstance();
    QSignalSpy current(m, &PCourseManager::sigCurrentCourseChanged);
    m->setCurrentCourseId(QStringLiteral("c9"));
    m->setCurrentCourseId(QStringLiteral("c9"));
    // Setting the same id again still emits; there is no check for an unchanged value.
    EXPECT_EQ(current.count(), 2);
    EXPECT_EQ(current.at(1).at(0).value<QSharedPointer<PCourse>>(), m->getCurrentCourse());
    QSignalSpy changed(m->getCurrentCourse().data(), &PCourse::sigDataChagned);
    m->setRoomMicOpenState(true);
    m->setRoomMicOpenState(true);
    // The repeated call is logged too, although the state is already true.
    EXPECT_EQ(linesWith(QStringLiteral("on=true ,m_info.openAllMicState=")), 2);
    EXPECT_TRUE(m->isOnRoomMicOpenState());
    // A group replay needs both conditions: the group flag alone is not enough until the enter
    // type false turns the course into a replay.
    m->setCurrentCourseHaveGroupFlag(1);
    EXPECT_FALSE(m->isGroupReplay());
    m->setCurrentCourseEnterType(false);
    EXPECT_TRUE(m->isReplay());
    EXPECT_TRUE(m->isGroupReplay());
    m->setCurrentReplaySpeed(1.5f);
    EXPECT_FLOAT_EQ(m->getCurrentReplaySpeed(), 1.5f);
    // Someone else sharing is enough for isSharingScreen, while isMeSharingScreen follows the
    // user's own flag alone.
    m->setOtherSharingScreen(true);
    EXPECT_TRUE(m->isSharingScreen());
    EXPECT_FALSE(m->isMeSharingScreen());
    // The setters called since the spy was made change the record silently; only the reply path in
    // the tests above emits.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(PCourseTest, LogText) {
    PCourse::Info info(QStringLiteral("c1"));
    info.board = 1;
    info.room_id = 5;
    // Set only to show that the group name stays out of the log text: the expected string has no
    // place for it.
    info.my_group_name = QStringLiteral("hidden");
    EXPECT_EQ(info.toLogString().toStdString(),
              "course_id=c1 ,openAllMicState=false ,board=1 ,class_type=0 ,stage_count=0 ,start_ts=0 ,room_id=5 ,"
              "teacher_id=0 ");
    PCourse course(QStringLiteral("c1"), nullptr);
    QString text;
    // The text ends in two spaces: the one inside the quotes belongs to the log string, the one
    // after them is put in by the debug stream between items.
    QDebug(&text) << course;
    // Written as the debug stream writes a string: quoted, inner quotes escaped.
    EXPECT_EQ(text.toStdString(), R"("course_id=c1 ,openAllMicState=false ,board=0 ,class_type=0 ,stage_count=0 ,)"
                                  R"(start_ts=0 ,room_id=0 ,teacher_id=0 " )");
}

// The cache manager asked for from several threads at once: every one gets the same single instance,
// which stays usable after uninitialize.
TEST_F(PCourseTest, TheCacheManagerIsMadeOnce) {
    // Each thread raises the counter and spins until all eight have done so, which makes the first
    // getInstance calls overlap instead of running one after another.
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<PCacheManager*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own slot of a vector sized beforehand, so no lock is needed, and the joins come
        // before the slots are read.
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            seen[i] = PSingleton<PCacheManager>::getInstance();
        });
    }
    for (std::thread& t : threads) t.join();
    PCacheManager* cache = PSingleton<PCacheManager>::existingInstance();
    ASSERT_NE(cache, nullptr);
    for (PCacheManager* one : seen) EXPECT_EQ(one, cache);
    cache->uninitialize();
    // Uninitialize empties the instance but does not replace it, so pointers taken earlier stay
    // valid.
    EXPECT_EQ(PSingleton<PCacheManager>::getInstance(), cache);
}

}  // namespace
