// The gadgets between a teacher and students, each a classroom driver, through the loopback service
// (with its class-tool module) and room: what the teacher starts plays on every student, a late student
// opens what runs, and what a student forges changes nothing. A member's name that is markup shows as it
// was written on every client.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>

#include "ClassToolsNetTest.h"

using ClassroomTest::DriverClient;
using SkyvaneServers::AccountService;
using SkyvaneServers::ClassToolService;
using SkyvaneServers::CourseService;

namespace {

constexpr unsigned kB = AccountService::kDemoStudentUid1;
constexpr int kTimerRunning = 1;

QJsonObject toolOf(const QJsonObject& state, const char* kind) {
    return state.value(QStringLiteral("tools")).toObject().value(QString::fromLatin1(kind)).toObject();
}
bool hasTool(const QJsonObject& state, const char* kind) {
    return state.value(QStringLiteral("tools")).toObject().contains(QString::fromLatin1(kind));
}
// The dice at rest, with its face.
int restingFace(const QJsonObject& state) {
    const QJsonObject dice = toolOf(state, "dice");
    if (dice.isEmpty() || dice.value(QStringLiteral("playing")).toBool()) return -1;
    return dice.value(QStringLiteral("face")).toInt();
}

bool hasToast(const QJsonObject& state, const QString& text) {
    return state.value(QStringLiteral("toasts")).toArray().contains(text);
}

using ClassroomGadgetsTest = ClassroomTest::ClassToolsNetTest;

TEST_F(ClassroomGadgetsTest, TheTeachersGadgetsPlayOnEveryStudentAndAStudentsForgeryChangesNothing) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());
    ASSERT_TRUE(waitGadgetsReady(*b));

    // The teacher's dice opens on the student; its roll ends on one face on both.
    ASSERT_TRUE(askUntil(*a, "gadget dice", "OK gadget dice 1"));
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return hasTool(s, "dice"); }));
    EXPECT_EQ(a->ask("gadgetclick dice"), "OK gadgetclick dice 1");
    // The roll starts once the service took it.
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return toolOf(s, "dice").value(QStringLiteral("playing")).toBool(); }));
    int face = -1;
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) {
        face = restingFace(s);
        return face >= 1 && face <= 6;
    }));
    EXPECT_TRUE(b->waitState([&](const QJsonObject& s) { return restingFace(s) == face; }));

    // The student's forged close, roll and timer, and a race press in another's name, reach the teacher
    // (the chat after them does) and change nothing there.
    EXPECT_EQ(b->ask(R"(forge 0 {"ver":1,"type":20,"to_uid":0,"data":{"type":5}})"), "OK forge 0");
    EXPECT_EQ(b->ask(R"(forge 0 {"ver":1,"type":21,"to_uid":0,"data":{"number":)" + std::to_string(face % 6 + 1) + "}}"),
              "OK forge 0");
    EXPECT_EQ(b->ask(R"(forge 0 {"ver":1,"type":24,"to_uid":0,"data":{"time":30}})"), "OK forge 0");
    EXPECT_EQ(b->ask(R"(forge 0 {"ver":1,"type":22,"to_uid":0,"data":{"uid":10003,"student":1}})"), "OK forge 0");
    chatAfter(*b, *a, kB, "after the forged gadgets");
    const QJsonObject teacher = a->state();
    EXPECT_EQ(restingFace(teacher), face) << "the dice stays open on its face: "
                                          << QJsonDocument(teacher.value(QStringLiteral("tools")).toObject()).toJson().toStdString();
    EXPECT_FALSE(hasTool(teacher, "timer"));
    EXPECT_FALSE(hasTool(teacher, "race"));

    // The teacher's timer counts down on the student.
    ASSERT_TRUE(askUntil(*a, "gadget timer", "OK gadget timer 1"));
    EXPECT_EQ(a->ask("gadgetclick timer"), "OK gadgetclick timer 1");
    int started = 0;
    EXPECT_TRUE(b->waitState([&](const QJsonObject& s) {
        const QJsonObject timer = toolOf(s, "timer");
        started = timer.value(QStringLiteral("time")).toInt();
        return timer.value(QStringLiteral("status")).toInt() == kTimerRunning && started > 0;
    }));
    EXPECT_TRUE(b->waitState([&](const QJsonObject& s) {
        const int left = toolOf(s, "timer").value(QStringLiteral("time")).toInt();
        return left > 0 && left < started;
    })) << "counting down from " << started;

    // The teacher's close closes the dice everywhere.
    EXPECT_EQ(a->ask("gadgetclose dice"), "OK gadgetclose dice 1");
    for (DriverClient* d : {a.get(), b.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return !hasTool(s, "dice") && hasTool(s, "timer"); }));
    }
    screenshot(*b, QStringLiteral("gadgets-student.png"));

    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// Both students press the teacher's race: the teacher counts 2 of 2, every client shows the one winner,
