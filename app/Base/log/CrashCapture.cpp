#include "Base/log/CrashCapture.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace Lyn {

const char* const CrashCapture::kReportPattern = "classroom*.crash";

namespace {

// Everything the handler touches is prepared before a crash: no allocation, no locks inside it.
constexpr size_t kPathBytes = 4096;
constexpr int kMaxFrames = 128;
// The handlers chained after ours (a sanitizer's report with its symbolizer) run on this stack too.
constexpr size_t kAltStackBytes = 256 * 1024;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

char g_reportPath[kPathBytes];
char g_logName[kPathBytes];
bool g_installed = false;
struct sigaction g_previous[kSignalCount];
char g_altStack[kAltStackBytes];
std::atomic<CrashCapture::CrashHook> g_hook{nullptr};

void onCrashSignal(int signo, siginfo_t* info, void* context) {
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        CrashCapture::WriteText(fd, "signal=");
        CrashCapture::WriteNumber(fd, signo);
        CrashCapture::WriteText(fd, "\npid=");
        CrashCapture::WriteNumber(fd, static_cast<long>(::getpid()));
        CrashCapture::WriteText(fd, "\nlog=");
        CrashCapture::WriteText(fd, g_logName);
        CrashCapture::WriteText(fd, "\nbacktrace:\n");
        void* frames[kMaxFrames];
        const int count = ::backtrace(frames, kMaxFrames);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    if (const CrashCapture::CrashHook hook = g_hook.load()) hook(g_reportPath, signo);

    // Whoever handled the signal before us (a sanitizer printing its report, a debugging aid) still does.
    for (size_t i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] != signo) continue;
        const struct sigaction& previous = g_previous[i];
        if ((previous.sa_flags & SA_SIGINFO) != 0) {
            if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signo, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signo);
        }
        break;
    }
    // SA_RESETHAND put the default action back: raising again ends the process as the signal would once
    // this handler returns (the signal stays blocked until then).
    ::raise(signo);
}

bool copyInto(char* target, const QByteArray& bytes) {
    if (static_cast<size_t>(bytes.size()) >= kPathBytes) return false;
    std::memcpy(target, bytes.constData(), static_cast<size_t>(bytes.size()));
    target[bytes.size()] = '\0';
    return true;
}

}  // namespace

void CrashCapture::WriteBytes(int fd, const char* data, unsigned long size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<unsigned long>(n);
    }
}

void CrashCapture::WriteText(int fd, const char* text) { WriteBytes(fd, text, std::strlen(text)); }

void CrashCapture::WriteNumber(int fd, long value) {
    char digits[24];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    const bool negative = value < 0;
    unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && i > 1);
    if (negative) digits[--i] = '-';
    WriteText(fd, digits + i);
}

bool CrashCapture::Install(const QString& reportFolder, const QString& logFilePath, CrashHook hook) {
    if (reportFolder.isEmpty() || !QDir().mkpath(reportFolder)) return false;
    const QString name = QStringLiteral("classroom_%1_%2.crash")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss_zzz")))
                             .arg(static_cast<qint64>(::getpid()));
    if (!copyInto(g_reportPath, QFile::encodeName(QDir(reportFolder).filePath(name)))) return false;
    copyInto(g_logName, QFile::encodeName(logFilePath));
    g_hook.store(hook);
    if (g_installed) return true;

    // backtrace() loads its unwinder on first use; do that now, not inside the handler.
    void* warm[2];
    ::backtrace(warm, 2);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onCrashSignal;
    sigemptyset(&action.sa_mask);
    // The alternate stack lets a stack overflow be reported too; the signal's details go on to the
    // handler installed before ours.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    for (size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
    g_installed = true;
    return true;
}

void CrashCapture::Uninstall() {
    g_hook.store(nullptr);
    if (!g_installed) return;
    for (size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    g_installed = false;
}

QString CrashCapture::reportPath() { return QFile::decodeName(g_reportPath); }

}  // namespace Lyn
