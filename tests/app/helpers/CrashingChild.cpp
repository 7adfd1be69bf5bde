// Starts the log like the program does and then dies of the signal named by its first argument.
//   app_crashing_child segv|abort [lines] [chain]
// lines: that many log lines are logged just before the signal (none waits for the log thread).
// chain: a handler of its own is installed before the log's, as a sanitizer's would be; it writes
//        "previous handler: <signal>" to the file named by SKYVANE_TEST_PREVIOUS_HANDLER_OUT and returns.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "Base/log/Log.h"
#include "Common/Log/RuvLog.h"

namespace {

void previousHandler(int signo) {
    const char* path = std::getenv("SKYVANE_TEST_PREVIOUS_HANDLER_OUT");
    if (!path) return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    const char text[] = "previous handler: ";
    [[maybe_unused]] ssize_t n = ::write(fd, text, sizeof text - 1);
    char digits[4] = {static_cast<char>('0' + signo / 10), static_cast<char>('0' + signo % 10), '\n', '\0'};
    n = ::write(fd, digits, 3);
    ::close(fd);
}

void logHandler(int level, const char* text) {
    Lyn::Log::GetInstance().LogMsg(level == 1 ? Lyn::LOG_INFO : Lyn::LOG_ERROR, QString::fromUtf8(text));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName("Skyvane");
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString how = args.value(1);
    const int lines = args.value(2).toInt();
    if (args.contains(QStringLiteral("chain"))) {
        struct sigaction action {};
        action.sa_handler = previousHandler;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGSEGV, &action, nullptr);
        ::sigaction(SIGABRT, &action, nullptr);
    }
    Lyn::Log& log = Lyn::Log::GetInstance();
    log.SetKey("Skyvane");
    log.Init(QStringList{"child"});
    Ruv::setLogHandler(logHandler);
    for (int i = 0; i < lines; ++i) RUV_LOG_INFO(QStringLiteral("last words:i=%1").arg(i));
    // Raised rather than provoked: the sanitizers would stop a real null write before the signal.
    std::raise(how == "segv" ? SIGSEGV : SIGABRT);
    return 0;
}
