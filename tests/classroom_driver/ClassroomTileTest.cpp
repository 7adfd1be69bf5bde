// Three class members, each a classroom driver of its own (the demo teacher A and the demo students B and
// C), through the loopback service, room and video-channel servers with the synthetic camera: what the
// teacher's pointer does on the tiles of the class window reaches the others through the room, and each
// window's tiles follow the room. A student has a tile once on stage: the teacher stages the students from
// the member list, as in the program. Pictures in <build>/classroom-display/tiles-*.png.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "ClassroomNetTest.h"
#include "DriverProcess.h"

using ClassroomTest::DriverClient;
using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;

namespace {

constexpr unsigned kA = AccountService::kDemoTeacherUid;
constexpr unsigned kB = AccountService::kDemoStudentUid1;
constexpr unsigned kC = AccountService::kDemoStudentUid2;
const std::string sA = std::to_string(kA), sB = std::to_string(kB), sC = std::to_string(kC);
// The function bar's buttons and the member list's stage column.
constexpr int kStage = 1, kMic = 2, kEcho = 3, kAuth = 4, kPen = 5, kAllMicsOff = 7;
constexpr int kStageColumn = 2;
constexpr unsigned kMicBit = 1, kStageBit = 2, kAuthBit = 16, kHeadBit = 32, kPenBit = 64;

bool icon(const QJsonObject& t, const char* name) {
    return t.value(QStringLiteral("icons")).toObject().value(QLatin1String(name)).toBool();
}
QString mode(const QJsonObject& t) { return t.value(QStringLiteral("mode")).toString(); }
// The member's state bits in a client's room model; -1 when the client has no such member.
long long memberBits(const QJsonObject& state, unsigned uid) {
    for (const auto& m : state.value(QStringLiteral("members")).toArray()) {
        const QJsonObject o = m.toObject();
        if (static_cast<unsigned>(o.value(QStringLiteral("uid")).toDouble()) == uid) {
            return static_cast<long long>(o.value(QStringLiteral("bits")).toDouble());
        }
    }
    return -1;
}

class ClassroomTileTest : public ClassroomTest::ClassroomNetTest {
protected:
    void classOfThree() {
        a = join("13800000001");
        b = join("13800000002");
        c = join("13800000003");
        // The teacher on stage, as a teacher's client asks for it.
        EXPECT_EQ(a->ask("ctl " + sA + " 1 2"), "OK ctl 0");
        for (DriverClient* d : {a.get(), b.get(), c.get()}) {
            EXPECT_TRUE(d->waitTile(kA, [](const QJsonObject&) { return true; }));
        }
    }
    // The teacher's member list puts a student on stage: its tile appears on every client.
    void stage(unsigned uid) {
        const std::string u = std::to_string(uid), col = std::to_string(kStageColumn);
        EXPECT_EQ(a->ask("ulshow"), "OK ulshow");
        EXPECT_EQ(a->ask("ulclick " + u + " " + col), "OK ulclick " + u + " " + col + " 1");
        EXPECT_EQ(a->ask("ulhide"), "OK ulhide");
        expectBitsEverywhere(uid, kStageBit, kStageBit);
        for (DriverClient* d : {a.get(), b.get(), c.get()}) {
            EXPECT_TRUE(d->waitTile(uid, [](const QJsonObject&) { return true; })) << uid;
        }
    }
    // A's bar on the tile of uid: hovered, the button clicked, the pointer gone again.
    void press(unsigned uid, int button) {
        const std::string u = std::to_string(uid);
        EXPECT_EQ(a->ask("hover " + u), "OK hover " + u + " 1");
        EXPECT_EQ(a->ask("click " + u + " " + std::to_string(button)), "OK click " + u + " " + std::to_string(button) + " 1");
        EXPECT_EQ(a->ask("leave " + u), "OK leave " + u);
    }
    // The member's bits as every client's room model holds them.
    void expectBitsEverywhere(unsigned uid, unsigned mask, unsigned value) {
        for (DriverClient* d : {a.get(), b.get(), c.get()}) {
            EXPECT_TRUE(d->waitState([&](const QJsonObject& s) {
                const long long bits = memberBits(s, uid);
                return bits >= 0 && (static_cast<unsigned>(bits) & mask) == value;
            })) << uid << " mask " << mask;
        }
    }
    static unsigned bitsAt(DriverClient& d, unsigned uid) { return static_cast<unsigned>(memberBits(d.state(), uid)); }
    // The tiles on a client's canvas: {"uids": [...], "rects": {uid: [x, y, w, h] in the standard canvas},
    // "moving": any of them still on its way}.
    static QJsonObject canvasTiles(DriverClient& d) { return d.json("tiles", "TILES "); }
    static bool waitCanvasTiles(DriverClient& d, const std::function<bool(const QJsonObject&)>& pred) {
        const auto end = std::chrono::steady_clock::now() + DriverClient::kBudget;
        while (std::chrono::steady_clock::now() < end) {
            if (pred(canvasTiles(d))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    static QString pictures() {
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        return dir;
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

TEST_F(ClassroomTileTest, TheTeachersBarChangesAStudentEverywhereAndTheTilesFollowTheRoom) {
    classOfThree();
    // Off stage, B has no tile anywhere.
    for (DriverClient* d : {a.get(), b.get(), c.get()}) EXPECT_TRUE(d->tile(kB).isEmpty());

    // Staged: B's camera starts, and A's tile of B shows it; so does C's.
    const size_t aFrom = a->mark(), cFrom = c->mark();
    stage(kB);
    EXPECT_GE(a->find("video " + sB, aFrom), 0);
    EXPECT_GE(c->find("video " + sB, cFrom), 0);
    EXPECT_TRUE(a->waitTile(kB, [](const QJsonObject& t) {
        return icon(t, "video") && !icon(t, "avatar") && t.value(QStringLiteral("frames")).toInt() > 5;
    }));

    // Only the teacher's window has bars; the students' tiles have none, and their pointer reaches nothing.
    EXPECT_TRUE(a->tile(kB).value(QStringLiteral("bar")).toBool());
    EXPECT_TRUE(a->tile(kA).value(QStringLiteral("bar")).toBool());
    for (unsigned uid : {kA, kB}) {
        EXPECT_FALSE(c->tile(uid).value(QStringLiteral("bar")).toBool()) << uid;
        EXPECT_FALSE(b->tile(uid).value(QStringLiteral("bar")).toBool()) << uid;
    }
    EXPECT_EQ(c->ask("hover " + sB), "OK hover " + sB + " 0");
    EXPECT_EQ(c->ask("click " + sB + " 1"), "OK click " + sB + " 1 0");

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
    stage(kC);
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
    passedOn(*c, kC, {a.get(), b.get()});
    EXPECT_EQ(bitsAt(*b, kB) & kMicBit, 0u);
    EXPECT_EQ(bitsAt(*a, kB) & kMicBit, 0u);

    // The stage button takes B off stage again: its tile leaves every window.
    EXPECT_EQ(a->ask("hover " + sB), "OK hover " + sB + " 1");
    EXPECT_EQ(a->ask("click " + sB + " " + std::to_string(kStage)), "OK click " + sB + " " + std::to_string(kStage) + " 1");
    expectBitsEverywhere(kB, kStageBit, 0);
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) {
            for (const auto& t : s.value(QStringLiteral("tiles")).toArray()) {
                if (static_cast<unsigned>(t.toObject().value(QStringLiteral("uid")).toDouble()) == kB) return false;
            }
            return true;
        }));
    }

    // The teacher's window with C's video tile and the bar out, for a person to look at.
    EXPECT_TRUE(a->waitTile(kC, [](const QJsonObject& t) { return icon(t, "video"); }));
    EXPECT_EQ(a->ask("hover " + sC), "OK hover " + sC + " 1");
    // The hovered tile's bar out, every other tile's gone (each bar hides a moment after its pointer left).
    QJsonObject barsOut;
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) {
        barsOut = s;
        const QJsonArray tiles = s.value(QStringLiteral("tiles")).toArray();
        return std::all_of(tiles.begin(), tiles.end(), [](const QJsonValue& t) {
            const bool hovered = static_cast<unsigned>(t.toObject().value(QStringLiteral("uid")).toDouble()) == kC;
            return t.toObject().value(QStringLiteral("barShown")).toBool() == hovered;
        });
    }));
    for (const auto& t : barsOut.value(QStringLiteral("tiles")).toArray()) {
        const QJsonObject tile = t.toObject();
        const bool hovered = static_cast<unsigned>(tile.value(QStringLiteral("uid")).toDouble()) == kC;
        EXPECT_EQ(tile.value(QStringLiteral("barShown")).toBool(), hovered) << tile.value(QStringLiteral("uid")).toDouble();
    }
    const QString shot = pictures() + QStringLiteral("/tiles-teacher.png");
    EXPECT_EQ(a->ask("screenshot " + shot.toStdString()), "OK screenshot 0");
    EXPECT_FALSE(QImage(shot).isNull());
    quitAll();
}

