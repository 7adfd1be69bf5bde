#pragma once

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace MediaTest {

// What a recording of one tone shows: where the sound starts and ends and its frequency (from the
// upward zero crossings over the steady middle of it).
struct ToneMeasure {
    bool found = false;
    double startMs = 0;
    double lengthMs = 0;
    double frequencyHz = 0;
    double peak = 0;  // of full scale
};

inline ToneMeasure measureTone(const QByteArray& mono16, int rate, double threshold = 0.05) {
    ToneMeasure m;
    const size_t n = static_cast<size_t>(mono16.size() / 2);
    std::vector<int16_t> s(n);
    if (n) std::memcpy(s.data(), mono16.constData(), n * 2);
    const int limit = static_cast<int>(threshold * 32767);
    size_t first = n;
    size_t last = 0;
    int peak = 0;
    for (size_t i = 0; i < n; ++i) {
        const int v = std::abs(static_cast<int>(s[i]));
        peak = std::max(peak, v);
        if (v > limit) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first >= last) return m;
    m.found = true;
    m.peak = peak / 32767.0;
    m.startMs = first * 1000.0 / rate;
    m.lengthMs = (last - first) * 1000.0 / rate;
    const size_t from = first + (last - first) / 10;
    const size_t to = last - (last - first) / 10;
    int crossings = 0;
    size_t firstCrossing = 0;
    size_t lastCrossing = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (crossings == 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    if (crossings > 1) m.frequencyHz = (crossings - 1) * static_cast<double>(rate) / (lastCrossing - firstCrossing);
    return m;
}

}  // namespace MediaTest