// and the teacher's choice puts the winner's tile on the canvas everywhere and closes the students' races.
TEST_F(ClassroomGadgetsTest, BothStudentsPressTheRaceAndTheChosenWinnerGoesOnTheCanvasEverywhere) {
    // A short count-in and a race no run reaches the end of: the teacher's race ends (at its time-over, as
    // its ring ends it) once both presses are in. Every client takes both times from the class-tool state
    // of its join.
    tools->setRaceTimes(1, 3600);
    auto a = join("13800000001");
    auto b = join("13800000002");
    auto c = join("13800000003");
    ASSERT_TRUE(a->ok() && b->ok() && c->ok());
    for (DriverClient* d : {b.get(), c.get()}) ASSERT_TRUE(waitGadgetsReady(*d));

    ASSERT_TRUE(askUntil(*a, "gadget race", "OK gadget race 1"));
    // Its start button takes clicks once the window has come in.
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return toolOf(s, "race").value(QStringLiteral("interactive")).toBool(); }));
    EXPECT_EQ(a->ask("gadgetclick race"), "OK gadgetclick race 1");
    // The press button comes once the race's count-in is over; both press within the race's seconds.
    for (DriverClient* d : {b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return toolOf(s, "race").value(QStringLiteral("interactive")).toBool(); }));
    }
    for (DriverClient* d : {b.get(), c.get()}) EXPECT_EQ(d->ask("gadgetclick race"), "OK gadgetclick race 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) {
        const QJsonObject race = toolOf(s, "race");
        return race.value(QStringLiteral("current")).toInt() == 2 && race.value(QStringLiteral("total")).toInt() == 2;
    }));
    EXPECT_EQ(a->ask("raceover"), "OK raceover 1");
    unsigned winner = 0;
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) {
        winner = static_cast<unsigned>(toolOf(s, "race").value(QStringLiteral("winner")).toInt());
        return winner != 0;
    }));
    EXPECT_TRUE(winner == kB || winner == AccountService::kDemoStudentUid2) << winner;
    for (DriverClient* d : {b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([&](const QJsonObject& s) {
            return static_cast<unsigned>(toolOf(s, "race").value(QStringLiteral("winner")).toInt()) == winner;
        }));
    }
    screenshot(*a, QStringLiteral("gadgets-race-teacher.png"));

    // The teacher's choice: the winner's tile on every canvas, the students' races closed.
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return toolOf(s, "race").value(QStringLiteral("interactive")).toBool(); }));
    EXPECT_EQ(a->ask("gadgetclick race"), "OK gadgetclick race 1");
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([&](const QJsonObject& s) {
            return ClassroomTest::tileOf(s, winner).value(QStringLiteral("mode")).toString() == QStringLiteral("canvas");
        }));
    }
    for (DriverClient* d : {b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return !hasTool(s, "race"); }));
    }

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// A student whose nick name is markup, a picture from an address of the test's, is on the stage, raises a
// hand, is praised and wins the race: the teacher's and the administrator's clients show the name as it was
// written on the tile, the hand-up row, the likes toast and the race's result, and no client asks that
// address for anything. The administrator's forged entry in the race counts nowhere: only students race.
TEST_F(ClassroomGadgetsTest, AMarkupNameShowsAsWrittenEverywhereAndOnlyStudentsEnterTheRace) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // The room keeps 32 bytes of a name.
    const QString markup = QStringLiteral("<img src=http://127.0.0.1:%1>").arg(probe.serverPort());
    ASSERT_LE(markup.toUtf8().size(), 32);
    QList<AccountService::Account> list = accounts->accounts() + AccountService::demoClassmateAccounts();
    for (AccountService::Account& account : list) {
        if (account.uid == kB) account.nickName = markup;
    }
    accounts->setAccounts(list);
    courses->setCourses(CourseService::withDemoClassmates(CourseService::demoCourses(QDateTime::currentSecsSinceEpoch())));
    tools->setRaceTimes(1, 3600);
    constexpr unsigned kAdmin = AccountService::kDemoAdminUid;
    const std::string sB = std::to_string(kB);
    auto a = join("13800000001");
    auto b = join("13800000002");
    auto e = join("13800000005");
    ASSERT_TRUE(a->ok() && b->ok() && e->ok());
    for (DriverClient* d : {b.get(), e.get()}) ASSERT_TRUE(waitGadgetsReady(*d));
    const auto asWritten = [&markup](const QJsonObject& o) {
        return o.value(QStringLiteral("name")).toString() == markup && o.value(QStringLiteral("nameAsWritten")).toBool();
    };

    // The teacher's hand-up row.
    ASSERT_TRUE(askUntil(*b, "handup", "OK handup 1"));
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) {
        return asWritten(ClassroomTest::entryOf(s.value(QStringLiteral("handupRows")).toArray(), kB));
    }));
    // The tile on the stage: its label cuts the name to its width, as plain text.
    EXPECT_EQ(a->ask("ctl " + sB + " 1 2"), "OK ctl 0");
    for (DriverClient* d : {a.get(), e.get()}) {
        EXPECT_TRUE(d->waitState([&](const QJsonObject& s) {
            const QJsonObject tile = ClassroomTest::tileOf(s, kB);
            return tile.value(QStringLiteral("name")).toString().startsWith(markup.left(8)) &&
                   tile.value(QStringLiteral("nameAsWritten")).toBool();
        }));
    }
    // The likes toast of the teacher's praise, on the teacher and the administrator.
    for (DriverClient* d : {a.get(), e.get()}) EXPECT_EQ(d->ask("toasthold 1"), "OK toasthold 1");
    EXPECT_EQ(a->ask("tile " + sB + " 6"), "OK tile " + sB + " 6 1");
    for (DriverClient* d : {a.get(), e.get()}) {
        EXPECT_TRUE(d->waitState([&](const QJsonObject& s) {
            return asWritten(ClassroomTest::entryOf(s.value(QStringLiteral("likes")).toArray(), kB));
        }));
        EXPECT_EQ(d->ask("toasthold 0"), "OK toasthold 0");
    }

    // The race: the administrator's entry in its own name reaches the teacher and counts nothing.
    ASSERT_TRUE(askUntil(*a, "gadget race", "OK gadget race 1"));
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return toolOf(s, "race").value(QStringLiteral("interactive")).toBool(); }));
    EXPECT_EQ(a->ask("gadgetclick race"), "OK gadgetclick race 1");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return toolOf(s, "race").value(QStringLiteral("interactive")).toBool(); }));
    EXPECT_EQ(e->ask(R"(forge 0 {"ver":1,"type":22,"to_uid":0,"data":{"uid":10005,"student":1}})"), "OK forge 0");
    passedOn(*e, kAdmin, {a.get()});
    EXPECT_EQ(toolOf(a->state(), "race").value(QStringLiteral("current")).toInt(), 0) << "the administrator's entry";
    EXPECT_EQ(b->ask("gadgetclick race"), "OK gadgetclick race 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return toolOf(s, "race").value(QStringLiteral("current")).toInt() == 1; }));
    EXPECT_EQ(a->ask("raceover"), "OK raceover 1");
    // The one student who pressed wins; its name shows as written on the teacher and the administrator.
    for (DriverClient* d : {a.get(), e.get()}) {
        EXPECT_TRUE(d->waitState([&](const QJsonObject& s) {
            const QJsonObject race = toolOf(s, "race");
            return static_cast<unsigned>(race.value(QStringLiteral("winner")).toInt()) == kB && asWritten(race);
        }));
    }
    screenshot(*e, QStringLiteral("gadgets-race-markup-name.png"));

    for (auto* d : {&e, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
    // Every client has ended: a fetch of the name's picture would have knocked by now.
    bool timedOut = false;
    EXPECT_FALSE(probe.waitForNewConnection(0, &timedOut)) << "a client fetched the name's picture";
}

// A roll the service refuses rolls nowhere and the teacher sees why; a student's own roll request is
// refused; a late student opens the running timer with the seconds it has left.
TEST_F(ClassroomGadgetsTest, ARefusedRollRollsNowhereAndALateStudentOpensTheRunningTimer) {
    accounts->setAccounts(accounts->accounts() + AccountService::demoClassmateAccounts());
    courses->setCourses(CourseService::withDemoClassmates(CourseService::demoCourses(QDateTime::currentSecsSinceEpoch())));
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());
    ASSERT_TRUE(waitGadgetsReady(*b));

    // One roll the service takes, then one it refuses.
    ASSERT_TRUE(askUntil(*a, "gadget dice", "OK gadget dice 1"));
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return hasTool(s, "dice"); }));
    EXPECT_EQ(a->ask("gadgetclick dice"), "OK gadgetclick dice 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return toolOf(s, "dice").value(QStringLiteral("playing")).toBool(); }));
    int face = -1;
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) {
        face = restingFace(s);
        return face >= 1 && face <= 6;
    }));
    EXPECT_TRUE(b->waitState([&](const QJsonObject& s) { return restingFace(s) == face; }));
    const QString netError = SkyvaneNetTest::localeText("IDS_NET_ERROR");
    ClassToolService::Fault refusal;
    refusal.mode = ClassToolService::FaultMode::Code;
    refusal.code = 5;
    refusal.remaining = 1;
    tools->setFault(ClassToolService::kDicePath, refusal);
    EXPECT_EQ(a->ask("toasthold 1"), "OK toasthold 1");
    EXPECT_EQ(a->ask("gadgetclick dice"), "OK gadgetclick dice 1");
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) { return hasToast(s, netError); }));
    EXPECT_EQ(a->ask("toasthold 0"), "OK toasthold 0");
    // The refusal came back, and a roll the teacher had sent would have reached the student before the
    // teacher's later message.
    passedOn(*a, AccountService::kDemoTeacherUid, {b.get()});
    for (DriverClient* d : {a.get(), b.get()}) EXPECT_EQ(restingFace(d->state()), face);

    // The student's own request to roll is refused; the service keeps the teacher's face.
    const size_t from = b->mark();
    EXPECT_EQ(b->ask("toolpost dice 4"), "OK toolpost dice");
    EXPECT_GE(b->find("toolpost dice 0", from), 0);
    EXPECT_EQ(tools->stateOf(QString::fromLatin1(CourseService::kDemoLectureId))
                  .value(QStringLiteral("sifter"))
                  .toObject()
                  .value(QStringLiteral("sifter_result"))
                  .toInt(),
              face);

    // The teacher's timer counts down on the student; a student who comes late opens it with what is left.
    // Long enough that it runs throughout whatever the late student's join takes.
    constexpr int kSeconds = 1800;
    ASSERT_TRUE(askUntil(*a, "gadget timer", "OK gadget timer 1"));
    EXPECT_EQ(a->ask("gadgettime " + std::to_string(kSeconds)), "OK gadgettime 1");
    EXPECT_EQ(a->ask("gadgetclick timer"), "OK gadgetclick timer 1");
    EXPECT_TRUE(b->waitState([&](const QJsonObject& s) {
        const QJsonObject timer = toolOf(s, "timer");
        const int left = timer.value(QStringLiteral("time")).toInt();
        return timer.value(QStringLiteral("status")).toInt() == kTimerRunning && left > 0 && left <= kSeconds;
    }));
    // A second of it has gone before the late student comes.
    EXPECT_TRUE(b->waitState(
        [&](const QJsonObject& s) { return toolOf(s, "timer").value(QStringLiteral("time")).toInt() < kSeconds; }));
    auto d = join("13800000004");
    ASSERT_TRUE(d->ok());
    EXPECT_TRUE(d->waitState([&](const QJsonObject& s) {
        const QJsonObject timer = toolOf(s, "timer");
        return timer.value(QStringLiteral("status")).toInt() == kTimerRunning &&
               timer.value(QStringLiteral("time")).toInt() > 0;
    }));
    // The late student's time read between two of the teacher's (a count-down only goes down): within a
    // second or two of the teacher's at that moment, however long each read takes.
    const auto timerOf = [](DriverClient& c) {
        return toolOf(c.state(), "timer").value(QStringLiteral("time")).toInt();
    };
    const int teacherBefore = timerOf(*a);
    const int late = timerOf(*d);
    const int teacherAfter = timerOf(*a);
    EXPECT_LT(late, kSeconds) << "the late student's timer starts from what is left";
    EXPECT_LE(late, teacherBefore + 2) << "late " << late << ", teacher " << teacherBefore << " before";
    EXPECT_GE(late, teacherAfter - 2) << "late " << late << ", teacher " << teacherAfter << " after";
    EXPECT_TRUE(d->waitState([&](const QJsonObject& s) {
        const int left = toolOf(s, "timer").value(QStringLiteral("time")).toInt();
        return left > 0 && left < late;
    })) << "counting down from " << late;
    EXPECT_EQ(restingFace(d->state()), face) << "the open dice too";

    for (auto* c : {&d, &b, &a}) {
        EXPECT_EQ((*c)->quit(), 0);
        c->reset();
    }
}

}  // namespace
