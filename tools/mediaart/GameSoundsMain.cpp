// Makes the relax game's sounds: the jump sound (app/resources/sound/jump.wav, compiled in as
// "qrc:/sound/jump.wav") and the looping background music (app/resources/Assets/Sound/background.mp3,
// installed as share/skyvane/Assets/Sound/background.mp3). Both are synthesised here; the output is the
// same on every run.
#include "ArtPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <cstdio>
#include <vector>

#include "MediaFixtures.h"


namespace {

constexpr double kPi = 3.14159265358979323846;

// A rising "boing": a sweep from 320 to 960 Hz with a little vibrato, struck and fading.
std::vector<float> jumpSound(int rate) {
    const int n = rate * 28 / 100;
    std::vector<float> out(static_cast<size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double progress = static_cast<double>(i) / n;
        const double frequency = 320.0 * std::pow(3.0, progress) * (1.0 + 0.02 * std::sin(2 * kPi * 28 * t));
        phase += 2 * kPi * frequency / rate;
        const double attack = std::min(1.0, t / 0.005);
        const double decay = std::exp(-5.0 * progress);
        out[static_cast<size_t>(i)] =
            static_cast<float>(0.55 * attack * decay * (std::sin(phase) + 0.3 * std::sin(2 * phase)) / 1.3);
    }
    return out;
}

double noteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds one note: a soft square-ish tone with a short attack and a decay over its length.
void addNote(std::vector<float>& out, int rate, double start, double length, int midi, double gain, double brightness) {
    const int first = static_cast<int>(start * rate);
    const int count = static_cast<int>(length * rate);
    const double f = noteFrequency(midi);
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double envelope =
            std::min(1.0, t / 0.01) * std::exp(-3.0 * t / length) * std::min(1.0, (length - t) / 0.01);
        const double w = 2 * kPi * f * t;
        const double tone = std::sin(w) + brightness * (std::sin(3 * w) / 3 + std::sin(5 * w) / 5);
        out[static_cast<size_t>(first + i)] += static_cast<float>(gain * envelope * tone);
    }
}

// A light tick: a short burst of deterministic noise.
void addTick(std::vector<float>& out, int rate, double start, double gain, quint32& seed) {
    const int first = static_cast<int>(start * rate);
    const int count = rate / 40;
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<int>(seed >> 8) % 2001 - 1000) / 1000.0;
        out[static_cast<size_t>(first + i)] += static_cast<float>(gain * noise * std::exp(-40.0 * i / rate));
    }
}

// Sixteen seconds at 120 beats a minute: C, G, A minor, F, twice, with bass, a bouncing arpeggio and
// ticks on the off-beats. It ends where it starts, so the loop is seamless.
std::vector<float> backgroundMusic(int rate) {
    const double beat = 0.5;
    const int bars = 8;
    std::vector<float> out(static_cast<size_t>(rate * bars * 4 * beat), 0.0f);
    const int roots[4] = {48, 43, 45, 41};  // C3, G2, A2, F2
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    const int melody[8][8] = {{72, 76, 79, 76, 72, 76, 79, 84}, {74, 79, 83, 79, 74, 79, 83, 86},
                              {72, 76, 81, 76, 72, 76, 81, 84}, {72, 77, 81, 77, 72, 77, 81, 84},
                              {79, 76, 72, 76, 79, 84, 79, 76}, {79, 74, 71, 74, 79, 83, 79, 74},
                              {81, 76, 72, 76, 81, 84, 81, 76}, {81, 77, 72, 77, 81, 84, 79, 76}};
    quint32 seed = 12345;
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = bar % 4;
        const double barStart = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            addNote(out, rate, barStart + b * beat, beat * 0.9, roots[chord], 0.16, 0.2);
            addTick(out, rate, barStart + b * beat + beat / 2, 0.05, seed);
        }
        for (int k = 0; k < 3; ++k) addNote(out, rate, barStart, beat * 3.8, chords[chord][k], 0.035, 0.0);
        for (int e = 0; e < 8; ++e) addNote(out, rate, barStart + e * beat / 2, beat * 0.45, melody[bar][e], 0.09, 0.5);
    }
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    if (peak > 0.8f) {
        for (float& v : out) v *= 0.8f / peak;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString out = SkyvaneArt::outputFolder(app);
    if (out.isEmpty()) return 2;
    const QString jump = out + QStringLiteral("/sound/jump.wav");
    const QString music = out + QStringLiteral("/Assets/Sound/background.mp3");
    QDir().mkpath(QFileInfo(jump).absolutePath());
    QDir().mkpath(QFileInfo(music).absolutePath());
    QString error;
    if (!SkyvaneServers::MediaFixtures::writeSound(jump, jumpSound(22050), 22050, 1, 0, &error) ||
        !SkyvaneServers::MediaFixtures::writeSound(music, backgroundMusic(44100), 44100, 1, 48000, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n%s\n", qPrintable(jump), qPrintable(music));
    return 0;
}
