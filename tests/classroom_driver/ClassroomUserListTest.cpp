// Three class members with the class window's user-list dialog (the bottom bar's 用户列表), each a
// classroom driver of its own (the demo teacher A and the demo students B and C), through the loopback
// service, room and video-channel servers: the teacher's table acts on B and C through the room, the
// roster follows who is in the room.
#include <gtest/gtest.h>

#include <tuple>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <string>

#include "ClassroomNetTest.h"
#include "TestWait.h"

using ClassroomTest::DriverClient;
using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;

namespace {

constexpr unsigned kA = AccountService::kDemoTeacherUid;
constexpr unsigned kB = AccountService::kDemoStudentUid1;
constexpr unsigned kC = AccountService::kDemoStudentUid2;
// Columns of the in-room table.
constexpr int kStageColumn = 2, kAuthColumn = 3, kMicColumn = 4, kLikesColumn = 6, kChatColumn = 7, kMoveOutColumn = 8;
constexpr unsigned kMicBit = 1, kStageBit = 2, kChatBit = 4, kKickBit = 8, kAuthBit = 16;

QJsonObject users(DriverClient& d) {
    const size_t from = d.mark();
    d.send("users");
    const int at = d.process().waitPrefix("USERS ", DriverClient::kBudget, from);
    if (at < 0) return {};
    const std::string json = d.process().lines()[static_cast<size_t>(at)].substr(6);
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

QJsonObject row(const QJsonObject& state, unsigned uid) {
    for (const auto& r : state.value(QStringLiteral("rows")).toArray()) {
        if (static_cast<unsigned>(r.toObject().value(QStringLiteral("uid")).toDouble()) == uid) return r.toObject();
    }
    return {};
}

unsigned bits(const QJsonObject& r) { return static_cast<unsigned>(r.value(QStringLiteral("bits")).toDouble()); }

// Asks for the dialog's state until pred holds (a failure with the last state when the budget runs out).
bool waitUsers(DriverClient& d, const std::function<bool(const QJsonObject&)>& pred) {
    const auto end = std::chrono::steady_clock::now() + DriverClient::kBudget;
    QJsonObject last;
    while (std::chrono::steady_clock::now() < end) {
        last = users(d);
        if (pred(last)) return true;
        d.ask("wait 100");
    }
    ADD_FAILURE() << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
    return false;
}

class ClassroomUserListTest : public ClassroomTest::ClassroomNetTest {
protected:
    void SetUp() override {
        ClassroomNetTest::SetUp();
        if (!courses) return;
        // As the local service has it: a member is online while the room server has them in the room.
        courses->setPresence([this](quint32 roomId) {
            QList<quint32> uids;
            for (const uint32_t uid : room.members(roomId)) uids << uid;
            return uids;
        });
    }
    void TearDown() override {
        for (auto* d : {&c, &b, &a}) {
            if (*d) {
                EXPECT_EQ((*d)->quit(), 0);
            }
            d->reset();
        }
        ClassroomNetTest::TearDown();
    }
    std::unique_ptr<DriverClient> join(const std::string& phone) {
        auto d = ClassroomNetTest::join(phone);
        // The bottom bar's button opens the dialog.
        EXPECT_EQ(d->ask("ulshow"), "OK ulshow");
        return d;
    }
    // A's table row of uid, once its bits under mask are value on every client.
    void expectBitsEverywhere(unsigned uid, unsigned mask, unsigned value) {
        for (DriverClient* d : {a.get(), b.get(), c.get()}) {
            EXPECT_TRUE(waitUsers(*d, [&](const QJsonObject& s) {
                const QJsonObject r = row(s, uid);
                return !r.isEmpty() && (bits(r) & mask) == value;
            })) << uid << " mask " << mask;
        }
    }
    void click(unsigned uid, int column) {
        const std::string u = std::to_string(uid), col = std::to_string(column);
        EXPECT_EQ(a->ask("ulclick " + u + " " + col), "OK ulclick " + u + " " + col + " 1");
    }

    std::unique_ptr<DriverClient> a, b, c;
};

TEST_F(ClassroomUserListTest, TheTeachersTableActsOnTheStudentsAndTheRosterFollowsTheRoom) {
    a = join("13800000001");
    b = join("13800000002");
    // The teacher's dialog has the member-list tab; the roster shows B in, C not yet.
    EXPECT_TRUE(waitUsers(*a, [](const QJsonObject& s) { return s.value(QStringLiteral("tabs")).toInt() == 2; }));
    EXPECT_EQ(a->ask("ulrefresh"), "OK ulrefresh 1");
    EXPECT_TRUE(waitUsers(*a, [](const QJsonObject& s) {
        return s.value(QStringLiteral("tabs")).toInt() == 2 &&
               s.value(QStringLiteral("roster")).toObject().value(QStringLiteral("counts")).toString() == QStringLiteral("1/2");
    }));
    c = join("13800000003");
    // A's table lists B and C live.
    EXPECT_TRUE(waitUsers(*a, [](const QJsonObject& s) {
        return !row(s, kB).isEmpty() && !row(s, kC).isEmpty() && row(s, kA).isEmpty() &&
               s.value(QStringLiteral("enabled")).toBool();
    }));
    // C entering shows online in A's roster at the next refresh.
    EXPECT_EQ(a->ask("ulrefresh"), "OK ulrefresh 1");
    EXPECT_TRUE(waitUsers(*a, [](const QJsonObject& s) {
        return s.value(QStringLiteral("roster")).toObject().value(QStringLiteral("counts")).toString() == QStringLiteral("2/2");
    }));
    // The students' dialogs: one tab, no operations; B's table acts on nothing.
    const QJsonObject bs = users(*b);
    EXPECT_EQ(bs.value(QStringLiteral("tabs")).toInt(), 1);
    EXPECT_FALSE(bs.value(QStringLiteral("enabled")).toBool());
    EXPECT_EQ(b->ask("ulclick " + std::to_string(kC) + " 2"), "OK ulclick " + std::to_string(kC) + " 2 0");
    EXPECT_EQ(bits(row(users(*c), kC)) & kStageBit, 0u);

    // Stage, microphone, authorisation and chat from A's table change B's bits on B and in C's view.
    click(kB, kStageColumn);
    expectBitsEverywhere(kB, kStageBit, kStageBit);
    click(kB, kMicColumn);
    expectBitsEverywhere(kB, kMicBit, kMicBit);
    click(kB, kAuthColumn);
    expectBitsEverywhere(kB, kAuthBit, kAuthBit);
    const unsigned chat = bits(row(users(*a), kB)) & kChatBit;
    click(kB, kChatColumn);
    expectBitsEverywhere(kB, kChatBit, chat ^ kChatBit);

    // A's praise of B: one more in A's likes column (the demo class starts with some), and the service holds it.
    const QString lectureId = QString::fromLatin1(CourseService::kDemoLectureId);
    const int before = courses->course(lectureId)->praises.value(kB);
    EXPECT_TRUE(waitUsers(*a, [&](const QJsonObject& s) {
        return row(s, kB).value(QStringLiteral("likes")).toString() == QString::number(before);
    }));
    click(kB, kLikesColumn);
    EXPECT_TRUE(waitUsers(*a, [&](const QJsonObject& s) {
        return row(s, kB).value(QStringLiteral("likes")).toString() == QString::number(before + 1);
    }));
    // The room carries the new count to the tables before the service may have taken the request in.
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return courses->course(lectureId)->praises.value(kB) == before + 1; }))
        << courses->course(lectureId)->praises.value(kB);

    // A moves C out: every client sees C's moved-out bit; the service's kick-out that follows takes C out
    // of the room (its window shows the one box), and its row goes from A's and B's tables.
    click(kC, kMoveOutColumn);
    expectBitsEverywhere(kC, kKickBit, kKickBit);
    uint32_t zid = 0;
    for (const auto& line : c->process().lines()) {
        if (line.rfind("launched ", 0) == 0) zid = static_cast<uint32_t>(std::stoul(line.substr(9)));
    }
    ASSERT_TRUE(room.sendKickout(zid, kC));
    EXPECT_TRUE(c->waitState([](const QJsonObject& s) { return s.value(QStringLiteral("closing")).toBool(); }));
    for (DriverClient* d : {a.get(), b.get()}) {
        EXPECT_TRUE(waitUsers(*d, [](const QJsonObject& s) { return row(s, kC).isEmpty() && !row(s, kB).isEmpty(); }));
    }
}