TEST_F(ClassroomTileTest, ADoubleClickMakesABigHeadEverywhereAndAnotherRaisesItWithItsMicrophone) {
    classOfThree();
    stage(kB);
    press(kB, kMic);
    expectBitsEverywhere(kB, kMicBit, kMicBit);

    const QJsonObject seat = a->tile(kB);
    ASSERT_EQ(mode(seat), QStringLiteral("strip"));

    // Down onto the teacher's canvas at cell (0, 0), the head bit everywhere; the others' windows place the
    // tile where the teacher's layout entry puts it.
    const size_t aFrom = a->mark();
    EXPECT_EQ(a->ask("dblclick " + sB), "OK dblclick " + sB + " canvas");
    EXPECT_GE(a->find("fell " + sB + " 0 0", aFrom), 0);
    expectBitsEverywhere(kB, kHeadBit, kHeadBit);
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitTile(kB, [](const QJsonObject& t) { return mode(t) == QStringLiteral("canvas"); }));
        EXPECT_GE(d->tile(kB).value(QStringLiteral("y")).toInt(), d->state().value(QStringLiteral("canvasY")).toInt());
    }

    // The big head on the teacher's canvas and on C's, for a person to look at.
    EXPECT_EQ(a->ask("wait 300"), "OK wait 300");
    EXPECT_EQ(a->ask("screenshot " + (pictures() + QStringLiteral("/tiles-bighead-teacher.png")).toStdString()), "OK screenshot 0");
    EXPECT_EQ(c->ask("screenshot " + (pictures() + QStringLiteral("/tiles-bighead-student.png")).toStdString()), "OK screenshot 0");

    // On the canvas the microphone is closed; the raise gives it back, everywhere, and B is back in the strip.
    press(kB, kMic);
    expectBitsEverywhere(kB, kMicBit, 0);
    EXPECT_EQ(a->ask("leave " + sB), "OK leave " + sB);
    const size_t aRaise = a->mark(), bRaise = b->mark(), cRaise = c->mark();
    EXPECT_EQ(a->ask("dblclick " + sB), "OK dblclick " + sB + " canvas");
    EXPECT_GE(a->find("raised " + sB, aRaise), 0);
    EXPECT_GE(b->find("raised " + sB, bRaise), 0);
    EXPECT_GE(c->find("raised " + sB, cRaise), 0);
    expectBitsEverywhere(kB, kMicBit | kHeadBit, kMicBit);
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitTile(kB, [](const QJsonObject& t) { return mode(t) == QStringLiteral("strip"); }));
    }
    // On the teacher's window back to the very seat it left.
    const QJsonObject back = a->tile(kB);
    for (const char* key : {"x", "y", "w", "h"}) {
        EXPECT_EQ(back.value(QLatin1String(key)).toInt(), seat.value(QLatin1String(key)).toInt()) << key;
    }
    quitAll();
}

