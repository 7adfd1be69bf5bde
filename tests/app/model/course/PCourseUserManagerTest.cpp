/*
 * Feeds hand-built answers to the course roster and checks what it keeps, counts, sorts by, logs
 * and signals. The JSON helpers build the bytes of an answer, take passes them straight to the
 * roster's finish handler and returns the flags it signalled, and the tests then read the students
 * back. The roster is a single shared instance, so it is emptied before and after each test. The
 * name keys depend on the pinyin table, which is loaded once before the first test.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <algorithm>
#include <mutex>

#include "Common/Log/RuvLog.h"
#include "Common/core/PPinYinEngine.h"
#include "Http/Room/RoomModelHooks.h"
#include "model/course/PCourseUserManager.h"

namespace {

// Guards g_log between the handler and the tests. The handler locks it for every line and the
// mutex is not recursive, so a test must not hold it while calling code that logs.
std::mutex g_logMutex;
QStringList g_log;

void collect(int, const char* line) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log << QString::fromUtf8(line);
}

QJsonObject device(int clientType = 2, int netType = 6) {
    return {{"brand", "Apple"}, {"model", "MacBookPro18,3"}, {"ver", "1.3.0.11"},        {"sys_ver", "14.2"},
            {"sys_type", 70},   {"net_type", netType},       {"client_type", clientType}};
}

// Without a device the device_info key is left out altogether, which is not the same as an empty
// or null value.
QJsonObject member(qint64 uid, int identity, const QString& name, int online, bool withDevice = true) {
    QJsonObject m{{"uid", uid},
                  {"identity", identity},
                  {"name", name},
                  {"nick_name", name + "同学"},
                  {"is_online", online},
                  {"online_duration", 60},
                  {"class_group_name", "红队"}};
    if (withDevice) m.insert("device_info", device());
    return m;
}

// A code other than 0 makes a refused answer that still carries its members, so a test can show
// that they are ignored.
QByteArray answer(const QJsonArray& members, int code = 0) {
    return QJsonDocument(QJsonObject{{"code", code}, {"msg", "ok"}, {"members", members}})
        .toJson(QJsonDocument::Compact);
}

class PCourseUserManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The engine is shared by the whole process, so the table is loaded only if nothing has
        // filled it yet.
        if (PPinYinEngine::getInstance()->keyCount() == 0) {
            ASSERT_TRUE(PPinYinEngine::getInstance()->init(QStringLiteral(":/Locales/pinyin.txt")));
        }
    }
    void SetUp() override { roster()->uninitialize(); }
    // The handler is removed here as well because a failed ASSERT leaves a test at once, possibly
    // with the collector still installed.
    void TearDown() override {
        Ruv::setLogHandler(nullptr);
        roster()->uninitialize();
    }
    static PCourseUserManager* roster() { return PCourseUserManager::getInstance(); }

    // Hands the roster one answer; what it signalled.
    QList<bool> take(bool ok, const QByteArray& data) {
        // The spy must exist before the call, since the signal is expected before the handler
        // returns. The list has one entry per emission, so comparing it with a single true checks
        // both the flag and that it was signalled once.
        QSignalSpy finished(roster(), &PCourseUserManager::sigRequestStudensFinished);
        roster()->onRequestStudensFinished(ok, data);
        QList<bool> out;
        for (const QList<QVariant>& args : finished) out << args.value(0).toBool();
        return out;
    }
    static QStringList names() {
        QStringList out;
        for (const auto& s : roster()->getAllStudents()) out << s->name;
        return out;
    }
};

}  // namespace

TEST_F(PCourseUserManagerTest, OnlyStudentsAreKeptAndCountedWithTheirPositionKeys) {
    // Only identity 6 is kept, and 6.0 is the same JSON number. Of the four students two have
    // is_online equal to 1, which gives the count of 2.
    const QJsonArray members{member(10001, 9, "王芳", 1),  member(10002, 6, "李明", 1),  member(10009, 3, "观察", 1),
                             member(10003, 6, "张伟", 2),  member(10004, 12, "管理", 1), member(10005, 6, "赵六", 0),
                             member(10006, 6.0, "钱七", 1)};
    EXPECT_EQ(take(true, answer(members)), QList<bool>{true});
    EXPECT_EQ(names(), (QStringList{"李明", "张伟", "赵六", "钱七"}));
    // is_online 2 is not online; teachers, observers and admins are never counted.
    EXPECT_EQ(roster()->getOnlineCount(), 2);
    QStringList orders;
    for (const auto& s : roster()->getAllStudents()) orders << s->orderSortData.data.value(0).first.toString();
    // Positions are counted among the kept students: the fourth member, 张伟, gets 000001. The zeros
    // make text order agree with number order, where a plain "10" would sort before "2".
    EXPECT_EQ(orders, (QStringList{"000000", "000001", "000002", "000003"}));
    const auto second = roster()->getAllStudents()[1];
    // The first part of the name key is "a" for an online student and "b" for any other, so
    // is_online 2 sorts with the offline ones.
    EXPECT_EQ(second->nameSortData.data.value(0).first.toString(), QStringLiteral("b"));
    EXPECT_EQ(second->device_info.client_type, 2);
    EXPECT_EQ(second->device_info.brand, QStringLiteral("Apple"));
    EXPECT_EQ(second->class_group_name, QStringLiteral("红队"));
    EXPECT_EQ(second->online_duration, 60);
    EXPECT_EQ(second->nick_name, QStringLiteral("张伟同学"));
    EXPECT_EQ(roster()->getStudentInfo(10003), second);
    // A teacher who was in the answer is as unknown to the lookup as an id that was not.
    EXPECT_FALSE(roster()->getStudentInfo(10001));
    EXPECT_FALSE(roster()->getStudentInfo(4242));
    // The entries are shared, not copied.
    EXPECT_EQ(roster()->getAllStudents()[0].data(), roster()->getStudentInfo(10002).data());
}

TEST_F(PCourseUserManagerTest, TheNameKeyPutsOnlineStudentsFirstThenOrdersByPinyin) {
    const QJsonArray members{member(1, 6, "张伟", 0), member(2, 6, "李明", 1), member(3, 6, "王芳", 0),
                             member(4, 6, "Amy", 0),  member(5, 6, "安娜", 1), member(6, 6, "", 0)};
    ASSERT_EQ(take(true, answer(members)), QList<bool>{true});
    // The vector is a copy of the roster's list, so sorting it leaves the roster in answer order.
    QVector<QSharedPointer<StudentInfo>> sorted = roster()->getAllStudents();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a->nameSortData < b->nameSortData; });
    QStringList order;
    for (const auto& s : sorted) order << s->name;
    // an (安) before li, both online; then the offline ones: the empty name, "A", wang, zhang.
    EXPECT_EQ(order, (QStringList{"安娜", "李明", "", "Amy", "王芳", "张伟"}));
    const auto li = roster()->getStudentInfo(2);
    // The online marker comes first, then one pair per character holding its pinyin and the
    // character itself: a, li, ming makes three.
    ASSERT_EQ(li->nameSortData.data.size(), 3);
    EXPECT_EQ(li->nameSortData.data[0].first.toString(), QStringLiteral("a"));
    EXPECT_EQ(li->nameSortData.data[1].first.toString(), QStringLiteral("li"));
    EXPECT_EQ(li->nameSortData.data[1].second.toString(), QStringLiteral("李"));
    EXPECT_EQ(li->nameSortData.data[2].first.toString(), QStringLiteral("ming"));
    // An empty name: the online pair alone.
    EXPECT_EQ(roster()->getStudentInfo(6)->nameSortData.data.size(), 1);
}

TEST_F(PCourseUserManagerTest, AMemberWithoutADeviceIsKeptWithItsDefaultsAndEachMissingKeyLogged) {
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log.clear();
    }
    Ruv::setLogHandler(&collect);
    ASSERT_EQ(take(true, answer({member(7, 6, "孙八", 1, false)})), QList<bool>{true});
    Ruv::setLogHandler(nullptr);
    const auto student = roster()->getStudentInfo(7);
    ASSERT_TRUE(student);
    // The -1 means that no value came. A value of the wrong kind reads as 0 instead, so the two
    // cases can be told apart.
    EXPECT_EQ(student->device_info.sys_type, -1);
    EXPECT_EQ(student->device_info.client_type, -1);
    EXPECT_EQ(student->device_info.net_type, -1);
    EXPECT_TRUE(student->device_info.brand.isEmpty());
    EXPECT_EQ(roster()->getOnlineCount(), 1);
    std::lock_guard<std::mutex> lock(g_logMutex);
    QStringList missing;
    int nameLine = -1;
    for (int i = 0; i < g_log.size(); ++i) {
        if (g_log[i].contains(QLatin1String("json has no key="))) {
            EXPECT_TRUE(g_log[i].contains(QLatin1String(":devObj="))) << g_log[i].toStdString();
            missing << g_log[i];
        }
        if (g_log[i].contains(QStringLiteral("obj.name=孙八 ,obj.uid=7 "))) nameLine = i;
    }
    // One line for each of the seven keys that device() would have filled.
    EXPECT_EQ(missing.size(), 7);
    ASSERT_GE(nameLine, 0);
    // The device is read before the student's own line is written, so even the last missing-key
    // line comes earlier.
    EXPECT_TRUE(g_log.indexOf(missing.last()) < nameLine);
}

TEST_F(PCourseUserManagerTest, AFailedOrRefusedAnswerKeepsTheRosterAndItsCount) {
    // Two online students give the failures below something to lose: a list or count cleared too
    // early would show.
    ASSERT_EQ(take(true, answer({member(1, 6, "李明", 1), member(2, 6, "张伟", 1)})), QList<bool>{true});
    const QStringList before = names();
    struct Case {
        const char* name;
        bool ok;
        QByteArray data;
    };
    // Success needs a JSON object whose code is the number 0. The text "0" and a missing code are
    // refused just like 27, and the lists in those rows must not replace the roster.
    const Case cases[] = {
        {"transport failure", false, "Couldn't connect to server"},
        {"service code", true, answer({member(3, 6, "王芳", 0)}, 27)},
        {"code as text", true, R"({"code":"0","members":[]})"},
        {"no code", true, R"({"members":[]})"},
        {"not JSON", true, "<html>"},
        {"an array", true, R"([{"code":0}])"},
        {"empty", true, ""},
    };
    for (const Case& c : cases) {
        // A failure is also signalled exactly once, so a caller waiting for the answer always
        // hears back.
        EXPECT_EQ(take(c.ok, c.data), QList<bool>{false}) << c.name;
        EXPECT_EQ(names(), before) << c.name;
        EXPECT_EQ(roster()->getOnlineCount(), 2) << c.name;
    }
    // A good answer without members empties it.
    EXPECT_EQ(take(true, R"({"code":0,"msg":"ok"})"), QList<bool>{true});
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(roster()->getOnlineCount(), 0);
    // Members that are not an array count as none, and the answer still succeeds. The roster is
    // already empty here, so this shows that no student is made from the object.
    EXPECT_EQ(take(true, R"({"code":0,"members":{"uid":1}})"), QList<bool>{true});
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(PCourseUserManagerTest, UninitializeEmptiesTheRosterAndItsCount) {
    ASSERT_EQ(take(true, answer({member(1, 6, "李明", 1)})), QList<bool>{true});
    EXPECT_EQ(roster()->getOnlineCount(), 1);
    roster()->uninitialize();
    EXPECT_TRUE(roster()->getAllStudents().isEmpty());
    // The count has to be reset together with the list, or it would describe students who are
    // gone.
    EXPECT_EQ(roster()->getOnlineCount(), 0);
}

TEST_F(PCourseUserManagerTest, WrongKindsReadAsTheirRulesSay) {
    // Only identity has its proper kind, and it alone decides that the entry is kept; the other
    // values fall back to 0 or an empty text.
    const QJsonObject odd{{"uid", "10002"},
                          {"identity", 6},
                          {"name", 5},
                          {"nick_name", "李"},
                          {"is_online", "1"},
                          {"online_duration", 1.5},
                          {"class_group_name", QJsonValue()},
                          {"device_info", QJsonObject{{"client_type", "2"}, {"brand", 3}}}};
    ASSERT_EQ(take(true, answer({odd})), QList<bool>{true});
    ASSERT_EQ(roster()->getAllStudents().size(), 1);
    // Taken by position, because the text uid reads as 0 and the entry cannot be looked up by
    // 10002.
    const auto s = roster()->getAllStudents()[0];
    EXPECT_EQ(s->uid, 0u);
    EXPECT_TRUE(s->name.isEmpty());
    EXPECT_EQ(s->is_online, 0);
    EXPECT_EQ(s->online_duration, 0);
    // The text "2" reads as 0, while net_type, absent from the same object, keeps its default of
    // -1.
    EXPECT_EQ(s->device_info.client_type, 0);
    EXPECT_TRUE(s->device_info.brand.isEmpty());
    EXPECT_EQ(s->device_info.net_type, -1);
    EXPECT_EQ(roster()->getOnlineCount(), 0);
}

TEST_F(PCourseUserManagerTest, TheRoomServiceHookAsksThisRoster) {
    // The hook is static and outlives a test, so it is cleared first to make the empty check hold,
    // and again at the end so that other tests do not inherit it. It is only checked for being
    // set, not called.
    Lyn::RoomModelHooks::reset();
    EXPECT_FALSE(Lyn::RoomModelHooks::requestStudens);
    PCourseUserManager::installRoomServiceHook();
    EXPECT_TRUE(Lyn::RoomModelHooks::requestStudens);
    Lyn::RoomModelHooks::reset();
}
