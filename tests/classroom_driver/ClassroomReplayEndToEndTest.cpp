// A finished class's replay on a classroom driver, entered as a member enters it from the schedule.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <memory>

#include "ClassroomRecordingTest.h"
#include "PulseAudioSink.h"

using namespace ClassroomTest;
using SkyvaneServers::CourseService;

namespace {

using ClassroomReplayEndToEndTest = ClassroomTest::ClassroomRecordingTest;

// The class the host held (a tone on the microphone throughout, a stroke some seconds in) comes back
// in its replay: downloaded through the launcher's replay road, its members with the teacher's open
// microphone and moving level; a seek plays on from its time, 1.5x runs faster, pause holds, and a
// replay opened again goes on where it was closed.
TEST_F(ClassroomReplayEndToEndTest, TheFinishedClassReplaysThroughTheLauncherAndItsOverlay) {
    // The service's clock: the wall clock, which the test moves on past a recording's converting time.
    const auto ahead = std::make_shared<std::atomic<qint64>>(0);
    courses->setClock([ahead] { return QDateTime::currentMSecsSinceEpoch() + ahead->load(); });
    ASSERT_TRUE(pulse.addToneSource());
    QTemporaryDir toneDir;
    const QString pcm = toneDir.filePath(QStringLiteral("tone.raw"));
    constexpr int kHz = 660;
    ASSERT_TRUE(SkyvaneTest::PulseAudioSink::writeTone(pcm, kHz, 2000));
    QProcess tone;
    tone.setProcessEnvironment(pulse.environment());
    tone.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                      QStringLiteral("while :; do paplay --raw --format=s16le --rate=48000 --channels=1 "
                                                     "--device=%1 '%2' || exit 1; done")
                                          .arg(QString::fromLatin1(SkyvaneTest::PulseAudioSink::kToneSinkName), pcm)});
    ASSERT_TRUE(tone.waitForStarted(SkyvaneTest::kWaitMs));

    QElapsedTimer held;
    held.start();
    auto a = join("13800000001");
    // The recording starts with the teacher's first datagram, somewhere in this much of the class.
    const int joinedAt = static_cast<int>(held.elapsed() / 1000) + 1;
    // A listener: the room records what it carries to the members.
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());
    if ((memberBits(a->state(), kTeacher) & kMicBit) == 0) {
        EXPECT_EQ(a->ask("tile " + std::to_string(kTeacher) + " " + std::to_string(kMicButton)),
                  "OK tile " + std::to_string(kTeacher) + " 2 1");
    }
    EXPECT_EQ(a->ask("cwclick 1"), "OK cwclick 1");
    EXPECT_EQ(a->ask("wait 6000"), "OK wait 6000");
    // The stroke's time in the class: the recording starts no later than the launch began.
    const int drawnAt = static_cast<int>(held.elapsed() / 1000);
    EXPECT_EQ(a->ask("draw 2000 2000 8000 4000 30").rfind("OK draw ", 0), 0u);
    // The stroke's time in the class is before this (its answer came after the stroke was sent).
    const int drawnBy = static_cast<int>(held.elapsed() / 1000) + 1;
    const QJsonArray drawn = strokeOf(a->state(), kTeacher);
    ASSERT_FALSE(drawn.isEmpty()) << a->transcript();
    // Long enough for the replay's checks below before it ends.
    EXPECT_EQ(a->ask("wait 25000"), "OK wait 25000");
    EXPECT_EQ(a->ask("finish"), "OK finish 2");
    for (DriverClient* d : {b.get(), a.get()}) EXPECT_TRUE(d->waitState(endedWithTheBox));
    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
    tone.kill();
    EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(tone));
    ASSERT_FALSE(recordedFile().isEmpty());
    // The recording is announced once its converting time has passed on the service's clock.
    ahead->fetch_add((CourseService::kRecordingReadySec + 1) * 1000);
    courses->tick();

    // A student of the course opens the replay from the schedule's past card.
    auto r = std::make_unique<DriverClient>();
    ASSERT_TRUE(r->ok());
    EXPECT_EQ(r->ask("signin 13800000002 skyvane123").rfind("OK signin 0 ", 0), 0u) << r->transcript();
    EXPECT_EQ(r->ask("replay " + std::string(CourseService::kDemoLectureId)), "OK replay 0") << r->transcript();
    ASSERT_TRUE(r->waitState([](const QJsonObject& s) {
        return replayStatus(s) == kPlaying && replayOf(s).value(QStringLiteral("download")).toInt() == -1;
    })) << r->transcript();
    // The class's board comes back with the class.
    EXPECT_TRUE(r->waitState([](const QJsonObject& s) {
        return s.value(QStringLiteral("courseware")).toObject().value(QStringLiteral("ids")).toArray().contains(1);
    })) << "the main board in the replay";
    // The replay plays in real time until the test stands its clock below: on a slow machine the checks
    // until then could outlast the class. Near its end it goes back to the start, which plays the class
    // (the teacher's tone and stroke) again.
    // Until the replay's time has come back from the end (a read meanwhile may still show the time before
    // the seek), it is rewinding.
    bool rewinding = false;
    const auto playOn = [&r, &rewinding](const QJsonObject& s) {
        constexpr int kMarginSeconds = 8;
        const int end = replayOf(s).value(QStringLiteral("duration")).toInt(-1);
        if (end <= 0 || replayStatus(s) != kPlaying) return;
        if (replayTime(s) < end - kMarginSeconds) {
            rewinding = false;
            return;
        }
        if (rewinding) return;
        rewinding = true;
        EXPECT_EQ(r->ask("rseek 1"), "OK rseek 1");
    };
    const QJsonObject early = r->state();
    const int strokeFrom = drawnAt - joinedAt - 1;
    if (replayTime(early) < strokeFrom) {
        EXPECT_TRUE(strokeOf(early, kTeacher).isEmpty()) << "a stroke before its time";
    }
    // The teacher comes back with the microphone open, and its level moves with the recorded tone.
    EXPECT_TRUE(r->waitState([&](const QJsonObject& s) {
        playOn(s);
        for (const auto& t : s.value(QStringLiteral("tiles")).toArray()) {
            const QJsonObject tile = t.toObject();
            if (static_cast<unsigned>(tile.value(QStringLiteral("uid")).toDouble()) == kTeacher &&
                tile.value(QStringLiteral("level")).toInt() > 0)
                return (memberBits(s, kTeacher) & kMicBit) != 0;
        }
        return false;
    }));
    // The teacher's stroke on it comes back at its time and where it was drawn: not before the replay's
    // time reached it, and still missing at no replay time after it (the last state read without it, so
    // the reads' own time does not count).
    QJsonObject stroked;
    int lastWithout = -1;
    EXPECT_TRUE(r->waitState([&](const QJsonObject& s) {
        playOn(s);
        stroked = s;
        if (samePlace(strokeOf(s, kTeacher), drawn)) return true;
        if (strokeOf(s, kTeacher).isEmpty() && !rewinding) lastWithout = replayTime(s);
        return false;
    })) << "the teacher's stroke in the replay";
    EXPECT_GE(replayTime(stroked), strokeFrom);
    EXPECT_LE(lastWithout, drawnBy + 1) << "the stroke was still missing at this replay time";
    // The replaying member hears the teacher's tone at its sink: the last second of what the sink played,
    // looked at as it grows until the tone stands out of its neighbours (the voice path needs a moment).
    double at = 0, beside = 0;
    ASSERT_TRUE(pulse.startRecording());
    constexpr int kSecondBytes = SkyvaneTest::PulseAudioSink::kRecordRate * 2;
    int looked = 0;  // the recording's size when last looked at: again after a tenth of a second more
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
        const QByteArray sofar = pulse.recordedSoFar();
        if (sofar.size() < kSecondBytes || sofar.size() < looked + kSecondBytes / 10) return false;
        looked = sofar.size();
        playOn(r->state());
        const QByteArray heard = sofar.right(kSecondBytes);
        at = SkyvaneTest::PulseAudioSink::magnitude(heard, kHz);
        beside = std::max(SkyvaneTest::PulseAudioSink::magnitude(heard, kHz * 0.7),
                          SkyvaneTest::PulseAudioSink::magnitude(heard, kHz * 1.4));
        return at > 300 && at > 5 * beside;
    }));
    pulse.stopRecording();
    EXPECT_GT(at, 300) << "the replayed tone's magnitude at the sink";
    EXPECT_GT(at, 5 * beside);
    screenshot(*r, QStringLiteral("replay-e2e-playing.png"));

    // A seek back to the start plays on from there.
    EXPECT_EQ(r->ask("rseek 1"), "OK rseek 1");
    EXPECT_TRUE(r->waitState([&](const QJsonObject& s) {
        return replayStatus(s) == kPlaying && replayTime(s) < drawnAt - 2;
    })) << "after the seek";
    // The seek rebuilds the board from the recorded store.
    EXPECT_TRUE(r->waitState([](const QJsonObject& s) {
        return s.value(QStringLiteral("courseware")).toObject().value(QStringLiteral("ids")).toArray().contains(1);
    })) << "the main board after the seek";

    // From here the replay's clock stands and the test moves it: each move is played by the replay, and
    // its report shown, before the move's answer. A move of a second gives a report of the replay's time
    // to the millisecond, which the whole seconds below start from.
    EXPECT_EQ(r->ask("rclock hold").rfind("OK rclock ", 0), 0u);
    auto advance = [&](int ms) { return r->ask("radvance " + std::to_string(ms)).rfind("OK radvance -1", 0) != 0; };
    ASSERT_TRUE(advance(1000));
    // 1.5x: four seconds of the clock play six of the class.
    EXPECT_EQ(r->ask("rspeed 1.5"), "OK rspeed 1.5X");
    const int from = replayTime(r->state());
    ASSERT_TRUE(advance(4000));
    const QJsonObject fast = r->state();
    EXPECT_EQ(replayTime(fast) - from, 6) << "replay seconds for four of the clock at 1.5x";
    if (replayTime(fast) > drawnAt + 1) {
        EXPECT_TRUE(samePlace(strokeOf(fast, kTeacher), drawn)) << "drawn again after the seek";
    }
    screenshot(*r, QStringLiteral("replay-e2e-fast.png"));

    // Pause holds the time while the clock moves on; play goes on from it.
    EXPECT_EQ(r->ask("rpause"), "OK rpause 1");
    EXPECT_TRUE(r->waitState([](const QJsonObject& s) { return replayStatus(s) == kPaused; }));
    const int paused = replayTime(r->state());
    EXPECT_EQ(paused, replayTime(fast));
    ASSERT_TRUE(advance(2000));
    EXPECT_EQ(replayTime(r->state()), paused);
    screenshot(*r, QStringLiteral("replay-e2e-paused.png"));
    EXPECT_EQ(r->ask("rplay"), "OK rplay 1");
    EXPECT_TRUE(r->waitState([](const QJsonObject& s) { return replayStatus(s) == kPlaying; }));
    ASSERT_TRUE(advance(2000));
    EXPECT_EQ(replayTime(r->state()), paused + 3) << "two seconds of the clock after the pause, at 1.5x";
    EXPECT_EQ(r->ask("rclock run").rfind("OK rclock ", 0), 0u);

    // Closed and opened again: it goes on from where it was (the file is not fetched again).
    const int closedAt = replayTime(r->state());
    EXPECT_EQ(r->ask("rclose"), "OK rclose 1");
    EXPECT_TRUE(r->waitState([](const QJsonObject& s) { return !s.value(QStringLiteral("window")).toBool(); }));
    EXPECT_EQ(r->ask("replay " + std::string(CourseService::kDemoLectureId)), "OK replay 0");
    EXPECT_TRUE(r->waitState([&](const QJsonObject& s) {
        return replayStatus(s) == kPlaying && replayTime(s) >= closedAt - 1;
    })) << "resumed near " << closedAt;
    screenshot(*r, QStringLiteral("replay-e2e-resumed.png"));
    EXPECT_EQ(r->quit(), 0);
}

}  // namespace
