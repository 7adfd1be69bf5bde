// Three classroom clients, each a peers driver of its own (the demo teacher A and the demo students B
// and C), through the loopback service, room and video-channel servers with the synthetic camera: what
// the teacher's tiles do reaches the others through the room, and each client's tiles follow the room.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "CourseService.h"
#include "DriverProcess.h"
#include "PeersDriverClient.h"
#include "PulseAudioSink.h"
#include "RoomServer.h"
#include "TestPaths.h"
#include "VchServer.h"

using PeersTest::PeersDriverClient;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;

namespace {

constexpr unsigned kA = AccountService::kDemoTeacherUid;
constexpr unsigned kB = AccountService::kDemoStudentUid1;
constexpr unsigned kC = AccountService::kDemoStudentUid2;
const std::string sA = std::to_string(kA), sB = std::to_string(kB), sC = std::to_string(kC);
// The function bar's buttons.
constexpr int kStage = 1, kMic = 2, kEcho = 3, kAuth = 4, kPen = 5, kAllMicsOff = 7;
constexpr unsigned kMicBit = 1, kStageBit = 2, kAuthBit = 16, kPenBit = 64;

unsigned bits(const QJsonObject& t) { return static_cast<unsigned>(t.value(QStringLiteral("bits")).toDouble()); }
bool icon(const QJsonObject& t, const char* name) {
    return t.value(QStringLiteral("icons")).toObject().value(QLatin1String(name)).toBool();
}
QString mode(const QJsonObject& t) { return t.value(QStringLiteral("mode")).toString(); }

class PeersTileTest : public AccountNetTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X server";
        AccountNetTest::SetUp();
        qputenv("SKYVANE_CAMERA", "synthetic");
        QString error;
        ASSERT_TRUE(pulse.start(&error)) << error.toStdString();
        ASSERT_TRUE(room.start());
        ASSERT_TRUE(vch.start());
        courses = std::make_unique<CourseService>(*accounts);
        courses->setCourses(CourseService::demoCourses(QDateTime::currentSecsSinceEpoch()));
        courses->install(service());
        courses->setRoomServer(QStringLiteral("127.0.0.1"), room.port());
        courses->setVideoServer(QStringLiteral("127.0.0.1"), vch.port());
        courses->setTokenIssuer([this](quint32 roomId, quint32 uid, qint32 identity) {
            return QByteArray::fromStdString(room.issueToken(roomId, uid, static_cast<uint8_t>(identity)));
        });
    }
    void TearDown() override {
        if (!courses) return;
        service().clearHandlers();
        courses.reset();
        AccountNetTest::TearDown();
    }

    std::unique_ptr<PeersDriverClient> join(const std::string& phone) {
        auto d = std::make_unique<PeersDriverClient>();
        EXPECT_TRUE(d->ok());
        EXPECT_TRUE(d->enter(phone, "skyvane123", CourseService::kDemoLectureId)) << phone;
        return d;
    }
    // The three clients, each with a tile for every member.
    void classOfThree() {
        a = join("13800000001");
        b = join("13800000002");
        c = join("13800000003");
        for (PeersDriverClient* d : {a.get(), b.get(), c.get()}) {
            for (unsigned uid : {kA, kB, kC}) EXPECT_TRUE(d->waitTile(uid, [](const QJsonObject&) { return true; }));
        }
    }
    // A's bar on the tile of uid: hovered, the button clicked, the pointer gone again.
    void press(unsigned uid, int button) {
        const std::string u = std::to_string(uid);
        EXPECT_EQ(a->ask("hover " + u), "OK hover " + u + " 1");
        EXPECT_EQ(a->ask("click " + u + " " + std::to_string(button)), "OK click " + u + " " + std::to_string(button) + " 1");
        EXPECT_EQ(a->ask("leave " + u), "OK leave " + u);
    }
    // The member's bits as every client's tile shows them.
    void expectBitsEverywhere(unsigned uid, unsigned mask, unsigned value) {
        for (PeersDriverClient* d : {a.get(), b.get(), c.get()}) {
            EXPECT_TRUE(d->waitTile(uid, [&](const QJsonObject& t) { return (bits(t) & mask) == value; }))
                << uid << " mask " << mask;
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

    SkyvaneTest::PulseAudioSink pulse;
    room_test::RoomServer room;
    vch_test::VchServer vch;
    std::unique_ptr<CourseService> courses;
    std::unique_ptr<PeersDriverClient> a, b, c;
};

TEST_F(PeersTileTest, TheTeachersBarChangesAStudentEverywhereAndTheTilesFollowTheRoom) {
    classOfThree();
    // Only the teacher's client has bars; the students' tiles have none.
    EXPECT_TRUE(a->tile(kB).value(QStringLiteral("bar")).toBool());
    EXPECT_TRUE(a->tile(kA).value(QStringLiteral("bar")).toBool());
    for (unsigned uid : {kA, kB, kC}) {
        EXPECT_FALSE(c->tile(uid).value(QStringLiteral("bar")).toBool()) << uid;
        EXPECT_FALSE(b->tile(uid).value(QStringLiteral("bar")).toBool()) << uid;
    }
    EXPECT_EQ(c->ask("hover " + sB), "OK hover " + sB + " 0");
    EXPECT_EQ(c->ask("click " + sB + " 1"), "OK click " + sB + " 1 0");

    // Off stage, B's tile is the avatar everywhere.
    EXPECT_TRUE(icon(a->tile(kB), "avatar"));
    EXPECT_FALSE(icon(a->tile(kB), "video"));

    // Stage: B's camera starts, and A's tile of B, fed from A's remote filter, shows it; so does C's.
    const size_t aFrom = a->mark(), cFrom = c->mark();
    press(kB, kStage);
    expectBitsEverywhere(kB, kStageBit, kStageBit);
    EXPECT_GE(a->find("video " + sB, aFrom), 0);
    EXPECT_GE(c->find("video " + sB, cFrom), 0);
    EXPECT_TRUE(a->waitTile(kB, [](const QJsonObject& t) {
        return icon(t, "video") && !icon(t, "avatar") && t.value(QStringLiteral("frames")).toInt() > 5;
    }));

    // Microphone, authorisation and pen: B's bits change on B and C, and A's icons follow the room's report.
    press(kB, kMic);
    expectBitsEverywhere(kB, kMicBit, kMicBit);
    EXPECT_TRUE(a->waitTile(kB, [](const QJsonObject& t) { return icon(t, "micOn") && !icon(t, "micOff"); }));
    press(kB, kAuth);
    expectBitsEverywhere(kB, kAuthBit, kAuthBit);
    EXPECT_TRUE(a->waitTile(kB, [](const QJsonObject& t) { return icon(t, "auth"); }));
    press(kB, kPen);
    expectBitsEverywhere(kB, kPenBit, kPenBit);
    EXPECT_TRUE(a->waitTile(kB, [](const QJsonObject& t) { return icon(t, "pen"); }));
    press(kB, kPen);
    expectBitsEverywhere(kB, kPenBit, 0);
    EXPECT_TRUE(a->waitTile(kB, [](const QJsonObject& t) { return !icon(t, "pen"); }));

    // The echo report reaches B as a control message of type 8.
    const size_t bFrom = b->mark();
    press(kB, kEcho);
    EXPECT_GE(b->find("ctrl " + sA + " 8", bFrom), 0);

    // C on stage with its microphone, then all microphones closed from the teacher's own tile.
    press(kC, kStage);
    expectBitsEverywhere(kC, kStageBit, kStageBit);
    press(kC, kMic);
    expectBitsEverywhere(kC, kMicBit, kMicBit);
    press(kA, kAllMicsOff);
    expectBitsEverywhere(kB, kMicBit, 0);
    expectBitsEverywhere(kC, kMicBit, 0);
    EXPECT_TRUE(a->waitTile(kC, [](const QJsonObject& t) { return icon(t, "micOff"); }));

    // A CTRL forged by C for B's microphone is refused with 902 and changes nothing anywhere.
    const size_t cErr = c->mark();
    EXPECT_EQ(c->ask("ctl " + sB + " 1 1"), "OK ctl 0");
    EXPECT_GE(c->find("error 902", cErr), 0);
    EXPECT_EQ(bits(b->tile(kB)) & kMicBit, 0u);
    EXPECT_EQ(bits(a->tile(kB)) & kMicBit, 0u);

    // The teacher's window with B's video tile and the bar out, for a person to look at.
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/peers-display");
    QDir().mkpath(dir);
    EXPECT_TRUE(a->waitTile(kC, [](const QJsonObject& t) { return icon(t, "video"); }));
    EXPECT_EQ(a->ask("hover " + sB), "OK hover " + sB + " 1");
    EXPECT_EQ(a->ask("wait 600"), "OK wait 600");
    const QJsonObject shot = a->state();
    for (const auto& t : shot.value(QStringLiteral("tiles")).toArray()) {
        const QJsonObject tile = t.toObject();
        const bool hovered = static_cast<unsigned>(tile.value(QStringLiteral("uid")).toDouble()) == kB;
        EXPECT_EQ(tile.value(QStringLiteral("barShown")).toBool(), hovered) << tile.value(QStringLiteral("uid")).toDouble();
    }
    EXPECT_EQ(a->ask("screenshot " + (dir + QStringLiteral("/teacher.png")).toStdString()), "OK screenshot 0");
    EXPECT_FALSE(QImage(dir + QStringLiteral("/teacher.png")).isNull());
    quitAll();
}

TEST_F(PeersTileTest, ADoubleClickMakesABigHeadEverywhereAndAnotherRaisesItWithItsMicrophone) {
    classOfThree();
    press(kB, kStage);
    expectBitsEverywhere(kB, kStageBit, kStageBit);
    press(kB, kMic);
    expectBitsEverywhere(kB, kMicBit, kMicBit);

    const QJsonObject seat = a->tile(kB);
    ASSERT_EQ(mode(seat), QStringLiteral("strip"));

    // Down onto the canvas: cell (0, 0) on every client, the head bit everywhere.
    const size_t aFrom = a->mark(), bFrom = b->mark(), cFrom = c->mark();
    EXPECT_EQ(a->ask("dblclick " + sB), "OK dblclick " + sB + " canvas");
    EXPECT_GE(a->find("fell " + sB + " 0 0", aFrom), 0);
    EXPECT_GE(b->find("fell " + sB + " 0 0", bFrom), 0);
    EXPECT_GE(c->find("fell " + sB + " 0 0", cFrom), 0);
    expectBitsEverywhere(kB, 32, 32);
    for (PeersDriverClient* d : {a.get(), b.get(), c.get()}) {
        const QJsonObject t = d->tile(kB);
        EXPECT_EQ(mode(t), QStringLiteral("canvas"));
        EXPECT_GE(t.value(QStringLiteral("y")).toInt(), d->state().value(QStringLiteral("canvasY")).toInt());
    }

    // The big head on the teacher's canvas and on C's, for a person to look at.
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/peers-display");
    QDir().mkpath(dir);
    EXPECT_EQ(a->ask("wait 300"), "OK wait 300");
    EXPECT_EQ(a->ask("screenshot " + (dir + QStringLiteral("/bighead-teacher.png")).toStdString()), "OK screenshot 0");
    EXPECT_EQ(c->ask("screenshot " + (dir + QStringLiteral("/bighead-student.png")).toStdString()), "OK screenshot 0");

    // On the canvas the microphone is closed; the raise gives it back, everywhere, and B is back in the strip.
    press(kB, kMic);
    expectBitsEverywhere(kB, kMicBit, 0);
    EXPECT_EQ(a->ask("leave " + sB), "OK leave " + sB);
    const size_t aRaise = a->mark(), bRaise = b->mark(), cRaise = c->mark();
    EXPECT_EQ(a->ask("dblclick " + sB), "OK dblclick " + sB + " canvas");
    EXPECT_GE(a->find("raised " + sB, aRaise), 0);
    EXPECT_GE(b->find("raised " + sB, bRaise), 0);
    EXPECT_GE(c->find("raised " + sB, cRaise), 0);
    expectBitsEverywhere(kB, kMicBit | 32, kMicBit);
    for (PeersDriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitTile(kB, [](const QJsonObject& t) { return mode(t) == QStringLiteral("strip"); }));
    }
    // On the teacher's client back to the very seat it left.
    const QJsonObject back = a->tile(kB);
    for (const char* key : {"x", "y", "w", "h"}) {
        EXPECT_EQ(back.value(QLatin1String(key)).toInt(), seat.value(QLatin1String(key)).toInt()) << key;
    }
    quitAll();
}