// A strip tile that leaves (here: off stage) gives back no canvas cell: the big head in cell (0, 0) keeps
// it, and the next big head lands in the next free cell, apart from the first on every client. The
// tiles' placement is the teacher's: a student's forged one is refused by the room and moves nothing.
TEST_F(ClassroomTileTest, AStripTileLeavingKeepsTheBigHeadsCellAndTheNextBigHeadLandsApart) {
    classOfThree();
    stage(kB);
    stage(kC);
    size_t aFrom = a->mark();
    EXPECT_EQ(a->ask("dblclick " + sB), "OK dblclick " + sB + " canvas");
    EXPECT_GE(a->find("fell " + sB + " 0 0", aFrom), 0);
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitTile(kB, [](const QJsonObject& t) { return mode(t) == QStringLiteral("canvas"); }));
    }

    // C leaves the strip: the teacher's stage button takes it off stage, and its tile goes everywhere.
    EXPECT_EQ(a->ask("hover " + sC), "OK hover " + sC + " 1");
    const std::string stageButton = std::to_string(kStage);
    EXPECT_EQ(a->ask("click " + sC + " " + stageButton), "OK click " + sC + " " + stageButton + " 1");
    expectBitsEverywhere(kC, kStageBit, 0);
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) {
            for (const auto& t : s.value(QStringLiteral("tiles")).toArray()) {
                if (static_cast<unsigned>(t.toObject().value(QStringLiteral("uid")).toDouble()) == kC) return false;
            }
            return true;
        }));
    }

    // C forges a placement of B's tile: refused with 902. Where B's tile lies once it has settled on each
    // canvas, in the standard canvas every client exchanges.
    const QString qB = QString::number(kB), qC = QString::number(kC);
    const auto rect = [](const QJsonObject& tiles, const QString& uid) {
        const QJsonArray r = tiles.value(QStringLiteral("rects")).toObject().value(uid).toArray();
        return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
    };
    std::vector<QRect> before;
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        QJsonObject t;
        EXPECT_TRUE(waitCanvasTiles(*d, [&](const QJsonObject& now) {
            t = now;
            return !now.value(QStringLiteral("moving")).toBool() && rect(now, qB).isValid();
        }));
        before.push_back(rect(t, qB));
    }
    const size_t cErr = c->mark();
    const std::string forged = R"({"ver":1,"type":9,"to_uid":0,"data":[{"uid":)" + sB +
                               R"(,"x":900,"y":400,"width":320,"height":240,"index":2,"state":0}]})";
    EXPECT_EQ(c->ask("kv set 83886080 " + forged), "OK kv 0");
    EXPECT_GE(c->find("error 902", cErr), 0);

    // C on stage again (through the room after the forged entry): B's tile has not moved anywhere.
    stage(kC);
    {
        size_t i = 0;
        for (DriverClient* d : {a.get(), b.get(), c.get()}) {
            const QJsonObject now = canvasTiles(*d);
            EXPECT_FALSE(now.value(QStringLiteral("moving")).toBool()) << i;
            EXPECT_EQ(rect(now, qB), before[i]) << i;
            ++i;
        }
    }

    // C down onto the canvas: the next free cell, below B's (column 0, row 1).
    aFrom = a->mark();
    EXPECT_EQ(a->ask("dblclick " + sC), "OK dblclick " + sC + " canvas");
    EXPECT_GE(a->find("fell " + sC + " 0 1", aFrom), 0);
    // Once no tile moves, every client has the two big heads apart, where the teacher's canvas has them.
    const auto settled = [&](const QJsonObject& t) {
        return t.value(QStringLiteral("uids")).toArray().size() == 2 && !t.value(QStringLiteral("moving")).toBool() &&
               rect(t, qB).isValid() && rect(t, qC).isValid();
    };
    QJsonObject onA;
    ASSERT_TRUE(waitCanvasTiles(*a, [&](const QJsonObject& t) { return settled(onA = t); }));
    EXPECT_FALSE(rect(onA, qB).intersects(rect(onA, qC)))
        << QJsonDocument(onA).toJson(QJsonDocument::Compact).toStdString();
    for (DriverClient* d : {b.get(), c.get()}) {
        // The clients' canvases round: a few standard units either way.
        const auto near = [](const QRect& x, const QRect& y) {
            return (x.topLeft() - y.topLeft()).manhattanLength() <= 30 && std::abs(x.width() - y.width()) <= 30;
        };
        QJsonObject there;
        EXPECT_TRUE(waitCanvasTiles(*d, [&](const QJsonObject& t) {
            there = t;
            return settled(t) && near(rect(t, qB), rect(onA, qB)) && near(rect(t, qC), rect(onA, qC));
        })) << QJsonDocument(there).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_FALSE(rect(there, qB).intersects(rect(there, qC)));
    }
    quitAll();
}

