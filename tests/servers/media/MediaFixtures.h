#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace SkyvaneServers {

// Media files made on the spot with FFmpeg's encoders, for the tests, the benchmarks and the local
// service's demo media: tones as wav, mp3 or m4a, and H.264/AAC clips whose pictures carry their own
// number (large digits for a person, a row of black and white cells for a test to read back).
class MediaFixtures {
public:
    struct Tone {
        double frequencyHz = 1000.0;
        int durationMs = 1500;
        int sampleRate = 48000;
        int channels = 1;
        double amplitude = 0.5;  // of full scale
        int bitrate = 64000;     // mp3 and m4a
    };

    struct Clip {
        QSize size{1920, 1080};
        int fps = 25;
        int frames = 50;
        bool audio = true;  // a 440 Hz AAC tone as long as the pictures
        const char* preset = "ultrafast";
        int crf = 23;
    };

    // The format follows the suffix: ".wav" (16-bit PCM), ".mp3" (LAME), ".m4a" (AAC).
    static bool writeTone(const QString& path, const Tone& tone, QString* error = nullptr);
    // Any sound: interleaved samples in [-1, 1], in the format the suffix names (as writeTone).
    static bool writeSound(const QString& path, const std::vector<float>& samples, int sampleRate, int channels,
                           int bitrate, QString* error = nullptr);
    // An MP4 with H.264 pictures (and AAC sound); the index is at the front, so it streams.
    static bool writeClip(const QString& path, const Clip& clip, QString* error = nullptr);

    // The picture of frame number as it goes into the encoder: a colour ramp (red across, blue down),
    // the number in large digits and the number's cells along the top.
    static QImage framePicture(int number, const QSize& size);
    // The number in a decoded picture's cells; -1 when they do not read as one.
    static int readFrameNumber(const QImage& picture);

    // Number cells along the top: 12 bits of the number and 4 bits of check.
    static constexpr int kCells = 16;
};

}  // namespace SkyvaneServers
