#include "UploadLog.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

std::atomic<int> g_write_log{0};

namespace {

std::mutex g_log_mutex;
FILE* g_info_file = nullptr;
FILE* g_error_file = nullptr;

std::string format_message(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return std::string();
    if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(needed));
}

}  // namespace

void open_upload_logs(const std::string& data_dir) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (!g_info_file) g_info_file = std::fopen((data_dir + "/upload_info.log").c_str(), "w");
    if (!g_error_file) g_error_file = std::fopen((data_dir + "/upload_error.log").c_str(), "w");
}

void close_upload_logs() {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (g_info_file) std::fclose(g_info_file);
    if (g_error_file) std::fclose(g_error_file);
    g_info_file = nullptr;
    g_error_file = nullptr;
}

void log_info(const char* format, ...) {
    if (g_write_log != 1) return;
    va_list args;
    va_start(args, format);
    const std::string message = format_message(format, args);
    va_end(args);

    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (!g_info_file) return;
    std::fprintf(g_info_file, "%d-%02d-%02d %02d:%02d:%02d.%03d:%s", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000),
                 message.c_str());
    std::fflush(g_info_file);
}

void log_error(const char* format, ...) {
    if (g_write_log == 0) return;
    va_list args;
    va_start(args, format);
    const std::string message = format_message(format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (!g_error_file) return;
    std::fputs(message.c_str(), g_error_file);
    std::fflush(g_error_file);
}