// The room refuses a student's tile placement and rotation only under their own keys (0x05000000 and
// 0x06000000). C writes the same records under other keys: neither moves B's tile nor starts the rotation,
// on the teacher, on B, or on D, who joins later and finds the forged records in the store beside (and
// above) the teacher's placement.
TEST_F(ClassroomTileTest, APlacementOrRotationWrittenUnderAnotherKeyChangesNothingLiveOrAtJoin) {
    accounts->setAccounts(accounts->accounts() + AccountService::demoClassmateAccounts());
    courses->setCourses(
        CourseService::withDemoClassmates(CourseService::demoCourses(QDateTime::currentSecsSinceEpoch())));
    classOfThree();
    stage(kB);
    const size_t aFell = a->mark();
    EXPECT_EQ(a->ask("dblclick " + sB), "OK dblclick " + sB + " canvas");
    EXPECT_GE(a->find("fell " + sB + " 0 0", aFell), 0);
    const QString qB = QString::number(kB);
    const auto rect = [&qB](const QJsonObject& tiles) {
        const QJsonArray r = tiles.value(QStringLiteral("rects")).toObject().value(qB).toArray();
        return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
    };
    // Where B's tile lies once settled, in the standard canvas; the clients' canvases round a little.
    const auto settledRect = [&rect](DriverClient& d) {
        QJsonObject t;
        EXPECT_TRUE(waitCanvasTiles(d, [&](const QJsonObject& now) {
            t = now;
            return !now.value(QStringLiteral("moving")).toBool() && rect(now).isValid();
        })) << QJsonDocument(t).toJson(QJsonDocument::Compact).toStdString();
        return rect(t);
    };
    const auto near = [](const QRect& x, const QRect& y) {
        return (x.topLeft() - y.topLeft()).manhattanLength() <= 30 && std::abs(x.width() - y.width()) <= 30;
    };
    const QRect onA = settledRect(*a);
    const QRect onB = settledRect(*b);
    ASSERT_TRUE(onA.isValid() && onB.isValid());

    // C's forgeries: the teacher's placement record under the placement kind's next key and under a board
    // object's key, and a running rotation under the rotation kind's next key. The room passes them on.
    const size_t aFrom = a->mark(), bFrom = b->mark();
    const std::string placement = R"({"ver":1,"type":9,"to_uid":0,"data":[{"uid":)" + sB +
                                  R"(,"x":9000,"y":4000,"width":640,"height":480,"index":2,"state":0}]})";
    const std::string rotation = R"({"ver":1,"type":10,"to_uid":0,"data":{"is_on":true,"time":15}})";
    const std::pair<unsigned, std::string> forgeries[] = {
        {0x05000001u, placement}, {0x64000001u, placement}, {0x06000001u, rotation}};
    for (const auto& [key, record] : forgeries) {
        const std::string k = std::to_string(key);
        EXPECT_EQ(a->ask("kvwatch " + k), "OK kvwatch");
        const size_t watched = a->mark();
        EXPECT_EQ(c->ask("kv set " + k + " " + record), "OK kv 0") << key;
        EXPECT_GE(a->findPrefix("kvnote " + k + " ", watched), 0) << "the room passes key " << key << " on";
        passedOn(*c, kC, {a.get(), b.get()});
    }
    for (auto [d, from, before] : {std::tuple{a.get(), aFrom, onA}, {b.get(), bFrom, onB}}) {
        const QJsonObject now = canvasTiles(*d);
        EXPECT_FALSE(now.value(QStringLiteral("moving")).toBool());
        EXPECT_EQ(rect(now), before);
        EXPECT_FALSE(d->strip().value(QStringLiteral("rotating")).toBool());
        EXPECT_FALSE(d->has("rotating 1", from));
    }

    // D joins: the store holds the teacher's placement and, under higher keys, C's records.
    auto d = join("13800000004");
    ASSERT_TRUE(d->waitTile(kB, [](const QJsonObject& t) { return mode(t) == QStringLiteral("canvas"); }));
    const QRect onD = settledRect(*d);
    EXPECT_TRUE(near(onD, onA)) << "D " << onD.x() << "," << onD.y() << " " << onD.width() << ", A " << onA.x()
                                << "," << onA.y() << " " << onA.width();
    EXPECT_FALSE(d->strip().value(QStringLiteral("rotating")).toBool());
    EXPECT_FALSE(d->has("rotating 1", 0));
    EXPECT_EQ(d->quit(), 0);
    d.reset();
    quitAll();
}

