#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <atomic>
#include <functional>

#include "Common/media/MediaFrameSink.h"
#include "MediaFixtures.h"

namespace MediaTest {

// The media files every player test uses, made once per test binary in a temporary folder:
// tones (1000 Hz, 1.5 s) as wav, mp3 and m4a; numbered 25 fps clips of 2 s, 1920 x 1080 and
// 1080 x 1920, with AAC sound; the same at 640 x 360; a 0.6 s 640 x 360 clip; and a 30 s mp3 tone.
class Fixtures : public ::testing::Environment {
public:
    static Fixtures* instance();
    void SetUp() override;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString wav() const { return path(QStringLiteral("tone.wav")); }
    QString mp3() const { return path(QStringLiteral("tone.mp3")); }
    QString m4a() const { return path(QStringLiteral("tone.m4a")); }
    QString landscape() const { return path(QStringLiteral("landscape.mp4")); }
    QString portrait() const { return path(QStringLiteral("portrait.mp4")); }
    QString shortClip() const { return path(QStringLiteral("short.mp4")); }
    QString smallClip() const { return path(QStringLiteral("small.mp4")); }
    QString longMp3() const { return path(QStringLiteral("long.mp3")); }

    static constexpr int kToneMs = 1500;
    static constexpr int kClipFrames = 50;
    static constexpr int kFps = 25;

private:
    Fixtures() = default;
    QTemporaryDir m_dir;
};

// A time the test moves by hand, for a player's wall clock (MediaPlayer::setClockSource): pictures,
// positions and the end come once the test has moved the time to them, however slowly the machine decodes.
// Read from any thread; it counts its reads, so a test knows the player has looked at it since.
class ManualClock {
public:
    std::function<qint64()> source() {
        return [this] {
            m_reads.fetch_add(1);
            return m_us.load();
        };
    }
    qint64 nowUs() const { return m_us.load(); }
    void advanceMs(qint64 ms) { m_us.fetch_add(ms * 1000); }
    int reads() const { return m_reads.load(); }

private:
    std::atomic<qint64> m_us{0};
    std::atomic<int> m_reads{0};
};

// Records every picture a player delivers: its number (read from its cells), its time and when it came
// (by a steady timer, or by the test's clock once one is set).
class RecordingSink : public Lyn::MediaFrameSink {
public:
    struct Delivery {
        int number = -1;
        qint64 positionMs = 0;
        qint64 arrivedUs = 0;
        QSize size;
    };

    RecordingSink() { m_clock.start(); }
    ~RecordingSink() override { detachFromPlayers(); }

    void receiveFrame(const QImage& frame, qint64 positionMs) override {
        Delivery d;
        d.number = SkyvaneServers::MediaFixtures::readFrameNumber(frame);
        d.positionMs = positionMs;
        d.arrivedUs = m_manual ? m_manual->nowUs() : m_clock.nsecsElapsed() / 1000;
        d.size = frame.size();
        QMutexLocker lock(&m_mutex);
        m_deliveries.append(d);
        m_last = frame;
    }
    // Set before the player starts; the clock must outlive the deliveries.
    void setClock(const ManualClock* clock) { m_manual = clock; }
    void clearFrame() override {
        QMutexLocker lock(&m_mutex);
        m_last = QImage();
        ++m_clears;
    }
    QVector<Delivery> deliveries() const {
        QMutexLocker lock(&m_mutex);
        return m_deliveries;
    }
    int count() const {
        QMutexLocker lock(&m_mutex);
        return m_deliveries.size();
    }
    QImage last() const {
        QMutexLocker lock(&m_mutex);
        return m_last;
    }
    int clears() const {
        QMutexLocker lock(&m_mutex);
        return m_clears;
    }

private:
    mutable QMutex m_mutex;
    QElapsedTimer m_clock;
    const ManualClock* m_manual = nullptr;
    QVector<Delivery> m_deliveries;
    QImage m_last;
    int m_clears = 0;
};

}  // namespace MediaTest
