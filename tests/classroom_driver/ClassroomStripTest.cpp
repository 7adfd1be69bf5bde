// The program's camera strip in each class member's window (the demo teacher A and the demo students B
// and C): staged members show live in every strip, the head seat follows the teacher, a member's
// microphone moves its level bar everywhere, the teacher's rotation moves the one seat between the students. Pictures in
// <build>/classroom-display/strip-*.png.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "ClassroomNetTest.h"

using ClassroomTest::DriverClient;
using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;

namespace {

constexpr unsigned kA = AccountService::kDemoTeacherUid;
constexpr unsigned kB = AccountService::kDemoStudentUid1;
constexpr unsigned kC = AccountService::kDemoStudentUid2;
constexpr unsigned kStageBit = 2;
const std::string sA = std::to_string(kA), sB = std::to_string(kB);

class ClassroomStripTest : public ClassroomTest::ClassroomNetTest {
protected:
    static QJsonObject tileIn(const QJsonObject& strip, unsigned uid) {
        for (const auto& t : strip.value(QStringLiteral("tiles")).toArray()) {
            if (static_cast<unsigned>(t.toObject().value(QStringLiteral("uid")).toDouble()) == uid) return t.toObject();
        }
        return {};
    }
    static QJsonObject head(const QJsonObject& strip) {
        return strip.value(QStringLiteral("tiles")).toArray().first().toObject();
    }
    static unsigned uidOf(const QJsonObject& t) { return static_cast<unsigned>(t.value(QStringLiteral("uid")).toDouble()); }
    static bool micShown(const QJsonObject& t, const char* icon) {
        return t.value(QStringLiteral("icons")).toObject().value(QLatin1String(icon)).toBool();
    }
    static bool live(const QJsonObject& t) {
        return !t.isEmpty() && t.value(QStringLiteral("video")).toBool() && t.value(QStringLiteral("frames")).toInt() > 5;
    }
    static int levelOf(const QJsonObject& strip, unsigned uid) {
        return tileIn(strip, uid).value(QStringLiteral("level")).toInt(-1);
    }
    // The level bar of uid on d stays down: each of the level poll's next three turns reads it at 0.
    static void expectLevelStaysDown(DriverClient& d, unsigned uid) {
        const auto polls = [](const QJsonObject& strip) {
            return strip.value(QStringLiteral("levelPolls")).toDouble();
        };
        double last = polls(d.strip());
        for (int turn = 0; turn < 3; ++turn) {
            QJsonObject read;
            EXPECT_TRUE(d.waitStrip([&](const QJsonObject& strip) {
                read = strip;
                return polls(strip) > last;
            }));
            last = polls(read);
            EXPECT_EQ(levelOf(read, uid), 0) << "turn " << turn;
        }
    }
    void quitAll() {
        for (auto* d : {&c, &b, &a}) {
            if (*d) {
                EXPECT_EQ((*d)->quit(), 0);
            }
            d->reset();
        }
    }
    std::unique_ptr<DriverClient> a, b, c;
};

TEST_F(ClassroomStripTest, StagedMembersShowLiveInEveryStripAndTheHeadSeatFollowsTheTeacher) {
    a = join("13800000001");
    b = join("13800000002");
    // B's head seat is the teacher's once A is in the room.
    EXPECT_TRUE(b->waitStrip([](const QJsonObject& s) { return uidOf(head(s)) == kA; }));
    EXPECT_TRUE(tileIn(a->strip(), kB).isEmpty());  // off stage: not in the strip

    // A stages B: B's tile appears in A's strip with B's live picture, and in B's own from its camera.
    const size_t aFrom = a->mark();
    EXPECT_EQ(a->ask("ctl " + sB + " 1 2"), "OK ctl 0");
    EXPECT_TRUE(a->waitStrip([](const QJsonObject& s) { return live(tileIn(s, kB)); }));
    EXPECT_GE(a->find("video " + sB, aFrom), 0);
    EXPECT_TRUE(b->waitStrip([](const QJsonObject& s) { return live(tileIn(s, kB)); }));
    // A stages itself: A's picture fills the head seat on B.
    EXPECT_EQ(a->ask("ctl " + sA + " 1 2"), "OK ctl 0");
    EXPECT_TRUE(b->waitStrip([](const QJsonObject& s) { return uidOf(head(s)) == kA && live(head(s)); }));
    EXPECT_TRUE(a->waitStrip([](const QJsonObject& s) { return live(head(s)); }));

    // B's hand-up shows the GIF on B's tile at A.
    EXPECT_EQ(b->ask("handup"), "OK handup 1");
    EXPECT_TRUE(a->waitStrip([](const QJsonObject& s) {
        return tileIn(s, kB).value(QStringLiteral("icons")).toObject().value(QStringLiteral("handup")).toBool();
    }));
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
    QDir().mkpath(dir);
    EXPECT_EQ(a->ask("screenshot " + (dir + QStringLiteral("/strip-teacher.png")).toStdString()), "OK screenshot 0");
    EXPECT_EQ(b->ask("screenshot " + (dir + QStringLiteral("/strip-student.png")).toStdString()), "OK screenshot 0");

    // C joining late sees the current stage: the teacher at the head and B, both live.
    c = join("13800000003");
    EXPECT_TRUE(c->waitStrip([](const QJsonObject& s) { return live(head(s)) && live(tileIn(s, kB)); }));

    // B leaving: its tile leaves A's strip (after fading in its place) and its seat with it.
    EXPECT_EQ(b->quit(), 0);
    b.reset();
    EXPECT_TRUE(a->waitStrip([](const QJsonObject& s) {
        bool inRow = false;
        for (const auto& v : s.value(QStringLiteral("row")).toArray()) inRow |= static_cast<unsigned>(v.toDouble()) == kB;
        return tileIn(s, kB).isEmpty() && !inRow && s.value(QStringLiteral("seats")).toArray().isEmpty();
    }));
    // A leaving: C's head seat shows the absent teacher.
    EXPECT_EQ(a->quit(), 0);
    a.reset();
    EXPECT_TRUE(c->waitStrip([](const QJsonObject& s) {
        const QJsonObject h = head(s);
        return uidOf(h) == 0 && h.value(QStringLiteral("icons")).toObject().value(QStringLiteral("teacherLeave")).toBool();
    }));
    EXPECT_EQ(c->ask("screenshot " + (dir + QStringLiteral("/strip-absent-teacher.png")).toStdString()), "OK screenshot 0");
    quitAll();
}

// B's microphone, opened by the teacher, carries a tone into the room: B's level bar moves on A (and on
// B's own tile), stays down while the microphone is closed, and moves again once it is opened again.
TEST_F(ClassroomStripTest, AToneOnTheStudentsMicrophoneMovesItsLevelBarAtTheTeacher) {
    ASSERT_TRUE(pulse.addToneSource());
    a = join("13800000001");
    b = join("13800000002");
    EXPECT_EQ(a->ask("ctl " + sB + " 1 2"), "OK ctl 0");
    EXPECT_TRUE(a->waitStrip([](const QJsonObject& s) { return !tileIn(s, kB).isEmpty(); }));
    EXPECT_EQ(a->ask("ctl " + sB + " 1 1"), "OK ctl 0");
    EXPECT_TRUE(a->waitStrip([](const QJsonObject& s) { return micShown(tileIn(s, kB), "micOn"); }));
    EXPECT_TRUE(b->waitStrip([](const QJsonObject& s) { return micShown(tileIn(s, kB), "micOn"); }));
    // Silence on the source: the bar stays down.
    expectLevelStaysDown(*a, kB);

    QTemporaryDir dir;
    const QString pcm = dir.filePath(QStringLiteral("tone.raw"));
    ASSERT_TRUE(SkyvaneTest::PulseAudioSink::writeTone(pcm, 440, 2000));
    QProcess tone;
    tone.setProcessEnvironment(pulse.environment());
    tone.start(QStringLiteral("sh"),
               {QStringLiteral("-c"), QStringLiteral("while :; do paplay --raw --format=s16le --rate=48000 --channels=1 "
                                                     "--device=skyvane_tone '%1' || exit 1; done")
                                          .arg(pcm)});
    ASSERT_TRUE(tone.waitForStarted(SkyvaneTest::kWaitMs));
    EXPECT_TRUE(a->waitStrip([&](const QJsonObject& s) { return levelOf(s, kB) >= 5; }));
    EXPECT_TRUE(b->waitStrip([&](const QJsonObject& s) { return levelOf(s, kB) >= 5; }));
    // Only B speaks: the teacher's own bar stays down.
    EXPECT_EQ(levelOf(a->strip(), kA), 0);
    // B's bar lit on A's strip, for a person to look at.
    const QString shots = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
    QDir().mkpath(shots);
    EXPECT_TRUE(a->waitStrip([&](const QJsonObject& s) { return levelOf(s, kB) >= 15; }));
    EXPECT_EQ(a->ask("screenshot " + (shots + QStringLiteral("/strip-level.png")).toStdString()), "OK screenshot 0");

    // Closed: B stops sending, A stops playing, the bar goes down and stays there.
    EXPECT_EQ(a->ask("ctl " + sB + " 0 1"), "OK ctl 0");
    EXPECT_TRUE(a->waitStrip([](const QJsonObject& s) { return micShown(tileIn(s, kB), "micOff"); }));
    EXPECT_TRUE(b->waitStrip([](const QJsonObject& s) { return micShown(tileIn(s, kB), "micOff"); }));
    // The bar shows the last reading until the next poll.
    EXPECT_TRUE(a->waitStrip([&](const QJsonObject& s) { return levelOf(s, kB) == 0; }));
    expectLevelStaysDown(*a, kB);
    // Opened again: the tone reaches A once more.
    EXPECT_EQ(a->ask("ctl " + sB + " 1 1"), "OK ctl 0");
    EXPECT_TRUE(a->waitStrip([](const QJsonObject& s) { return micShown(tileIn(s, kB), "micOn"); }));
    EXPECT_TRUE(b->waitStrip([](const QJsonObject& s) { return micShown(tileIn(s, kB), "micOn"); }));
    EXPECT_TRUE(a->waitStrip([&](const QJsonObject& s) { return levelOf(s, kB) >= 5; }));

    tone.kill();
    EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(tone));
    quitAll();
}

