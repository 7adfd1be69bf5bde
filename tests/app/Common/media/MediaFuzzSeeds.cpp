// Writes the seed inputs of the media fuzz target (small media of every kind the player meets: wave, mp3,
// m4a, an H.264/AAC clip and a picture) into the folder given on the command line. Run by the build, so
// the seeds are made, not kept.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <cstdio>

#include "MediaFixtures.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    using SkyvaneServers::MediaFixtures;
    MediaFixtures::Tone tone;
    tone.durationMs = 60;
    tone.sampleRate = 8000;
    tone.bitrate = 16000;
    MediaFixtures::Clip clip;
    clip.size = QSize(32, 32);
    clip.frames = 3;
    QString error;
    bool ok = MediaFixtures::writeTone(dir.filePath(QStringLiteral("tone.wav")), tone, &error) &&
              MediaFixtures::writeTone(dir.filePath(QStringLiteral("tone.mp3")), tone, &error) &&
              MediaFixtures::writeTone(dir.filePath(QStringLiteral("tone.m4a")), tone, &error) &&
              MediaFixtures::writeClip(dir.filePath(QStringLiteral("clip.mp4")), clip, &error);
    ok = ok && MediaFixtures::framePicture(1, QSize(16, 16)).save(dir.filePath(QStringLiteral("picture.png")));
    if (!ok) std::fprintf(stderr, "%s\n", qPrintable(error));
    return ok ? 0 : 1;
}
