#pragma once

#include <QString>

namespace Lyn {

// Writes a crash report when the process dies of SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT: the signal,
// the run's log file name and a backtrace, into "<folder>/classroom_<start time>_<pid>.crash". The handler
// uses async-signal-safe calls only and then lets the signal take its default course. The report is
// queued for upload by the next start of the program.
class CrashCapture {
public:
    // The pattern of the report names that are collected for upload.
    static const char* const kReportPattern;  // "classroom*.crash"

    // Prepares the report path and installs the handlers (once per process; later calls update the path).
    static bool Install(const QString& reportFolder, const QString& logFilePath);
    static void Uninstall();
    static QString reportPath();
};

}  // namespace Lyn
