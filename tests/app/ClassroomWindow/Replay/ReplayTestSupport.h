#pragma once
// The class window's replay over the recording fake facade and the loopback service: a scripted
// replayer the fake hands out, a class recorded by the servers' recording tap, and the window opened on
// its recording.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

#include "CanvasTestSupport.h"
#include "Http/Course/CourseInfo.h"
#include "parlo/IReplayer.h"

namespace Lyn {
class ClassroomWindow;
}

namespace ReplayTest {

// Answers as a replayer in the state the test gives it and records what the window asks.
class ScriptedReplayer : public Parlo::IReplayer {
public:
    int seek(uint32_t position_ms) override;
    int pause() override;
    int resume() override;
    uint32_t get_state() override { return state; }
    int set_speed(float speed) override;

    uint32_t state = 2;
    int seekResult = 0;
    std::vector<uint32_t> seeks;
    int pauses = 0;
    int resumes = 0;
    std::vector<float> speeds;
};

// A short class as the recording tap writes it: datagrams at a few offsets, closed after durationMs.
struct RecordedClass {
    QString path;
    QByteArray bytes;
    int64_t startMs = 0;
    uint32_t durationMs = 0;
};
RecordedClass recordShortClass(const QString& dir, uint32_t durationMs);
// The local service's demo class (the teacher 10001 enters at once, the students 10002 and 10003 two seconds
// later) in room 42 as the tap records its datagrams, closed after durationMs: a recording the library's
// reader plays.
RecordedClass recordDemoClass(const QString& dir, uint32_t durationMs);

class ReplayFixture : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The course record of a replay of the recorded class (key time 30 s into it).
    Lyn::CourseInfo replayCourse(const QString& id, const RecordedClass& rec, const QString& url = QString()) const;
    Lyn::ClassroomWindow* open(const Lyn::CourseInfo& course);
    void closeWindow();
    // The replayer's reports, from the fake's library thread, delivered to the window.
    void report(std::function<void(Parlo::IWBZoneEvent*)> callback);
    QString replayPath(const QString& id) const;
    // Stores a resume position before the window opens (the window holds the one connection later).
    void storePosition(const QString& id, int pos);
    int storedPosition(const QString& id, bool* found = nullptr);
    void setClock(const QDateTime& at);

    ScriptedReplayer replayer;
    QDateTime clock;
};

}  // namespace ReplayTest
