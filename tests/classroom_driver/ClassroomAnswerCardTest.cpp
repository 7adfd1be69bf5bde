// The answer card between a teacher and two students, each a classroom driver, through the loopback
// service (with its class-tool module) and room: the teacher's card opens on both students, their
// commits reach the teacher's statistics, the right answers show only after the end, and what a student
// forges changes nothing; a student's log holds no right answer either.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>

#include "ClassToolsNetTest.h"

using ClassroomTest::DriverClient;
using SkyvaneServers::AccountService;

namespace {

constexpr unsigned kB = AccountService::kDemoStudentUid1;

QJsonObject cardOf(const QJsonObject& state) { return state.value(QStringLiteral("card")).toObject(); }
QJsonObject partOf(const QJsonObject& state, const char* part) {
    return cardOf(state).value(QString::fromLatin1(part)).toObject();
}
bool has(const QJsonObject& state, const char* part) { return cardOf(state).contains(QString::fromLatin1(part)); }
std::string text(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }
QJsonArray texts(std::initializer_list<const char*> list) {
    QJsonArray a;
    for (const char* t : list) a.append(QString::fromLatin1(t));
    return a;
}

using ClassroomAnswerCardTest = ClassroomTest::ClassToolsNetTest;

TEST_F(ClassroomAnswerCardTest, TheTeachersCardReachesBothStudentsAndTheirAnswersReachTheTeacherButNoForgery) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    auto c = join("13800000003");
    ASSERT_TRUE(a->ok() && b->ok() && c->ok());
    ASSERT_TRUE(a->waitState([](const QJsonObject& s) { return cardOf(s).value(QStringLiteral("role")) == QStringLiteral("teacher"); }));

