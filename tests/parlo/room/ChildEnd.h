#pragma once
// Waiting for a child of the test (a driver, a daemon, a service) to end. One that is still there after
// the bound writes every thread's stack to stderr and is killed, so a test never leaves a program
// running. No Qt: the libParlo-only tests use it too.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "ProcessStacks.h"

namespace room_test {

// How long a child gets to end (a sanitized one walks its whole heap for leaks at exit), as a Qt test gives
// its programs (SkyvaneTest::kProgramEndMs): on a loaded machine a local service took more than a minute.
constexpr int kChildEndMs = 180000;

// Waits for pid; true with its status when it ended within the bound, false after the stacks and the
// kill. `what` names the child in the report.
inline bool waitForChildEnd(pid_t pid, int* status, const std::string& what, int bound_ms = kChildEndMs) {
    int ignored = 0;
    if (!status) status = &ignored;
    for (int waited_ms = 0; waited_ms < bound_ms; waited_ms += 20) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        usleep(20000);
    }
    SkyvaneTest::writeProcessStacks(static_cast<long>(pid),
                                    what + " " + std::to_string(static_cast<long>(pid)) + " did not end within " +
                                        std::to_string(bound_ms / 1000) + " s");
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
    return false;
}

}  // namespace room_test
