#pragma once
// Collects the lines the C protocol layers log while it lives (one at a time: the log hook is global).
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "wb_zone_log.h"

class LogCapture {
public:
    LogCapture() {
        lines().clear();
        zone_ext_set_log_hook(collect);
    }
    ~LogCapture() { zone_ext_set_log_hook(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that contain the text.
    size_t count(const std::string& text) const {
        size_t n = 0;
        for (const auto& l : lines()) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> collected;
        return collected;
    }
    static int collect(int, const char* format, va_list args) {
        char line[1024];
        std::vsnprintf(line, sizeof(line), format, args);
        lines().emplace_back(line);
        return 0;
    }
};