    // Two questions: B of A-D, then A and C of A-C. The card opens on both students, no right answer shown.
    ASSERT_EQ(a->ask("card start 4:B,3:AC"), "OK card start 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return has(s, "statistics") && !cardOf(s).value(QStringLiteral("setting")).toBool(); }))
        << text(cardOf(a->state()));
    for (DriverClient* d : {b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return partOf(s, "choice").value(QStringLiteral("count")).toInt() == 2; }))
            << text(cardOf(d->state()));
        EXPECT_FALSE(has(d->state(), "result"));
    }

    // The first student's answer reaches the teacher: one of one answered, right.
    EXPECT_EQ(b->ask("card answer B"), "OK card answer 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return partOf(s, "statistics").value(QStringLiteral("count")) == QStringLiteral("1/1"); }))
        << text(cardOf(a->state()));

    // A student's forged cards (a new one, an end with other results, a close) reach the room (the chat
    // after them does) and change nothing.
    EXPECT_EQ(b->ask(R"(forge 0 {"ver":1,"type":12,"to_uid":0,"data":{"options":["AB"],"results":["A"],"type":0}})"), "OK forge 0");
    EXPECT_EQ(b->ask(R"(forge 0 {"ver":1,"type":12,"to_uid":0,"data":{"options":[],"results":["D","B"],"type":2}})"), "OK forge 0");
    EXPECT_EQ(b->ask(R"(forge 0 {"ver":1,"type":12,"to_uid":0,"data":{"options":[],"results":[],"type":3}})"), "OK forge 0");
    chatAfter(*b, *a, kB, "after the forged cards");
    EXPECT_TRUE(c->waitState([](const QJsonObject& s) { return ClassroomTest::hasChat(s, kB, QStringLiteral("after the forged cards")); }));
    const QJsonObject teacher = a->state();
    EXPECT_EQ(partOf(teacher, "statistics").value(QStringLiteral("count")).toString(), QStringLiteral("1/1")) << text(cardOf(teacher));
    EXPECT_TRUE(partOf(teacher, "statistics").value(QStringLiteral("end")).toBool()) << "not ended by the student";
    const QJsonObject other = c->state();
    EXPECT_EQ(partOf(other, "choice").value(QStringLiteral("count")).toInt(), 2) << text(cardOf(other));
    EXPECT_FALSE(has(other, "result"));

    // The second student's answer: "2/2", one right of two, a bar for B (the right one) and one for C.
    EXPECT_EQ(c->ask("card answer C"), "OK card answer 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) {
        const QJsonObject stats = partOf(s, "statistics");
        const QJsonObject bars = stats.value(QStringLiteral("bars")).toObject();
        return stats.value(QStringLiteral("count")) == QStringLiteral("2/2") && bars.value(QStringLiteral("B")).toInt() == 1 &&
               bars.value(QStringLiteral("C")).toInt() == 1;
    })) << text(cardOf(a->state()));
    const QJsonObject stats = partOf(a->state(), "statistics");
    EXPECT_EQ(stats.value(QStringLiteral("rate")).toString(), QStringLiteral("50%"));
    EXPECT_EQ(stats.value(QStringLiteral("right")).toArray(), texts({"B"}));

    // The second question, then the waiting view: the own answers, still no right answer.
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return partOf(s, "choice").value(QStringLiteral("current")).toInt() == 1; }));
    EXPECT_EQ(b->ask("card answer AC"), "OK card answer 1");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return has(s, "result") && !has(s, "choice"); })) << text(cardOf(b->state()));
    EXPECT_EQ(partOf(b->state(), "result").value(QStringLiteral("answers")).toArray(), texts({"B", "AC"}));
    EXPECT_EQ(partOf(b->state(), "result").value(QStringLiteral("right")).toArray(), QJsonArray());

    // The teacher's end shows the right answers on the students and the restart on the teacher.
    EXPECT_EQ(a->ask("card end"), "OK card end 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return partOf(s, "statistics").value(QStringLiteral("restart")).toBool(); }));
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) {
        return partOf(s, "result").value(QStringLiteral("right")).toArray() == texts({"B", "AC"});
    })) << text(cardOf(b->state()));
    EXPECT_TRUE(c->waitState([](const QJsonObject& s) {
        return partOf(s, "result").value(QStringLiteral("right")).toArray() == texts({"B", "AC"});
    })) << text(cardOf(c->state()));

    // Restart: every student's window closes, the teacher gets a new setting window.
    EXPECT_EQ(a->ask("card restart"), "OK card restart 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return cardOf(s).value(QStringLiteral("setting")).toBool() && !has(s, "statistics"); }));
    for (DriverClient* d : {b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return !has(s, "result") && !has(s, "choice"); })) << text(cardOf(d->state()));
    }

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// The teacher's card carries its right answers to every student's client from the moment it opens; the
// student's log file (which the program uploads) holds the command but not them.
TEST_F(ClassroomAnswerCardTest, AStudentsLogHoldsNoRightAnswerWhileTheCardIsOpen) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());
    ASSERT_TRUE(a->waitState([](const QJsonObject& s) { return cardOf(s).value(QStringLiteral("role")) == QStringLiteral("teacher"); }));
    const std::string answer = b->ask("logpath");
    ASSERT_EQ(answer.rfind("OK logpath /", 0), 0u) << answer;
    QFile file(QString::fromStdString(answer.substr(std::string("OK logpath ").size())));

    ASSERT_EQ(a->ask("card start 4:B,3:AC"), "OK card start 1");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return partOf(s, "choice").value(QStringLiteral("count")).toInt() == 2; }))
        << text(cardOf(b->state()));
    // The teacher's chat line after the card: the session library's thread logs the two in the order they
    // came, so once the chat's line is in the file the card's is too.
    EXPECT_EQ(a->ask("send after the card"), "OK send 1");
    const QString teacher = QStringLiteral("sender_id=%1 ").arg(AccountService::kDemoTeacherUid);
    QString log;
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
        if (!file.isOpen() && !file.open(QIODevice::ReadOnly)) return false;
        log += QString::fromUtf8(file.readAll());
        for (const QString& line : log.split(QLatin1Char('\n'))) {
            if (line.contains(teacher) && line.contains(QLatin1String("sender_gid="))) return true;
        }
        return false;
    })) << file.fileName().toStdString() << "\n" << log.right(4000).toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("base_cmd->type=12"))) << "the card's command came and was logged";
    EXPECT_FALSE(log.contains(QLatin1String("results")));
    EXPECT_FALSE(log.contains(QLatin1String("\"AC\""))) << log.right(4000).toStdString();

    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

}  // namespace
