/*
 * Writes the media files the player tests share into one temporary folder before the first test
 * runs. GoogleTest calls SetUp because the static registration below adds the fixtures to its
 * global environments.
 */
#include "MediaTestSupport.h"

namespace MediaTest {

namespace {
[[maybe_unused]] ::testing::Environment* const g_registered = ::testing::AddGlobalTestEnvironment(Fixtures::instance());
}

Fixtures* Fixtures::instance() {
    // GoogleTest takes ownership of a registered environment and deletes it, so nothing here does.
    static Fixtures* const fixtures = new Fixtures;
    return fixtures;
}

void Fixtures::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    using SkyvaneServers::MediaFixtures;
    QString error;
    MediaFixtures::Tone tone;
    tone.durationMs = kToneMs;
    for (const QString& name : {QStringLiteral("tone.wav"), QStringLiteral("tone.mp3"), QStringLiteral("tone.m4a")}) {
        ASSERT_TRUE(MediaFixtures::writeTone(path(name), tone, &error))
            << name.toStdString() << ": " << error.toStdString();
    }
    MediaFixtures::Tone longTone;
    longTone.durationMs = 30000;
    longTone.bitrate = 32000;
    ASSERT_TRUE(MediaFixtures::writeTone(longMp3(), longTone, &error)) << error.toStdString();
    MediaFixtures::Clip clip;
    clip.frames = kClipFrames;
    clip.fps = kFps;
    ASSERT_TRUE(MediaFixtures::writeClip(landscape(), clip, &error)) << error.toStdString();
    // The clip is changed step by step: frames and fps carry over, so only the size differs here.
    clip.size = QSize(1080, 1920);
    ASSERT_TRUE(MediaFixtures::writeClip(portrait(), clip, &error)) << error.toStdString();
    clip.size = QSize(640, 360);
    ASSERT_TRUE(MediaFixtures::writeClip(smallClip(), clip, &error)) << error.toStdString();
    // 15 frames at 25 fps last 0.6 s; the size stays 640 x 360.
    clip.frames = 15;
    ASSERT_TRUE(MediaFixtures::writeClip(shortClip(), clip, &error)) << error.toStdString();
}

}  // namespace MediaTest
