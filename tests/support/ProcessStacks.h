#pragma once
// Writes every thread's stack of a running process to stderr (gdb, when it is installed), so a program that
// does not end when it should says where it stands. No Qt: the libParlo-only tests use it too.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace SkyvaneTest {

inline void writeProcessStacks(long pid, const std::string& why) {
    std::fprintf(stderr, "%s; the stacks of process %ld:\n", why.c_str(), pid);
    std::fflush(stderr);
    // The pid is a number we formatted ourselves: nothing from outside reaches the command line.
    const std::string command = "command -v gdb >/dev/null 2>&1 && gdb -p " + std::to_string(pid) +
                                " -batch -nx -ex 'set pagination off' -ex 'thread apply all bt' 2>&1 |"
                                " grep -E '^(Thread|#)' >&2";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "(no stacks: gdb missing or failed)\n");
}

}  // namespace SkyvaneTest
