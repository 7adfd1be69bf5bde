/*
 * Builds a seeded whiteboard stroke of a given length: a fixed head and tail, a random walk of
 * points while they fit, and blanks for the rest.
 */
#include "BoardObjectJson.h"

#include <algorithm>
#include <random>

namespace zoneframe_test {

std::string boardObjectJson(size_t size, uint32_t seed, const std::string& prefix) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(0, 19199);
    std::uniform_int_distribution<int> step(-40, 40);
    static const char* kColors[] = {"#1E90FF", "#FF4500", "#2E8B57", "#000000"};
    std::string head = "{" + prefix + (prefix.empty() ? "" : ",") + "\"type\":11,\"id\":\"b" +
                       std::to_string(rng() % 100000) + "-" + std::to_string(rng() % 100000) +
                       "\",\"board\":3,\"color\":\"" + kColors[rng() % 4] + "\",\"width\":" +
                       std::to_string(2 + rng() % 6) + ",\"points\":[";
    std::string tail = "]}";
    std::string points;
    int x = coord(rng), y = coord(rng) / 2;
    // Whole points while they fit, then the last member padded with blanks inside the array.
    for (;;) {
        std::string p = (points.empty() ? "" : ",") + std::string("[") + std::to_string(x) + "," + std::to_string(y) + "]";
        // The tail is counted before it is added, so the closing brackets still fit after the last
        // point.
        if (head.size() + points.size() + p.size() + tail.size() > size) break;
        points += p;
        x = std::max(0, std::min(19199, x + step(rng)));
        y = std::max(0, std::min(10799, y + step(rng)));
    }
    std::string json = head + points;
    // With 7 bytes left and an 11-byte point, 7 blanks go in, which JSON allows before the
    // bracket. If head and tail alone exceed `size`, nothing is cut and the result is longer.
    if (json.size() + tail.size() < size) json.append(size - json.size() - tail.size(), ' ');
    return json + tail;
}

}  // namespace zoneframe_test