// The students put on the stage, in order, as the client's room model reported them from line `from` on
// ("member" and "changed" lines); `overlap` set once two of them were on it at the same time.
std::vector<unsigned> stagedInOrder(DriverClient& d, size_t from, bool* overlap) {
    std::map<unsigned, bool> on;
    std::vector<unsigned> order;
    const auto lines = d.process().lines();
    for (size_t i = from; i < lines.size(); ++i) {
        const QStringList w = QString::fromStdString(lines[i]).split(QLatin1Char(' '));
        unsigned uid = 0;
        bool now = false;
        if (w.size() == 4 && w[0] == QLatin1String("member")) {
            uid = w[1].toUInt();
            now = w[3] == QLatin1String("1");
        } else if (w.size() == 4 && w[0] == QLatin1String("changed")) {
            uid = w[1].toUInt();
            now = (w[3].toUInt() & kStageBit) != 0;
        } else {
            continue;
        }
        if (uid != kB && uid != kC) continue;
        if (now && !on[uid]) order.push_back(uid);
        on[uid] = now;
        if (on[kB] && on[kC]) *overlap = true;
    }
    return order;
}

// One seat on the stage: the teacher's toolbar (in the member list's panel) starts the rotation, which stages B; C, joining late, sees
// B live; at a short period the seat then goes to C, B, C, ... in ring order, one student at a time, and
// every client's room model and strip follow.
TEST_F(ClassroomStripTest, TheRotationMovesTheOneSeatBetweenTheStudentsInRingOrderOnEveryClient) {
    QList<CourseService::Course> list = CourseService::demoCourses(QDateTime::currentSecsSinceEpoch());
    for (auto& course : list) {
        if (course.id == QLatin1String(CourseService::kDemoLectureId)) course.stageCount = 2;  // teacher + 1
    }
    courses->setCourses(list);
    a = join("13800000001");
    b = join("13800000002");
    // The toolbar is in the member list's panel, which the teacher opens from the bottom bar.
    EXPECT_EQ(a->ask("ulshow"), "OK ulshow");
    EXPECT_TRUE(a->waitStrip([](const QJsonObject& s) { return s.value(QStringLiteral("toolbar")).toBool(); }));
    // A period no run reaches first, so that nothing moves while C joins.
    EXPECT_EQ(a->ask("timescale 1000"), "OK timescale");
    EXPECT_EQ(a->ask("secs 60"), "OK secs 60");
    const size_t aFrom = a->mark(), bFrom = b->mark();
    EXPECT_EQ(a->ask("rotate"), "OK rotate 1");
    for (DriverClient* d : {a.get(), b.get()}) {
        EXPECT_TRUE(d->waitStrip([](const QJsonObject& s) { return live(tileIn(s, kB)); }));
    }
    c = join("13800000003");
    EXPECT_TRUE(c->waitStrip([](const QJsonObject& s) { return live(tileIn(s, kB)) && tileIn(s, kC).isEmpty(); }));
    // Every room model knows the rotation runs, C's from the room's store.
    EXPECT_GE(b->find("rotating 1", bFrom), 0);
    EXPECT_GE(c->find("rotating 1"), 0);

    // A short period: the seat moves on every 2 s.
    EXPECT_EQ(a->ask("timescale 0.2"), "OK timescale");
    EXPECT_EQ(a->ask("secs 10"), "OK secs 10");
    // From the start of the rotation on (C from its joining on, with B already staged).
    const std::vector<unsigned> ring{kB, kC, kB};
    for (auto [d, from] : {std::pair{a.get(), aFrom}, {b.get(), bFrom}, {c.get(), size_t{0}}}) {
        const auto end = std::chrono::steady_clock::now() + DriverClient::kBudget;
        bool overlap = false;
        std::vector<unsigned> order;
        while (order.size() < ring.size() && std::chrono::steady_clock::now() < end) {
            QThread::msleep(200);
            overlap = false;
            order = stagedInOrder(*d, from, &overlap);
        }
        ASSERT_GE(order.size(), ring.size()) << d->transcript();
        EXPECT_EQ(std::vector<unsigned>(order.begin(), order.begin() + ring.size()), ring) << d->transcript();
        EXPECT_FALSE(overlap) << d->transcript();
    }
    // Stopped: the seat stays where it is, and every strip shows that student and not the other.
    const size_t bStop = b->mark(), cStop = c->mark();
    EXPECT_EQ(a->ask("rotate"), "OK rotate 0");
    EXPECT_GE(b->find("rotating 0", bStop), 0);
    EXPECT_GE(c->find("rotating 0", cStop), 0);
    const QJsonObject seat = a->strip();
    const unsigned staged = !tileIn(seat, kB).isEmpty() ? kB : kC;
    const unsigned other = staged == kB ? kC : kB;
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitStrip([&](const QJsonObject& s) { return live(tileIn(s, staged)) && tileIn(s, other).isEmpty(); }));
    }
    quitAll();
}

}  // namespace