// The demo lecture with two seats, the teacher's and one for a student: A's praise of B reaches every
// client's member list and the service; B staged from A's table takes the one seat, so C is refused (the
// seat error, nothing sent: a later request that passes the room shows none came before it).
TEST_F(ClassroomUserListTest, APraiseReachesEveryClientAndAFullStageRefusesTheNextStudent) {
    QList<CourseService::Course> list = CourseService::demoCourses(QDateTime::currentSecsSinceEpoch());
    for (auto& course : list) {
        if (course.id == QLatin1String(CourseService::kDemoLectureId)) course.stageCount = 2;
    }
    courses->setCourses(list);
    a = join("13800000001");
    b = join("13800000002");
    c = join("13800000003");
    // Each client's own member carries the identity its connect parameters gave it (9 teacher, 6 student).
    for (auto [d, uid, identity] : {std::tuple{a.get(), kA, 9}, {b.get(), kB, 6}, {c.get(), kC, 6}}) {
        EXPECT_TRUE(d->waitState([uid = uid, identity = identity](const QJsonObject& s) {
            for (const auto& m : s.value(QStringLiteral("members")).toArray()) {
                const QJsonObject o = m.toObject();
                if (static_cast<unsigned>(o.value(QStringLiteral("uid")).toDouble()) == uid) {
                    return o.value(QStringLiteral("identity")).toInt() == identity;
                }
            }
            return false;
        })) << uid;
    }
    // The teacher's praise quota comes from the service after entering.
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) {
        return s.value(QStringLiteral("praiseQuota")).toInt() == CourseService::kDemoPraiseQuota;
    }));
    const QString lectureId = QString::fromLatin1(CourseService::kDemoLectureId);
    const int before = courses->course(lectureId)->praises.value(kB);
    EXPECT_TRUE(waitUsers(*a, [&](const QJsonObject& s) {
        return row(s, kB).value(QStringLiteral("likes")).toString() == QString::number(before) && s.value(QStringLiteral("enabled")).toBool();
    }));
    click(kB, kLikesColumn);
    const auto praised = [&](const QJsonObject& s) {
        for (const auto& m : s.value(QStringLiteral("members")).toArray()) {
            const QJsonObject o = m.toObject();
            if (static_cast<unsigned>(o.value(QStringLiteral("uid")).toDouble()) == kB) {
                return o.value(QStringLiteral("praise")).toInt() == before + 1;
            }
        }
        return false;
    };
    for (DriverClient* d : {a.get(), b.get(), c.get()}) EXPECT_TRUE(d->waitState(praised));
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return courses->course(lectureId)->praises.value(kB) == before + 1; }));

    click(kB, kStageColumn);
    expectBitsEverywhere(kB, kStageBit, kStageBit);
    const size_t aFrom = a->mark(), cFrom = c->mark();
    click(kC, kStageColumn);
    EXPECT_GE(a->find("stage error 3", aFrom), 0);
    click(kB, kStageColumn);
    expectBitsEverywhere(kB, kStageBit, 0);
    for (DriverClient* d : {a.get(), b.get(), c.get()}) EXPECT_EQ(bits(row(users(*d), kC)) & kStageBit, 0u);
    for (DriverClient* d : {a.get(), c.get()}) {
        const auto lines = d->process().lines();
        for (size_t i = d == a.get() ? aFrom : cFrom; i < lines.size(); ++i) {
            const std::string prefix = "changed " + std::to_string(kC) + " ";
            if (lines[i].rfind(prefix, 0) != 0) continue;
            EXPECT_EQ(std::stoul(lines[i].substr(lines[i].rfind(' ') + 1)) & kStageBit, 0u) << lines[i];
        }
    }
}

}  // namespace
