// Class members, each a classroom driver of its own (the program's class window), through the loopback
// service, room and video-channel servers, the synthetic camera and a private PulseAudio: what one member
// does in the window reaches the others as the room carries it. Pictures of both windows go to
// <build>/classroom-display/end-to-end-*.png for a person to look at.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>

#include <memory>
#include <string>

#include "ClassroomNetTest.h"
#include "PulseAudioSink.h"
#include "TestWait.h"

using ClassroomTest::DriverClient;
using ClassroomTest::samePlace;
using ClassroomTest::strokeOf;
using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;

namespace {

constexpr unsigned kA = AccountService::kDemoTeacherUid;
constexpr unsigned kB = AccountService::kDemoStudentUid1;
const std::string sB = std::to_string(kB);
constexpr int kMicButton = 2;
constexpr unsigned kMicBit = 1;

QJsonObject tileOf(const QJsonObject& state, unsigned uid) {
    for (const auto& t : state.value(QStringLiteral("tiles")).toArray()) {
        if (static_cast<unsigned>(t.toObject().value(QStringLiteral("uid")).toDouble()) == uid) return t.toObject();
    }
    return {};
}
bool showsCamera(const QJsonObject& state, unsigned uid) {
    const QJsonObject t = tileOf(state, uid);
    return t.value(QStringLiteral("frames")).toDouble() > 0 && t.value(QStringLiteral("video")).toBool();
}
bool hasChat(const QJsonObject& state, unsigned uid, const QString& text) {
    for (const auto& m : state.value(QStringLiteral("chat")).toArray()) {
        const QJsonObject o = m.toObject();
        if (static_cast<unsigned>(o.value(QStringLiteral("uid")).toDouble()) == uid &&
            o.value(QStringLiteral("text")).toString().contains(text))
            return true;
    }
    return false;
}
unsigned memberBits(const QJsonObject& state, unsigned uid) {
    for (const auto& m : state.value(QStringLiteral("members")).toArray()) {
        if (static_cast<unsigned>(m.toObject().value(QStringLiteral("uid")).toDouble()) == uid) {
            return static_cast<unsigned>(m.toObject().value(QStringLiteral("bits")).toDouble());
        }
    }
    return 0;
}
int praiseOf(const QJsonObject& state, unsigned uid) {
    for (const auto& m : state.value(QStringLiteral("members")).toArray()) {
        if (static_cast<unsigned>(m.toObject().value(QStringLiteral("uid")).toDouble()) == uid) {
            return m.toObject().value(QStringLiteral("praise")).toInt();
        }
    }
    return -1;
}

using ClassroomEndToEndTest = ClassroomTest::ClassroomNetTest;

TEST_F(ClassroomEndToEndTest, ATeacherAndStudentsMeetInTheClassWindow) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());
    // The teacher puts the student on the stage: each window has both members' tiles.
    EXPECT_EQ(a->ask("ctl " + sB + " 1 2"), "OK ctl 0");
    EXPECT_EQ(a->ask("ctl " + std::to_string(kA) + " 1 2"), "OK ctl 0");
    for (DriverClient* d : {a.get(), b.get()}) {
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return !tileOf(s, kA).isEmpty() && !tileOf(s, kB).isEmpty(); }));
    }
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return showsCamera(s, kB); })) << "the student's camera at the teacher";
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return showsCamera(s, kA); })) << "the teacher's camera at the student";

    // The teacher's stroke on the main board lands on the student's board where it was drawn.
    EXPECT_EQ(a->ask("cwclick 1"), "OK cwclick 1");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) {
        return s.value(QStringLiteral("courseware")).toObject().value(QStringLiteral("display")).toInt() == 1;
    }));
    EXPECT_EQ(a->ask("draw 2000 2000 8000 4000 30").rfind("OK draw ", 0), 0u);
    const QJsonArray drawn = strokeOf(a->state(), kA);
    ASSERT_EQ(drawn.size(), 4) << a->transcript();
    EXPECT_NEAR(drawn[0].toDouble(), 2000, 200);
    EXPECT_NEAR(drawn[1].toDouble(), 2000, 200);
    EXPECT_TRUE(b->waitState([&](const QJsonObject& s) { return samePlace(strokeOf(s, kA), drawn); }));

    // The student's raised hand and chat reach the teacher.
    EXPECT_EQ(b->ask("handup"), "OK handup 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) {
        return s.value(QStringLiteral("handup")).toArray().contains(QJsonValue(static_cast<qint64>(kB)));
    }));
    EXPECT_EQ(b->ask("send hello teacher"), "OK send 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return hasChat(s, kB, QStringLiteral("hello teacher")); }));

    // A praise and a class tool forged by the student change nothing at the teacher: the room carries
    // them, the chat sent after them arrives, and no praise or tool is shown.
    const int praised = praiseOf(a->state(), kB);
    EXPECT_EQ(b->ask(R"(forge 0 {"data":{"uid":10002},"to_uid":0,"type":7,"ver":1})"), "OK forge 0");
    EXPECT_EQ(b->ask(R"(forge 0 {"ver":1,"type":22,"to_uid":0,"data":{"uid":10001,"student":0}})"), "OK forge 0");
    EXPECT_EQ(b->ask("chatclock 6"), "OK chatclock 6");  // past the chat's sending gap for a student
    EXPECT_EQ(b->ask("send after the forgery"), "OK send 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return hasChat(s, kB, QStringLiteral("after the forgery")); }));
    const QJsonObject afterForgery = a->state();
    EXPECT_EQ(praiseOf(afterForgery, kB), praised);
    EXPECT_TRUE(afterForgery.value(QStringLiteral("gadgets")).toArray().isEmpty());

    // A late student gets the board from the room's store and the stroke from the board's history.
    auto c = join("13800000003");
    EXPECT_TRUE(c->waitState([&](const QJsonObject& s) { return samePlace(strokeOf(s, kA), drawn); }));

    screenshot(*a, QStringLiteral("end-to-end-teacher.png"));
    screenshot(*b, QStringLiteral("end-to-end-student.png"));

    // A kick-out from the room gives the student the one box; the others stay.
    const uint32_t zid = roomOf(*b);
    ASSERT_NE(zid, 0u);
    ASSERT_TRUE(room.sendKickout(zid, kB));
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) {
        return s.value(QStringLiteral("closing")).toBool() && s.value(QStringLiteral("boxes")).toArray().size() == 1;
    }));
    screenshot(*b, QStringLiteral("end-to-end-kicked.png"));
    EXPECT_TRUE(a->state().value(QStringLiteral("window")).toBool());

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// The teacher's microphone carries a tone through the room: the student's client plays it, and the
// student's sink has it at its frequency.
TEST_F(ClassroomEndToEndTest, AToneOnTheTeachersMicrophoneIsHeardAtTheStudentsSink) {
    ASSERT_TRUE(pulse.addToneSource());
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return !tileOf(s, kA).isEmpty(); }));
    // The teacher's microphone open, the student's closed: only the student plays what it hears.
    if ((memberBits(a->state(), kA) & kMicBit) == 0) {
        EXPECT_EQ(a->ask("tile " + std::to_string(kA) + " " + std::to_string(kMicButton)),
                  "OK tile " + std::to_string(kA) + " 2 1");
    }
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return (memberBits(s, kA) & kMicBit) != 0; }));
    EXPECT_EQ(memberBits(b->state(), kB) & kMicBit, 0u);

    QTemporaryDir dir;
    const QString pcm = dir.filePath(QStringLiteral("tone.raw"));
    constexpr int kHz = 660;
    ASSERT_TRUE(SkyvaneTest::PulseAudioSink::writeTone(pcm, kHz, 2000));
    QProcess tone;
    tone.setProcessEnvironment(pulse.environment());
    tone.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                      QStringLiteral("while :; do paplay --raw --format=s16le --rate=48000 --channels=1 "
                                                     "--device=%1 '%2' || exit 1; done")
                                          .arg(QString::fromLatin1(SkyvaneTest::PulseAudioSink::kToneSinkName), pcm)});
    ASSERT_TRUE(tone.waitForStarted(SkyvaneTest::kWaitMs));
    // Second by second until the tone stands out of its neighbours (the voice path needs a moment).
    double at = 0, beside = 0;
    const QDeadlineTimer deadline(SkyvaneTest::kWaitMs);
    while (!deadline.hasExpired()) {
        ASSERT_TRUE(pulse.startRecording());
        QThread::msleep(1000);
        const QByteArray heard = pulse.stopRecording();
        at = SkyvaneTest::PulseAudioSink::magnitude(heard, kHz);
        beside = std::max(SkyvaneTest::PulseAudioSink::magnitude(heard, kHz * 0.7),
                          SkyvaneTest::PulseAudioSink::magnitude(heard, kHz * 1.4));
        if (at > 300 && at > 5 * beside) break;
    }
    EXPECT_GT(at, 300) << "the tone's magnitude at the student's sink";
    EXPECT_GT(at, 5 * beside);
    tone.kill();
    EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(tone));
    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

}  // namespace
