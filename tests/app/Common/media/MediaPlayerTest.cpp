// The media player against local files: loading, play, pause, seek, stop and their signals, the last
// picture kept, endless repeat, pictures in order and on time, the resource and memory sources, and bad
// files. Without a sound server the player runs on its wall clock (the sound tests use a null sink).
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Common/media/MediaPlayer.h"
#include "MediaTestSupport.h"
#include "TestWait.h"

using Lyn::MediaError;
using Lyn::MediaPlayer;
using MediaTest::Fixtures;
using MediaTest::RecordingSink;
using SkyvaneTest::waitUntil;

namespace {

QList<MediaPlayer::State> statesOf(const QSignalSpy& spy) {
    QList<MediaPlayer::State> states;
    for (const QList<QVariant>& args : spy) states << args.at(0).value<MediaPlayer::State>();
    return states;
}

}  // namespace

TEST(MediaPlayerTest, LoadReportsTheDurationOfEveryToneFormat) {
    for (const QString& file : {Fixtures::instance()->wav(), Fixtures::instance()->mp3(), Fixtures::instance()->m4a()}) {
        SCOPED_TRACE(file.toStdString());
        MediaPlayer player;
        QSignalSpy loaded(&player, &MediaPlayer::loaded);
        QSignalSpy errors(&player, &MediaPlayer::error);
        player.setSource(file);
        player.load();
        ASSERT_TRUE(SkyvaneTest::waitForSignal(loaded, 5000));
        EXPECT_EQ(errors.count(), 0);
        EXPECT_NEAR(player.duration(), Fixtures::kToneMs, 60);
        EXPECT_EQ(player.mediaStatus(), MediaPlayer::MediaStatus::Loaded);
        EXPECT_FALSE(player.isRunning());
    }
}

TEST(MediaPlayerTest, PlaysToTheEndWithPositionsAndStops) {
    MediaPlayer player;
    QSignalSpy states(&player, &MediaPlayer::stateChanged);
    QSignalSpy positions(&player, &MediaPlayer::positionChanged);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(Fixtures::instance()->mp3());
    QElapsedTimer clock;
    clock.start();
    player.play();
    EXPECT_TRUE(player.isRunning());
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped, 6000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, Fixtures::kToneMs - 100);
    EXPECT_EQ(statesOf(states), (QList<MediaPlayer::State>{MediaPlayer::State::Playing, MediaPlayer::State::Stopped}));
    EXPECT_EQ(player.mediaStatus(), MediaPlayer::MediaStatus::End);
    EXPECT_FALSE(player.isRunning());
    ASSERT_GE(positions.count(), 10);
    qint64 previous = -1;
    for (const QList<QVariant>& args : positions) {
        const qint64 ms = args.at(0).toLongLong();
        EXPECT_GE(ms, previous);
        previous = ms;
    }
    EXPECT_NEAR(previous, Fixtures::kToneMs, 120);
}
