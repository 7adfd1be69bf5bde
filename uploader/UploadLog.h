#pragma once

#include <atomic>
#include <string>

// The upload library's own two log files in its data directory, "upload_info.log" and
// "upload_error.log", emptied when the library starts. Any thread; each line is flushed at once.
// Values from outside (paths, URLs, replies) are always arguments of a fixed format, never the
// format itself; no key, token, credential, session id or phone number is ever an argument.

// 0 writes nothing, 1 info and error lines, any other value error lines only.
extern std::atomic<int> g_write_log;

// Opens each file that is not open yet (emptying it).
void open_upload_logs(const std::string& data_dir);
void close_upload_logs();

// "<y>-<mm>-<dd> <hh>:<mm>:<ss>.<ms>:" and the message; only when g_write_log is 1.
void log_info(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The message alone; whenever g_write_log is not 0.
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