TEST_F(ClassroomTileTest, AtTheBigHeadLimitADragOfTheTeacherStopsAfterOneRequest) {
    classOfThree();
    stage(kB);
    // Seven more members, each made a big head by the teacher: the limit is reached.
    std::vector<std::unique_ptr<room_test::DriverProcess>> others;
    for (unsigned i = 0; i < 7; ++i) {
        const unsigned uid = 20001 + i;
        auto z = std::make_unique<room_test::DriverProcess>(PARLO_ZONE_DRIVER);
        ASSERT_TRUE(z->ok());
        ASSERT_GE(z->waitPrefix("READY", DriverClient::kBudget), 0);
        z->send("enter " + std::to_string(room.port()) + " " + std::to_string(uid) + " " +
                std::to_string(CourseService::kDemoLectureRoom) + " z" + std::to_string(uid) + " -");
        ASSERT_GE(z->waitPrefix("EV 100 0 0 ", DriverClient::kBudget), 0) << uid;
        EXPECT_TRUE(a->waitState([uid](const QJsonObject& s) { return memberBits(s, uid) >= 0; })) << uid;
        EXPECT_EQ(a->ask("ctl " + std::to_string(uid) + " 1 32"), "OK ctl 0");
        EXPECT_TRUE(a->waitState([uid](const QJsonObject& s) { return (memberBits(s, uid) & kHeadBit) != 0; })) << uid;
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
    for (DriverClient* d : {a.get(), b.get(), c.get()}) EXPECT_EQ(bitsAt(*d, kB) & kHeadBit, 0u);
    EXPECT_FALSE(b->has("fell " + sB + " 0 0", bFrom));
    EXPECT_FALSE(c->has("fell " + sB + " 0 0", cFrom));
    for (auto& z : others) {
        z->send("leave");
        z->finish();
    }
    quitAll();
}

}  // namespace
