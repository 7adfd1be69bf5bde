/*
 * Gathers log lines in one static list: the registered callback appends from whichever thread
 * logs, and readers take the same mutex. The callback has no instance to reach, so the state is
 * shared and a second live capture would clear the first's lines.
 */
#pragma once
// Collects the object layer's log lines (Parlo::set_log_func) while it lives; thread-safe, one at a time.
#include <mutex>
#include <string>
#include <vector>

#include "parlo/SdkLog.h"

class SdkLogCapture {
public:
    SdkLogCapture() {
        std::lock_guard<std::mutex> lock(mutex());
        // The list outlives each capture; without this, counts would include an earlier test's
        // lines.
        lines().clear();
        Parlo::set_log_func(collect);
    }
    ~SdkLogCapture() { Parlo::set_log_func(nullptr); }
    SdkLogCapture(const SdkLogCapture&) = delete;
    SdkLogCapture& operator=(const SdkLogCapture&) = delete;

    size_t count(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex());
        size_t n = 0;
        // Counts lines, not occurrences: text found twice in one line adds 1.
        for (const auto& l : lines()) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> all() const {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> collected;
        return collected;
    }
    static void collect(Parlo::SdkLogLevel, const char* line) {
        std::lock_guard<std::mutex> lock(mutex());
        lines().emplace_back(line ? line : "");
    }
};
