#pragma once
// Collects the face-beauty log lines of a test (from any thread).
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "beauty_opengl/FaceBeautyLog.h"

class BeautyLogCapture {
public:
    using Line = std::pair<FaceBeauty::LogLevel, std::string>;

    static void sink(FaceBeauty::LogLevel level, const char* text) {
        std::lock_guard<std::mutex> lock(mutex());
        store().emplace_back(level, text);
    }
    static void clear() {
        std::lock_guard<std::mutex> lock(mutex());
        store().clear();
    }
    static std::vector<Line> lines() {
        std::lock_guard<std::mutex> lock(mutex());
        return store();
    }
    // Lines equal to `text`.
    static int count(const std::string& text) {
        int n = 0;
        for (const Line& line : lines()) n += line.second == text ? 1 : 0;
        return n;
    }
    // The first line starting with `prefix`, or an empty pair with an empty text.
    static Line find_prefix(const std::string& prefix) {
        for (const Line& line : lines()) {
            if (line.second.compare(0, prefix.size(), prefix) == 0) return line;
        }
        return {FaceBeauty::LogLevel::Debug, std::string()};
    }
    static std::string dump() {
        std::string all;
        for (const Line& line : lines()) all += std::to_string(static_cast<int>(line.first)) + " " + line.second + "\n";
        return all;
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<Line>& store() {
        static std::vector<Line> s;
        return s;
    }
};
