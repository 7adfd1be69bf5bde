#pragma once
// A class held on classroom drivers with the loopback servers' recording tap on, as the local service
// holds one: the room's and the video channel's datagrams go to the recorder, a course that ends closes its
// room's file (the course's recording, served by name under /recordings/), and a finished live class is
// over in its room too.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <string>

#include "ClassRecorder.h"
#include "ClassroomNetTest.h"

namespace ClassroomTest {

using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;

constexpr unsigned kTeacher = AccountService::kDemoTeacherUid;
inline QString classEndText() { return QStringLiteral("会议结束"); }

// The state's parts these tests read.
// The shown boxes' texts (every label of each box, in order).
inline QStringList boxTexts(const QJsonObject& state) {
    QStringList texts;
    for (const auto& box : state.value(QStringLiteral("boxes")).toArray()) {
        for (const auto& t : box.toObject().value(QStringLiteral("texts")).toArray()) texts << t.toString();
    }
    return texts;
}
inline QJsonObject replayOf(const QJsonObject& state) { return state.value(QStringLiteral("replay")).toObject(); }
inline int replayStatus(const QJsonObject& state) { return replayOf(state).value(QStringLiteral("status")).toInt(-1); }
inline int replayTime(const QJsonObject& state) { return replayOf(state).value(QStringLiteral("time")).toInt(-1); }
inline int strokeCount(const QJsonObject& state) {
    return state.value(QStringLiteral("board")).toObject().value(QStringLiteral("strokes")).toArray().size();
}
constexpr int kPlaying = 0, kPaused = 1;
constexpr unsigned kMicBit = 1;
constexpr int kMicButton = 2;
inline unsigned memberBits(const QJsonObject& state, unsigned uid) {
    for (const auto& m : state.value(QStringLiteral("members")).toArray()) {
        if (static_cast<unsigned>(m.toObject().value(QStringLiteral("uid")).toDouble()) == uid) {
            return static_cast<unsigned>(m.toObject().value(QStringLiteral("bits")).toDouble());
        }
    }
    return 0;
}

inline bool endedWithTheBox(const QJsonObject& state) {
    return state.value(QStringLiteral("closing")).toBool() &&
           state.value(QStringLiteral("boxes")).toArray().size() == 1 && boxTexts(state).contains(classEndText());
}

class ClassroomRecordingTest : public ClassroomNetTest {
protected:
    void SetUp() override {
        ClassroomNetTest::SetUp();
        if (!courses) return;
        ASSERT_TRUE(recordDir.isValid());
        // As the local service: the room's datagrams and the video channel's go to the recorder; a course
        // that ends closes its room's file, which becomes the course's recording; a finished live class is
        // over in its room too.
        recorder = std::make_shared<ClassRecorder>(recordDir.path().toStdString());
        std::shared_ptr<ClassRecorder> tap = recorder;
        room.setTap([tap](uint32_t zid, const uint8_t* d, size_t n) { tap->onZone(zid, d, n); });
        vch.setTap([tap](uint32_t rid, const uint8_t* d, size_t n) { tap->onVch(rid, d, n); });
        courses->setRecorder([tap, this](quint32 roomId) -> std::optional<CourseService::Recording> {
            const std::optional<ClassRecorder::Recording> done = tap->closeRoom(roomId);
            if (!done) return std::nullopt;
            const QString file = QString::fromStdString(done->path);
            std::lock_guard<std::mutex> lock(recordedMutex);
            recorded = file;
            return CourseService::recordingOf(file, QStringLiteral("/recordings/") + QFileInfo(file).fileName(),
                                              done->duration_ms);
        });
        courses->setRoomClassOver([this](quint32 roomId) { room.sendClassOver(roomId, 0); });
        // The recordings are served by name from the folder, as the local service serves them.
        const QString dir = recordDir.path();
        service().onPrefix("GET", "/recordings/", [dir](const SkyvaneServers::ServedRequest& r) {
            const QByteArray name = r.path.mid(int(sizeof("/recordings/") - 1));
            QFile file(dir + QLatin1Char('/') + QString::fromUtf8(name));
            if (name.contains('/') || !file.open(QIODevice::ReadOnly))
                return SkyvaneServers::ServedReply::raw(404, "not found", "text/plain");
            return SkyvaneServers::ServedReply::raw(200, file.readAll());
        });
    }
    void TearDown() override {
        room.setTap(nullptr);
        vch.setTap(nullptr);
        if (recorder) recorder->close();
        ClassroomNetTest::TearDown();
    }

    QTemporaryDir recordDir;
    std::shared_ptr<ClassRecorder> recorder;
    // The file the finished class left (the recorder's callback runs on the service's thread).
    QString recordedFile() {
        std::lock_guard<std::mutex> lock(recordedMutex);
        return recorded;
    }
    std::mutex recordedMutex;
    QString recorded;
};

}  // namespace ClassroomTest
