// Raised hands, praise and the praise ranking between a teacher and students, each a classroom driver,
// through the loopback service and room: the teacher's list shows one row a hand, its button puts the
// student on the stage, a praise counts once on every client, the ranking opens and closes everywhere,
// and a student's forged praise changes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ClassToolsNetTest.h"
#include "TestWait.h"

using ClassroomTest::DriverClient;
using ClassroomTest::tileOf;
using SkyvaneServers::AccountService;

namespace {

constexpr unsigned kB = AccountService::kDemoStudentUid1;
const std::string sB = std::to_string(kB);
constexpr int kPraiseButton = 6;
constexpr const char* kRankingKey = "0x07000000";

int praiseOf(const QJsonObject& state, unsigned uid) {
    const QJsonObject view = ClassroomTest::entryOf(state.value(QStringLiteral("praiseViews")).toArray(), uid);
    return view.isEmpty() ? -1 : view.value(QStringLiteral("count")).toInt();
}
QString praiseText(const QJsonObject& state, unsigned uid) {
    return ClassroomTest::entryOf(state.value(QStringLiteral("praiseViews")).toArray(), uid)
        .value(QStringLiteral("text"))
        .toString();
}
// The loudest sample of signed 16-bit sound.
int peak(const QByteArray& pcm) {
    int loudest = 0;
    for (int i = 0; i + 1 < pcm.size(); i += 2) {
        const auto sample = static_cast<qint16>(static_cast<quint8>(pcm[i]) | (static_cast<quint8>(pcm[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}
// The names of the likes toasts shown for uid.
QStringList likesNames(const QJsonObject& state, unsigned uid) {
    QStringList names;
    for (const auto& like : state.value(QStringLiteral("likes")).toArray()) {
        if (ClassroomTest::uidOf(like) == uid) names << like.toObject().value(QStringLiteral("name")).toString();
    }
    return names;
}
// A praise of uid's tile still blocks the next one.
bool praising(const QJsonObject& state, unsigned uid) {
    return ClassroomTest::entryOf(state.value(QStringLiteral("praiseViews")).toArray(), uid)
        .value(QStringLiteral("praising"))
        .toBool();
}
bool hasToast(const QJsonObject& state, const QString& text) {
    return state.value(QStringLiteral("toasts")).toArray().contains(text);
}
bool rankingShown(const QJsonObject& state) {
    return state.value(QStringLiteral("ranking")).toObject().value(QStringLiteral("shown")).toBool();
}

using ClassroomPraiseTest = ClassroomTest::ClassToolsNetTest;

TEST_F(ClassroomPraiseTest, PraiseAndTheRankingReachEveryClientAndAForgedPraiseOrRankingChangesNothing) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());

    // The teacher puts the student on the stage: the praise goes on the student's tile.
    EXPECT_EQ(a->ask("ctl " + sB + " 1 2"), "OK ctl 0");
    for (DriverClient* d : {a.get(), b.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return !tileOf(s, kB).isEmpty(); }));
    }

    // The teacher's praise on the student's tile counts once on both clients.
    // The praises the student had before this class count on.
    int before = -1;
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) {
        before = praiseOf(s, kB);
        return before >= 0;
    }));
    // Nobody's microphone is open: what the sink hears is the praise's sound.
    ASSERT_TRUE(pulse.startRecording());
    // The likes toast stays until the test has read it (the class's own lasts a little over two seconds).
    EXPECT_EQ(a->ask("toasthold 1"), "OK toasthold 1");
    EXPECT_EQ(a->ask("tile " + sB + " " + std::to_string(kPraiseButton)), "OK tile " + sB + " 6 1");
    // The teacher's likes toast names the praised student as the room does.
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) {
        const QString name =
            ClassroomTest::entryOf(s.value(QStringLiteral("members")).toArray(), kB).value(QStringLiteral("name")).toString();
        return !name.isEmpty() && likesNames(s, kB) == QStringList{name};
    }));
    EXPECT_EQ(a->ask("toasthold 0"), "OK toasthold 0");
    for (DriverClient* d : {a.get(), b.get()}) {
        EXPECT_TRUE(d->waitState([&](const QJsonObject& s) { return praiseOf(s, kB) == before + 1; }));
        EXPECT_EQ(praiseText(d->state(), kB), QStringLiteral("×") + QString::number(before + 1));
    }
    // Until the sound has come (what is new of the recording read each time).
    int scanned = 0;
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
        const QByteArray pcm = pulse.recordedSoFar();
        const bool loud = peak(pcm.mid(scanned)) > 1000;
        scanned = pcm.size() & ~1;
        return loud;
    })) << "the praise's sound at the sink";
    EXPECT_GT(peak(pulse.stopRecording()), 1000) << "the praise's sound at the sink";
    screenshot(*b, QStringLiteral("praise-student.png"));

    // The student's forged praise reaches the teacher (the chat after it does) and counts nowhere.
    EXPECT_EQ(b->ask(R"(forge 0 {"data":{"uid":10002},"to_uid":0,"type":7,"ver":1})"), "OK forge 0");
    chatAfter(*b, *a, kB, "after the forged praise");
    EXPECT_EQ(praiseOf(a->state(), kB), before + 1);
    EXPECT_EQ(praiseOf(b->state(), kB), before + 1);

    // The teacher's ranking opens on the student, with the praised student ranked first, and on a late
    // student from the room's entry; the teacher's close closes them all.
    EXPECT_EQ(a->ask("ranking open"), "OK ranking open 1");
    auto c = join("13800000003");
    for (DriverClient* d : {b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([&](const QJsonObject& s) {
            const QJsonArray ranked = s.value(QStringLiteral("ranking")).toObject().value(QStringLiteral("rows")).toArray();
            return rankingShown(s) && !ranked.isEmpty() && ClassroomTest::uidOf(ranked[0]) == kB &&
                   ranked[0].toObject().value(QStringLiteral("count")).toInt() == before + 1;
        }));
    }
    EXPECT_EQ(b->ask("ranking close"), "OK ranking close 0") << "a student's ranking has no close button";
    EXPECT_EQ(a->ask("ranking close"), "OK ranking close 1");
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return !rankingShown(s); }));
    }

    // The ranking's room entry is the teacher's: the room refuses a student's write, and nothing opens.
    const size_t from = b->mark();
    EXPECT_EQ(b->ask(std::string("kv set ") + kRankingKey + R"( {"ver":1,"type":11,"to_uid":0,"data":{}})"), "OK kv 0");
    EXPECT_GE(b->find("error 902", from), 0);
    passedOn(*b, kB, {a.get(), c.get()});
    for (DriverClient* d : {a.get(), b.get(), c.get()}) EXPECT_FALSE(rankingShown(d->state()));

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// The student's hand shows one row on the teacher; its button puts the
// student on the stage on both clients.
TEST_F(ClassroomPraiseTest, AStudentsHandShowsOneRowOnTheTeacherAndItsButtonStagesTheStudent) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    auto c = join("13800000003");
    ASSERT_TRUE(a->ok() && b->ok() && c->ok());
    // A hand raised in another member's name reaches the teacher (the chat after it does) and shows no row.
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) {
        return !ClassroomTest::entryOf(s.value(QStringLiteral("members")).toArray(), AccountService::kDemoStudentUid2).isEmpty();
    }));
    EXPECT_EQ(b->ask(R"(forge 0 {"ver":1,"type":2,"to_uid":0,"data":{"uid":10003}})"), "OK forge 0");
    chatAfter(*b, *a, kB, "after the forged hand");
    const QJsonObject forged = a->state();
    EXPECT_TRUE(forged.value(QStringLiteral("handupRows")).toArray().isEmpty());
    EXPECT_TRUE(forged.value(QStringLiteral("handup")).toArray().isEmpty()) << "no raised hand on any tile";
    // The student's hand shows one row on the teacher; its button puts the
    // student on the stage on both clients.
    // The hand-up button is on the main board's bottom bar.
    EXPECT_EQ(a->ask("cwclick 1"), "OK cwclick 1");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) {
        return s.value(QStringLiteral("courseware")).toObject().value(QStringLiteral("display")).toInt() == 1;
    }));
    // A lock that outlasts any run: the second press below lands inside it, however long the teacher's
    // row takes to show.
    ASSERT_TRUE(askUntil(*b, "handuplock 3600000", "OK handuplock 3600000"));
    ASSERT_TRUE(askUntil(*b, "handup", "OK handup 1"));
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return s.value(QStringLiteral("handupRows")).toArray().size() == 1; }));
    // The raised hand locks the button for a while: a second press does not reach it.
    EXPECT_EQ(b->ask("handup"), "OK handup 0");
    const QJsonArray rows = a->state().value(QStringLiteral("handupRows")).toArray();
    ASSERT_EQ(rows.size(), 1) << a->transcript();
    EXPECT_EQ(ClassroomTest::uidOf(rows[0]), kB);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("action")).toString(), QStringLiteral("上台发言"));
    EXPECT_TRUE(b->state().value(QStringLiteral("handupRows")).toArray().isEmpty()) << "only the teacher has the list";
    EXPECT_EQ(a->ask("speak " + sB), "OK speak " + sB + " 1");
    for (DriverClient* d : {a.get(), b.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return !tileOf(s, kB).isEmpty(); }));
    }

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// At the course's quota the teacher's praise toasts why and sends nothing; the ranking orders the
// praised students with their medals.
TEST_F(ClassroomPraiseTest, AtTheQuotaAPraiseToastsAndSendsNothingAndTheRankingShowsTheMedals) {
    using SkyvaneServers::CourseService;
    constexpr unsigned kC = AccountService::kDemoStudentUid2;
    constexpr unsigned kD = AccountService::kDemoStudentUid3;
    constexpr int kQuota = 9;
    accounts->setAccounts(accounts->accounts() + AccountService::demoClassmateAccounts());
    QList<CourseService::Course> list = CourseService::withDemoClassmates(CourseService::demoCourses(QDateTime::currentSecsSinceEpoch()));
    for (CourseService::Course& course : list) {
        if (course.id != QLatin1String(CourseService::kDemoLectureId)) continue;
        // One praise left.
        course.praiseQuota = kQuota;
        course.praises = {{kB, 2}, {kC, 5}, {kD, 1}};
    }
    courses->setCourses(list);
    const auto given = [this] {
        int sum = 0;
        const QHash<quint32, qint32> praises = courses->course(QString::fromLatin1(CourseService::kDemoLectureId))->praises;
        for (const qint32 n : praises) sum += n;
        return sum;
    };

    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());
    EXPECT_EQ(a->ask("ctl " + sB + " 1 2"), "OK ctl 0");
    for (DriverClient* d : {a.get(), b.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return praiseOf(s, kB) == 2; }));
    }
    const std::string press = "tile " + sB + " " + std::to_string(kPraiseButton);
    EXPECT_EQ(a->ask(press), "OK tile " + sB + " 6 1");
    for (DriverClient* d : {a.get(), b.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return praiseOf(s, kB) == 3; }));
    }
    // The room's count can show before the teacher's report reaches the service.
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return given() == kQuota; })) << given();

    // Past the praise's own second (the tile takes presses again): the next press meets the quota.
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return !praising(s, kB); }));
    EXPECT_EQ(a->ask("toasthold 1"), "OK toasthold 1");
    EXPECT_EQ(a->ask(press), "OK tile " + sB + " 6 1");
    const QString exceeded = SkyvaneNetTest::localeText("IDS_PRAISE_EXCEEDED").arg(kQuota);
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) { return hasToast(s, exceeded); }));
    EXPECT_EQ(a->ask("toasthold 0"), "OK toasthold 0");
    // A praise sent would have reached the student before the teacher's later message.
    passedOn(*a, AccountService::kDemoTeacherUid, {b.get()});
    EXPECT_EQ(praiseOf(a->state(), kB), 3);
    EXPECT_EQ(praiseOf(b->state(), kB), 3);
    EXPECT_EQ(given(), kQuota) << "nothing reached the service";

    // The ranking: the three counts with their medals, the most praised on top (the picture).
    EXPECT_EQ(a->ask("ranking open"), "OK ranking open 1");
    const std::vector<std::pair<unsigned, int>> order = {{kC, 5}, {kB, 3}, {kD, 1}};
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) {
        const QJsonArray rows = s.value(QStringLiteral("ranking")).toObject().value(QStringLiteral("rows")).toArray();
        if (rows.size() != static_cast<int>(order.size())) return false;
        for (size_t medal = 0; medal < order.size(); ++medal) {
            const QJsonObject row = ClassroomTest::entryOf(rows, order[medal].first);
            if (row.value(QStringLiteral("count")).toInt() != order[medal].second ||
                row.value(QStringLiteral("rank")).toInt() != static_cast<int>(medal)) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_EQ(a->ask("wait 1000"), "OK wait 1000");
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
    QDir().mkpath(dir);
    EXPECT_EQ(a->ask("rankingshot " + (dir + QStringLiteral("/ranking-medals-driver.png")).toStdString()), "OK rankingshot 0");
    EXPECT_EQ(a->ask("ranking close"), "OK ranking close 1");

    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

}  // namespace
