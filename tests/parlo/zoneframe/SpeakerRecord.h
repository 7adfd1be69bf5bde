#pragma once
// The tone a facade driver's microphone reads from its file backend, and what a driver's speaker wrote
// (timestamped PCM), read back: shared by the facade's audio tests and the replay tests.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TimestampedPcmFile.h"
#include "VoiceTestSupport.h"

namespace zoneframe_test {

inline int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A 1 kHz tone whose loudness swells four times a second, as speech does: noise suppression takes a
// steady tone for noise and keeps this.
inline bool writeSpeechTone(const std::string& path) {
    auto tone = voice_test::tone(1000, 1.0, 48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(tone[i] * (0.6 + 0.4 * std::sin(2 * M_PI * 4 * double(i) / 48000)));
    return voice_test::writeWav(path, tone, 48000);
}

// The left channel of a playout record, from `from_us` on (the record's clock).
inline std::vector<int16_t> playedLeft(const std::string& path, int64_t from_us = 0) {
    int rate = 0, ch = 0;
    std::vector<Parlo::Voice::TimestampedPcmFile::Block> blocks;
    std::vector<int16_t> left;
    if (!Parlo::Voice::TimestampedPcmFile::Read(path, &rate, &ch, &blocks)) return left;
    for (auto& b : blocks) {
        if (b.time_us < from_us) continue;
        for (size_t i = 0; i < b.samples.size(); i += static_cast<size_t>(ch)) left.push_back(b.samples[i]);
    }
    return left;
}

// How long the checks below keep looking before they give up (a sanitized build on a loaded machine
// plays late, never wrong), and how often they read the record again.
constexpr std::chrono::milliseconds kPlayoutWait{30000};
constexpr std::chrono::milliseconds kRecordPoll{100};

// Whether a playout record comes to carry the 1 kHz tone for `ms` at a stretch in what it played since the
// call, or since `since_us` (nowUs()) when one is given (the record's own time), looked at until it does or
// kPlayoutWait has passed. Every stretch is looked at (in 100 ms steps), not only the newest: a tone that
// has ended (a replay's) still counts, however late a look at the record comes on a busy machine.
inline bool hearsTone(const std::string& path, int ms = 1000, int64_t since_us = -1) {
    const int64_t since = since_us >= 0 ? since_us : nowUs();
    const size_t want = size_t(ms) * 48;
    constexpr size_t kStep = 100 * 48;
    size_t next = 0;  // where the first stretch not yet looked at begins
    return voice_test::waitUntil(
        [&] {
            const auto heard = playedLeft(path, since);
            for (; next + want <= heard.size(); next += kStep) {
                // The sender's noise suppression takes much of a steady tone away, never its frequency.
                const int16_t* stretch = heard.data() + next;
                if (voice_test::peakFrequency(stretch, want, 48000) == 1000 && voice_test::rms(stretch, want) > 200)
                    return true;
            }
            return false;
        },
        kPlayoutWait, kRecordPoll);
}

// What a playout record played from `from_us` on, for a failure's message: a field per 250 ms, its loudness
// (RMS), with "k" where the 1 kHz tone is its strongest frequency.
inline std::string playedProfile(const std::string& path, int64_t from_us) {
    const auto heard = playedLeft(path, from_us);
    constexpr size_t kPiece = 250 * 48;
    std::string out = std::to_string(heard.size() / 48) + " ms played since:";
    for (size_t at = 0; at + kPiece <= heard.size(); at += kPiece) {
        out += ' ' + std::to_string(int(voice_test::rms(heard.data() + at, kPiece)));
        if (voice_test::peakFrequency(heard.data() + at, kPiece, 48000) == 1000) out += 'k';
    }
    return out;
}

// Whether the speaker comes to play only silence: the last `ms` - 200 ms of what the record played since
// the call are quiet, or `closed` tells that the speaker no longer plays at all (a speaker without
// players is closed, and its record stops). Looked at until it does or kPlayoutWait has passed.
inline bool silent(const std::string& path, const std::function<bool()>& closed, int ms = 600) {
    const int64_t since = nowUs();
    const size_t want = size_t(ms - 200) * 48;
    return voice_test::waitUntil(
        [&] {
            auto heard = playedLeft(path, since);
            if (heard.size() >= want && voice_test::rms(heard.data() + (heard.size() - want), want) < 50) return true;
            return closed();
        },
        kPlayoutWait, kRecordPoll);
}

}  // namespace zoneframe_test
