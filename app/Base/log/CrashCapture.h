#pragma once

#include <QString>

namespace Lyn {

// Writes a crash report when the process dies of SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT: the signal,
// the run's log file name and a backtrace, into "<folder>/classroom_<start time>_<pid>.crash". The handler
// uses async-signal-safe calls only; it then lets the log write its last lines (the hook), hands the
// signal to the handler that was installed before it (a sanitizer's, for example) and finally lets the
// signal take its default course. The report is queued for upload at the next login.
class CrashCapture {
public:
    // The pattern of the report names that are collected for upload.
    static const char* const kReportPattern;  // "classroom*.crash"

    // Called inside the signal handler, after the report is written: may use async-signal-safe calls only.
    using CrashHook = void (*)(const char* reportPath, int signo);

    // Prepares the report path and installs the handlers (once per process; later calls update the path
    // and the hook).
    static bool Install(const QString& reportFolder, const QString& logFilePath, CrashHook hook = nullptr);
    static void Uninstall();
    static QString reportPath();

    // Async-signal-safe writing helpers, shared with the hook.
    static void WriteText(int fd, const char* text);
    static void WriteBytes(int fd, const char* data, unsigned long size);
    static void WriteNumber(int fd, long value);
};

}  // namespace Lyn
