#include "Base/log/CrashCapture.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace Lyn {

const char* const CrashCapture::kReportPattern = "classroom*.crash";

namespace {

// Everything the handler touches is prepared before a crash: no allocation, no locks inside it.
constexpr size_t kPathBytes = 4096;
constexpr int kMaxFrames = 128;
constexpr size_t kAltStackBytes = 64 * 1024;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

char g_reportPath[kPathBytes];
char g_logName[kPathBytes];
bool g_installed = false;
struct sigaction g_previous[sizeof(kSignals) / sizeof(kSignals[0])];
char g_altStack[kAltStackBytes];

void writeText(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void writeNumber(int fd, long value) {
    char digits[24];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    const bool negative = value < 0;
    unsigned long v = negative ? static_cast<unsigned long>(-value) : static_cast<unsigned long>(value);
    do {
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && i > 1);
    if (negative) digits[--i] = '-';
    writeText(fd, digits + i);
}

void onCrashSignal(int signo) {
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, "signal=");
        writeNumber(fd, signo);
        writeText(fd, "\npid=");
        writeNumber(fd, static_cast<long>(::getpid()));
        writeText(fd, "\nlog=");
        writeText(fd, g_logName);
        writeText(fd, "\nbacktrace:\n");
        void* frames[kMaxFrames];
        const int count = ::backtrace(frames, kMaxFrames);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // SA_RESETHAND put the default action back: raising again ends the process as the signal would.
    ::raise(signo);
}

bool copyInto(char* target, const QByteArray& bytes) {
    if (static_cast<size_t>(bytes.size()) >= kPathBytes) return false;
    std::memcpy(target, bytes.constData(), static_cast<size_t>(bytes.size()));
    target[bytes.size()] = '\0';
    return true;
}

}  // namespace

bool CrashCapture::Install(const QString& reportFolder, const QString& logFilePath) {
    if (reportFolder.isEmpty() || !QDir().mkpath(reportFolder)) return false;
    const QString name = QStringLiteral("classroom_%1_%2.crash")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss_zzz")))
                             .arg(static_cast<qint64>(::getpid()));
    if (!copyInto(g_reportPath, QFile::encodeName(QDir(reportFolder).filePath(name)))) return false;
    copyInto(g_logName, QFile::encodeName(logFilePath));
    if (g_installed) return true;

    // backtrace() loads its unwinder on first use; do that now, not inside the handler.
    void* warm[2];
    ::backtrace(warm, 2);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onCrashSignal;
    sigemptyset(&action.sa_mask);
    // The alternate stack lets a stack overflow be reported too.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
    g_installed = true;
    return true;
}

void CrashCapture::Uninstall() {
    if (!g_installed) return;
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    g_installed = false;
}

QString CrashCapture::reportPath() { return QFile::decodeName(g_reportPath); }

}  // namespace Lyn
