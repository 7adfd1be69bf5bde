// The team contest and the answer sheet between a teacher and two students, each a classroom driver,
// through the loopback service and room, once with a room that hands a writer its own entries back and
// once with one that does not: the contest and its praise reach every client, a student who rejoins
// finds it running, its end shows the result everywhere; the sheet gives each student a page of its
// own, its phases reach everyone and its finish ends it everywhere; a student whose connection is lost
// amid the sheet's entries rejoins listing each participant once; a student's sheet, ranking or contest
// records under board objects' keys change nothing, live or for a later joiner.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>

#include <utility>
#include <vector>

#include "ClassToolsNetTest.h"

using ClassroomTest::DriverClient;
using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;

namespace {

constexpr int kContestButton = 601;
constexpr int kSheetButton = 105;
constexpr int kPraiseButton = 6;
constexpr int kPeek = 1;
constexpr int kCheck = 2;

QJsonObject pkOf(const QJsonObject& s) { return s.value(QStringLiteral("pk")).toObject(); }
QJsonObject sheetOf(const QJsonObject& s) { return s.value(QStringLiteral("sheet")).toObject(); }
bool running(const QJsonObject& s) { return pkOf(s).value(QStringLiteral("available")).toBool(); }
int score(const QJsonObject& s, const char* team) { return pkOf(s).value(QString::fromLatin1(team)).toInt(-1); }
std::string text(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }
std::string cwtool(int id) { return "cwtool " + std::to_string(id); }
bool rankingShown(const QJsonObject& s) {
    return s.value(QStringLiteral("ranking")).toObject().value(QStringLiteral("shown")).toBool();
}
// A room entry as the class writes it: a record of a type with its data fields.
std::string entry(int type, const std::string& data) {
    return R"({"ver":1,"type":)" + std::to_string(type) + R"(,"to_uid":0,"data":{)" + data + "}}";
}

class ClassroomContestSheetTest : public ClassroomTest::ClassToolsNetTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ClassToolsNetTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        room.setKvEcho(GetParam());
    }
};

TEST_P(ClassroomContestSheetTest, TheContestAndItsPraiseReachEveryClientAndARejoiningStudentFindsIt) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    auto c = join("13800000003");
    ASSERT_TRUE(a->ok() && b->ok() && c->ok());

    // The start: both students on teams, the panel and a badge on each student.
    EXPECT_EQ(a->ask(cwtool(kContestButton)), "OK cwtool");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) {
        return running(s) && pkOf(s).value(QStringLiteral("members")).toArray().size() == 2;
    })) << text(pkOf(a->state()));
    for (DriverClient* d : {b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) {
            const QJsonObject pk = pkOf(s);
            return running(s) && pk.value(QStringLiteral("members")).toArray().size() == 2 &&
                   pk.value(QStringLiteral("panel")).toBool() && pk.value(QStringLiteral("badge")).toString().startsWith(QLatin1String("PK"));
        })) << text(pkOf(d->state()));
    }
    unsigned red = 0;
    for (const auto& m : pkOf(a->state()).value(QStringLiteral("members")).toArray()) {
        if (m.toObject().value(QStringLiteral("group")).toInt() == 0) red = ClassroomTest::uidOf(m);
    }
    ASSERT_NE(red, 0u) << "a red member: " << text(pkOf(a->state()));
    // Each student's badge is its own team's.
    for (DriverClient* d : {b.get(), c.get()}) {
        const QJsonObject s = d->state();
        const bool isRed = static_cast<unsigned>(s.value(QStringLiteral("self")).toDouble()) == red;
        EXPECT_EQ(pkOf(s).value(QStringLiteral("badge")).toString(), isRed ? QStringLiteral("PKRedTeamLabel") : QStringLiteral("PKBlueTeamLabel"));
    }

    // A praise of the red member raises red to 1 everywhere, and only once.
    const std::string uid = std::to_string(red);
    EXPECT_EQ(a->ask("ctl " + uid + " 1 2"), "OK ctl 0");
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) { return !ClassroomTest::tileOf(s, red).isEmpty(); }));
    EXPECT_EQ(a->ask("tile " + uid + " " + std::to_string(kPraiseButton)), "OK tile " + uid + " 6 1");
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return score(s, "red") == 1 && score(s, "blue") == 0; }))
            << text(pkOf(d->state()));
    }
    // Whatever the room hands the teacher back of it has arrived by the end of a later round trip.
    roomRoundTrip(*a, red);
    EXPECT_EQ(score(a->state(), "red"), 1) << "an echo never counts twice";

    // A student who leaves and comes back finds the running contest with its score.
    EXPECT_EQ(c->quit(), 0);
    c = join("13800000003");
    ASSERT_TRUE(c->ok());
    EXPECT_TRUE(c->waitState([](const QJsonObject& s) { return running(s) && score(s, "red") == 1; })) << text(pkOf(c->state()));

    // The end: the result on every client, the contest gone everywhere.
    EXPECT_EQ(a->ask(cwtool(kContestButton)), "OK cwtool");
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return pkOf(s).value(QStringLiteral("results")).toInt() >= 1; }))
            << text(pkOf(d->state()));
    }
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return !running(s) && pkOf(s).value(QStringLiteral("results")).toInt() == 0; }))
            << text(pkOf(d->state()));
    }

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