TEST_F(PeersTileTest, AtTheBigHeadLimitADragOfTheTeacherStopsAfterOneRequest) {
    classOfThree();
    press(kB, kStage);
    expectBitsEverywhere(kB, kStageBit, kStageBit);
    // Seven more members, each made a big head by the teacher: the limit is reached.
    std::vector<std::unique_ptr<room_test::DriverProcess>> others;
    for (unsigned i = 0; i < 7; ++i) {
        const unsigned uid = 20001 + i;
        auto z = std::make_unique<room_test::DriverProcess>(PARLO_ZONE_DRIVER);
        ASSERT_TRUE(z->ok());
        ASSERT_GE(z->waitPrefix("READY", PeersDriverClient::kBudget), 0);
        z->send("enter " + std::to_string(room.port()) + " " + std::to_string(uid) + " " +
                std::to_string(CourseService::kDemoLectureRoom) + " z" + std::to_string(uid) + " -");
        ASSERT_GE(z->waitPrefix("EV 100 0 0 ", PeersDriverClient::kBudget), 0) << uid;
        EXPECT_TRUE(a->waitTile(uid, [](const QJsonObject&) { return true; }));
        EXPECT_EQ(a->ask("ctl " + std::to_string(uid) + " 1 32"), "OK ctl 0");
        EXPECT_TRUE(a->waitTile(uid, [](const QJsonObject& t) { return (bits(t) & 32) != 0; }));
        others.push_back(std::move(z));
    }
    const QJsonObject before = a->tile(kB);
    ASSERT_EQ(mode(before), QStringLiteral("strip"));

    // A long drag of B's tile down onto the canvas: one request, refused at the limit, and the tile stays.
    const size_t aFrom = a->mark(), bFrom = b->mark(), cFrom = c->mark();
    EXPECT_EQ(a->ask("drag " + sB + " 0 400 8"),
              "OK drag " + sB + " strip " + std::to_string(before.value(QStringLiteral("x")).toInt()) + " " +
                  std::to_string(before.value(QStringLiteral("y")).toInt()));
    // The state round trip orders the check after everything the drag caused on A.
    const QJsonObject after = a->tile(kB);
    size_t limits = 0;
    const auto lines = a->process().lines();
    for (size_t i = aFrom; i < lines.size(); ++i) limits += lines[i] == "bighead limit" ? 1 : 0;
    EXPECT_EQ(limits, 1u);
    EXPECT_EQ(mode(after), QStringLiteral("strip"));
    EXPECT_EQ(after.value(QStringLiteral("y")).toInt(), before.value(QStringLiteral("y")).toInt());
    // Nothing went to the room: a later request of A's passes it in order, and B is no big head anywhere.
    press(kB, kMic);
    expectBitsEverywhere(kB, kMicBit, kMicBit);
    for (PeersDriverClient* d : {a.get(), b.get(), c.get()}) EXPECT_EQ(bits(d->tile(kB)) & 32, 0u);
    EXPECT_FALSE(b->has("fell " + sB + " 0 0", bFrom));
    EXPECT_FALSE(c->has("fell " + sB + " 0 0", cFrom));
    for (auto& z : others) {
        z->send("leave");
        z->finish();
    }
    quitAll();
}

}  // namespace
