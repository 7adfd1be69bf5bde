#pragma once
// An X server of a test's own (Xvfb, on a free display it picks itself), up while the object lives. The
// server gets SIGTERM when the test process ends in any way (a crash, CTest's timeout), so none is left
// behind.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>
#include <QString>

#include <chrono>
#include <cstdio>
#include <memory>

#include "ProcessStacks.h"
#include "TestWait.h"

namespace SkyvaneTest {

class PrivateXvfb {
public:
    explicit PrivateXvfb(const QString& screen = QStringLiteral("1280x720x24")) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        const QByteArray size = screen.toLatin1();
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(1);
            // Xvfb writes the display number it took on fd 3 once it accepts clients.
            if (ready[1] != 3) {
                ::dup2(ready[1], 3);
            } else {
                ::fcntl(3, F_SETFD, 0);
            }
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", size.constData(), "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        if (m_pid < 0) {
            ::close(ready[0]);
            return;
        }
        // Until the server names its display or ends (the pipe's end): a loaded machine may take a while.
        QByteArray number;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!number.contains('\n') && std::chrono::steady_clock::now() < end) {
            pollfd p{ready[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char buf[32];
            const ssize_t n = ::read(ready[0], buf, sizeof(buf));
            if (n <= 0) break;
            number.append(buf, static_cast<int>(n));
        }
        ::close(ready[0]);
        if (number.contains('\n')) m_name = ":" + number.trimmed();
    }
    ~PrivateXvfb() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramEndMs);
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= end) {
                writeProcessStacks(static_cast<long>(m_pid), "Xvfb did not end on SIGTERM");
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                return;
            }
            ::usleep(20000);
        }
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    // The display's name (":N"), or empty when the server did not come up.
    const QByteArray& name() const { return m_name; }

private:
    pid_t m_pid = -1;
    QByteArray m_name;
};

// A display test (the xcb platform, the suite's X server in DISPLAY) gets an X server of its own, of the
// suite's size, as its DISPLAY and its children's: its windows then never lie under another test's, and
// no other test moves its pointer. Call before the application object exists; keep the result until
// after it is gone. Without Xvfb the test stays on the suite's server.
inline std::unique_ptr<PrivateXvfb> displayOfItsOwn() {
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) return nullptr;
    auto own = std::make_unique<PrivateXvfb>(QStringLiteral("1920x1080x24"));
    if (own->name().isEmpty()) {
        std::fprintf(stderr, "Xvfb of the test's own did not start; staying on %s\n", qgetenv("DISPLAY").constData());
        return nullptr;
    }
    qputenv("DISPLAY", own->name());
    return own;
}

}  // namespace SkyvaneTest
