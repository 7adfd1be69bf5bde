/*
 * Generates tones for the voice tests and measures what comes back. Signals can be written as mono
 * WAV files; a timestamped recording is reduced to the times its bursts begin, and two such lists
 * are paired into delays. Frequency magnitude and RMS judge the content of a block. The recorders
 * keep what the engine reports behind a mutex, so a test can query them while another thread
 * reports.
 */
#pragma once
// Helpers of the voice engine's tests: tones, spectra, temporary folders, recorders of traces and errors.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "../protocol/TempDir.h"
#include "TimestampedPcmFile.h"
#include "TraceCallback.h"
#include "VoiceEngineObserver.h"
#include "WavFile.h"

namespace voice_test {

// The cast to 16 bits does not clamp, so the amplitude must stay within 32767.
inline std::vector<int16_t> tone(double hz, double seconds, int rate, double amplitude = 12000.0) {
    std::vector<int16_t> v(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    return v;
}

// Bursts of a tone: `burst_ms` of tone at the start of every `period_ms`, silence between.
inline std::vector<int16_t> bursts(double hz, int burst_ms, int period_ms, double seconds, int rate,
                                   double amplitude = 12000.0) {
    std::vector<int16_t> v(static_cast<size_t>(seconds * rate));
    // Multiplying before dividing keeps the precision: 20 ms at 44100 Hz is 882 samples. The
    // period must come to at least one sample, since it is the divisor below.
    const size_t period = static_cast<size_t>(period_ms) * static_cast<size_t>(rate) / 1000;
    const size_t burst = static_cast<size_t>(burst_ms) * static_cast<size_t>(rate) / 1000;
    // The phase runs on from the start of the signal, so a burst need not begin at a zero
    // crossing.
    for (size_t i = 0; i < v.size(); ++i)
        if (i % period < burst)
            v[i] = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    return v;
}

// Times (µs, the recorder's clock) of the first sample louder than `threshold` after at least `quiet_ms`
// of quieter samples, over the first channel of a timestamped record.
inline std::vector<int64_t> onsets(const std::vector<Parlo::Voice::TimestampedPcmFile::Block>& blocks, int channels,
                                   int rate, int threshold, int quiet_ms) {
    std::vector<int64_t> out;
    const int64_t quiet_us = static_cast<int64_t>(quiet_ms) * 1000;
    // Far enough back that the first loud sample counts as an onset; halved because subtracting
    // INT64_MIN itself from a time would overflow.
    int64_t last_loud = INT64_MIN / 2;
    for (const auto& b : blocks) {
        size_t frames = b.samples.size() / static_cast<size_t>(channels);
        for (size_t i = 0; i < frames; ++i) {
            // Timed from the block's own stamp, so a gap between blocks counts as quiet. Frame 480
            // at 48000 Hz is 10000 µs into its block.
            int64_t t = b.time_us + static_cast<int64_t>(i) * 1000000 / rate;
            if (std::abs(static_cast<int>(b.samples[i * static_cast<size_t>(channels)])) < threshold) continue;
            if (t - last_loud >= quiet_us) out.push_back(t);
            // Every loud sample moves the mark, so the dips at a sine's zero crossings start no
            // new onset while they are shorter than `quiet_ms`.
            last_loud = t;
        }
    }
    return out;
}

// For each onset of `sent`, the delay to the first onset of `heard` after it (within `window_us`); onsets
// heard with no match are skipped.
inline std::vector<double> delaysMs(const std::vector<int64_t>& sent, const std::vector<int64_t>& heard,
                                    int64_t window_us) {
    std::vector<double> out;
    size_t j = 0;
    // Both lists must be ascending, as `j` never moves back. A match does not use up the heard
    // onset: sent at 0 and 100000, heard at 150000 with a window of 200000, gives 150 and 50 ms. A
    // sent onset without a match adds nothing, so results may not line up with `sent` by index.
    for (int64_t s : sent) {
        while (j < heard.size() && heard[j] < s) ++j;
        if (j < heard.size() && heard[j] - s <= window_us) out.push_back(static_cast<double>(heard[j] - s) / 1000.0);
    }
    return out;
}

inline bool writeWav(const std::string& path, const std::vector<int16_t>& mono, int rate) {
    Parlo::Voice::WavFile w;
    w.sample_rate_hz = rate;
    w.channels = 1;
    w.samples = mono;
    return w.Write(path);
}

// Magnitude of one frequency (Goertzel).
inline double magnitude(const int16_t* x, size_t n, double hz, int rate, size_t stride = 1) {
    double k = 2.0 * std::cos(2.0 * M_PI * hz / rate), s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
        double s = x[i * stride] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Dividing by `n` makes the result independent of length: a sine of amplitude 12000 at this
    // frequency gives about 6000. `n` must not be zero.
    return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) / static_cast<double>(n);
}

// The strongest of the frequencies 100..4000 Hz in 50 Hz steps.
inline double peakFrequency(const int16_t* x, size_t n, int rate, size_t stride = 1) {
    double best = 0, best_hz = 0;
    for (double hz = 100; hz <= 4000; hz += 50) {
        double m = magnitude(x, n, hz, rate, stride);
        // Strictly greater, so silence returns 0 and a tie keeps the lower frequency.
        if (m > best) {
            best = m;
            best_hz = hz;
        }
    }
    return best_hz;
}

inline double rms(const int16_t* x, size_t n, size_t stride = 1) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<double>(x[i * stride]) * x[i * stride];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

using TempDir = ::TempDir;

using parlo_test::waitUntil;

class TraceRecorder : public Parlo::Voice::TraceCallback {
public:
    void Print(Parlo::Voice::TraceLevel level, const char* message, int length) override {
        std::lock_guard<std::mutex> lock(mutex);
        // The text is taken by its length, so it needs no terminating zero.
        lines.emplace_back(level, std::string(message, static_cast<size_t>(length)));
    }
    bool has(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& l : lines)
            if (l.second.find(text) != std::string::npos) return true;
        return false;
    }
    std::mutex mutex;
    // Only the methods take the lock; code that reads this directly must hold `mutex` while
    // reports can still arrive.
    std::vector<std::pair<unsigned, std::string>> lines;
};

class ErrorRecorder : public Parlo::Voice::VoiceEngineObserver {
public:
    void CallbackOnError(int channel, int code) override {
        std::lock_guard<std::mutex> lock(mutex);
        errors.emplace_back(channel, code);
    }
    int count(int code) {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        // Adds 1 for each matching code, whatever the channel.
        for (auto& e : errors) n += e.second == code;
        return n;
    }
    std::mutex mutex;
    std::vector<std::pair<int, int>> errors;
};

}  // namespace voice_test