TEST_P(ClassroomContestSheetTest, TheSheetGivesEachStudentItsPageAndItsPhasesReachEveryone) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    auto c = join("13800000003");
    ASSERT_TRUE(a->ok() && b->ok() && c->ok());

    EXPECT_EQ(a->ask(cwtool(kSheetButton)), "OK cwtool");
    EXPECT_EQ(a->ask("sheet start"), "OK sheet start 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return sheetOf(s).value(QStringLiteral("phase")).toInt() == kPeek; }));
    int board = sheetOf(a->state()).value(QStringLiteral("board")).toInt();
    int pages[2] = {-1, -1};
    int i = 0;
    for (DriverClient* d : {b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([&](const QJsonObject& s) {
            const QJsonObject sheet = sheetOf(s);
            pages[i] = sheet.value(QStringLiteral("myPage")).toInt(-1);
            return sheet.value(QStringLiteral("phase")).toInt() == kPeek && sheet.value(QStringLiteral("users")).toArray().size() == 2 &&
                   pages[i] >= 0 && sheet.value(QStringLiteral("board")).toInt() == board;
        })) << text(sheetOf(d->state()));
        ++i;
    }
    EXPECT_NE(pages[0], pages[1]) << "a page of its own for each student";
    // Whether or not the room hands the teacher its entries back (by the end of a later round trip), each
    // student is listed once.
    roomRoundTrip(*a, AccountService::kDemoStudentUid1);
    EXPECT_EQ(sheetOf(a->state()).value(QStringLiteral("users")).toArray().size(), 2) << text(sheetOf(a->state()));

    // The teacher's collection reaches both; the finish ends the sheet everywhere, a second one takes a new board.
    EXPECT_EQ(a->ask("sheet check"), "OK sheet check 1");
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return sheetOf(s).value(QStringLiteral("phase")).toInt() == kCheck; }))
            << text(sheetOf(d->state()));
    }
    EXPECT_EQ(a->ask("sheet finish"), "OK sheet finish 1");
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return sheetOf(s).value(QStringLiteral("phase")).toInt() == 0; }))
            << text(sheetOf(d->state()));
    }
    EXPECT_EQ(a->ask(cwtool(kSheetButton)), "OK cwtool");
    EXPECT_EQ(a->ask("sheet start"), "OK sheet start 1");
    EXPECT_TRUE(b->waitState([&](const QJsonObject& s) {
        return sheetOf(s).value(QStringLiteral("phase")).toInt() == kPeek && sheetOf(s).value(QStringLiteral("board")).toInt() == board + 1;
    })) << text(sheetOf(b->state()));

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// The teacher's sheet writes its participant entries (one a page), then its board entry, then its phase.
// A student whose connection is lost after the participants reached it and before the board did rejoins
// to find all three in the room: it lists each participant once, as a student that stayed does. The
// entries are written raw, in the sheet's own form, so the loss falls between them; the student's
// connects are refused until the rest is in the room.
TEST_P(ClassroomContestSheetTest, AStudentRejoinedAfterALossListsEachParticipantOnce) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    auto c = join("13800000003");
    ASSERT_TRUE(a->ok() && b->ok() && c->ok());
    const unsigned teacher = AccountService::kDemoTeacherUid;
    const std::vector<unsigned> participants{AccountService::kDemoStudentUid1, AccountService::kDemoStudentUid2};
    for (size_t page = 0; page < participants.size(); ++page) {
        const std::string key = std::to_string(0x08000000u | static_cast<unsigned>(page));
        const std::string data = R"("id":)" + std::to_string(participants[page]) + R"(,"page":)" + std::to_string(page);
        EXPECT_EQ(a->ask("kv set " + key + " " + entry(40, data)), "OK kv 0");
    }
    passedOn(*a, teacher, {b.get(), c.get()});
    EXPECT_TRUE(sheetOf(b->state()).isEmpty()) << "no sheet before its board entry";

    // B's connection is lost: its window leaves the room and asks the service to connect again, which
    // refuses until the sheet's board and phase are in the room.
    SkyvaneServers::CourseService::RoomConnectFault refused;
    refused.drop = true;
    refused.count = 1000;
    courses->setRoomConnectFault(refused);
    const int connectsBefore = courses->roomConnects();
    const size_t atB = b->mark();
    EXPECT_EQ(b->ask("lose"), "OK lose 1");
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return courses->roomConnects() > connectsBefore; }))
        << "the rebuild asks for the connection";
    EXPECT_EQ(a->ask("kv set " + std::to_string(0x080003E8u) + " " + entry(41, R"("boardId":1000)")), "OK kv 0");
    EXPECT_EQ(a->ask("kv set " + std::to_string(0x080003E9u) + " " + entry(42, R"("page":0,"action":1)")), "OK kv 0");
    passedOn(*a, teacher, {c.get()});
    courses->setRoomConnectFault({});
    EXPECT_GE(b->find("connect 0", atB), 0) << "B entered the room again";

    const auto listsEachOnce = [&](const QJsonObject& s) {
        const QJsonObject sheet = sheetOf(s);
        std::vector<unsigned> users;
        for (const auto& u : sheet.value(QStringLiteral("users")).toArray()) users.push_back(static_cast<unsigned>(u.toDouble()));
        return sheet.value(QStringLiteral("phase")).toInt() == kPeek && sheet.value(QStringLiteral("board")).toInt() == 1000 &&
               users == participants;
    };
    EXPECT_TRUE(c->waitState(listsEachOnce)) << text(sheetOf(c->state()));
    EXPECT_TRUE(b->waitState(listsEachOnce)) << text(sheetOf(b->state()));

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// The sheet's board and phase, the praise ranking and the team contest are the teacher's: the room refuses a
// student their keys, but not the same records under a board object's key. Student C writes them there
// while the teacher's sheet runs: nothing changes on the teacher or on student B, and D, who joins later and
// finds them in the room's store after the teacher's own, shows the teacher's sheet and nothing else.
TEST_P(ClassroomContestSheetTest, AStudentsSheetRankingOrContestUnderBoardObjectKeysChangesNothingLiveOrAtJoin) {
    accounts->setAccounts(accounts->accounts() + AccountService::demoClassmateAccounts());
    courses->setCourses(CourseService::withDemoClassmates(CourseService::demoCourses(QDateTime::currentSecsSinceEpoch())));
    auto a = join("13800000001");
    auto b = join("13800000002");
    auto c = join("13800000003");
    ASSERT_TRUE(a->ok() && b->ok() && c->ok());

    EXPECT_EQ(a->ask(cwtool(kSheetButton)), "OK cwtool");
    EXPECT_EQ(a->ask("sheet start"), "OK sheet start 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return sheetOf(s).value(QStringLiteral("phase")).toInt() == kPeek; }));
    const int board = sheetOf(a->state()).value(QStringLiteral("board")).toInt();
    // The teacher's sheet, its phase and nothing else of the forged records.
    const auto teachersOnly = [board](const QJsonObject& s) {
        const QJsonObject sheet = sheetOf(s);
        return sheet.value(QStringLiteral("phase")).toInt() == kPeek && sheet.value(QStringLiteral("board")).toInt() == board &&
               !rankingShown(s) && !running(s);
    };
    for (DriverClient* d : {b.get(), c.get()}) EXPECT_TRUE(d->waitState(teachersOnly)) << text(sheetOf(d->state()));

    const std::pair<unsigned, std::string> forgeries[] = {
        {0x64000001u, entry(41, R"("boardId":)" + std::to_string(board + 7))},
        {0x64000002u, entry(42, R"("page":1,"action":)" + std::to_string(kCheck))},
        {0x64000003u, entry(11, "")},
        {0x64000004u, entry(44, R"("available":true,"groups":[],"user_info_length":7)")},
    };
    for (const auto& forgery : forgeries) EXPECT_EQ(b->ask("kvwatch " + std::to_string(forgery.first)), "OK kvwatch");
    const size_t watched = b->mark();
    for (const auto& [key, record] : forgeries) {
        EXPECT_EQ(c->ask("kv set " + std::to_string(key) + " " + record), "OK kv 0") << key;
    }
    // The forged records reached A and B before C's message after them; the room passed each on.
    passedOn(*c, AccountService::kDemoStudentUid2, {a.get(), b.get()});
    for (const auto& forgery : forgeries) {
        EXPECT_GE(b->findPrefix("kvnote " + std::to_string(forgery.first) + " ", watched), 0) << forgery.first;
    }
    for (DriverClient* d : {a.get(), b.get()}) {
        const QJsonObject s = d->state();
        EXPECT_TRUE(teachersOnly(s)) << text(s);
    }

    // D's store holds the teacher's sheet and, under higher keys, C's records; they come in one join, so
    // once D shows a sheet it has taken them all.
    auto d = join("13800000004");
    ASSERT_TRUE(d->ok());
    EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return !sheetOf(s).isEmpty(); }));
    const QJsonObject onD = d->state();
    EXPECT_TRUE(teachersOnly(onD)) << text(onD);

    for (auto* member : {&d, &c, &b, &a}) {
        EXPECT_EQ((*member)->quit(), 0);
        member->reset();
    }
}

INSTANTIATE_TEST_SUITE_P(SelfEcho, ClassroomContestSheetTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Echo" : "NoEcho"; });

}  // namespace
