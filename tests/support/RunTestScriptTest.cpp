// tests/support/run-test.sh, the sanitized tests' launcher, over stand-in test programs: a run whose only
// failure is LeakSanitizer's tracer crashing at exit gets one more run; every other outcome stands; a run
// that goes on too long has its threads' stacks written out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>


namespace {

const char kPassed[] = "[==========] 1 test from 1 test suite ran.\n[  PASSED  ] 1 test.\n";
const char kFailed[] = "[  PASSED  ] 0 tests.\n[  FAILED  ] 1 test, listed below:\n";
const char kTracer[] =
    "Tracer caught signal 11: addr=0x1 pc=0x2 sp=0x3\n==7==LeakSanitizer has encountered a fatal error.\n";
const char kLeak[] = "==7==ERROR: LeakSanitizer: detected memory leaks\n";
const char kAsan[] = "==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\n";

struct Outcome {
    int status;  // waitpid's status of the launcher
    int runs;    // how often the stand-in ran
    std::string output;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stand-in prints `first` (stdout | stderr) and ends with `firstEnd` on its first run, `second` and
// `secondEnd` on any later one; a negative end is that signal.
Outcome launch(const std::string& firstOut, const std::string& firstErr, int firstEnd, const std::string& secondOut,
               const std::string& secondErr, int secondEnd) {
    char dirTemplate[] = "/tmp/run-test-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name) << text;
    };
    write("out1", firstOut);
    write("err1", firstErr);
    write("out2", secondOut);
    write("err2", secondErr);
    const auto end = [](int code) {
        return code < 0 ? "kill -s " + std::to_string(-code) + " $$" : "exit " + std::to_string(code);
    };
    write("program",
          "#!/usr/bin/env bash\n"
          "d=\"$(dirname \"$0\")\"\n"
          "echo run >> \"$d/runs\"\n"
          "if [ \"$(wc -l < \"$d/runs\")\" -eq 1 ]; then cat \"$d/out1\"; cat \"$d/err1\" >&2; " +
              end(firstEnd) + "; fi\n" + "cat \"$d/out2\"; cat \"$d/err2\" >&2; " + end(secondEnd) + "\n");
    // The stand-ins' second goes are no test's: they stay out of the suite's count (scripts/test.sh).
    const std::string command = "env -u SKYVANE_TEST_SECOND_GOES bash " + std::string(SKYVANE_TEST_SOURCE_DIR) +
                                "/tests/support/run-test.sh bash " + dir + "/program > " + dir + "/all 2>&1";
    Outcome outcome;
    outcome.status = std::system(command.c_str());
    const std::string runs = readAll(dir + "/runs");
    outcome.runs = static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
    outcome.output = readAll(dir + "/all");
    std::system(("rm -rf " + dir).c_str());
    return outcome;
}

TEST(RunTestScriptTest, OnlyATracerCrashAfterPassingTestsRunsAgain) {
    const struct {
        const char* name;
        std::string out;
        std::string err;
        int end;
        int secondEnd;
        int exitCode;
        int runs;
    } cases[] = {
        {"clean run", kPassed, "", 0, 0, 0, 1},
        {"tracer crash, then clean", kPassed, kTracer, 1, 0, 0, 2},
        {"tracer crash twice", kPassed, kTracer, 1, 1, 1, 2},
        {"tracer crash and a failed test", kFailed, kTracer, 1, 0, 1, 1},
        {"tracer crash and a use after free", kPassed, std::string(kAsan) + kTracer, 1, 0, 1, 1},
        {"leaks found", kPassed, kLeak, 1, 0, 1, 1},
        {"failed test", kFailed, "", 1, 0, 1, 1},
        {"other exit code", kPassed, kTracer, 2, 0, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = launch(c.out, c.err, c.end, kPassed, "", c.secondEnd);
        ASSERT_TRUE(WIFEXITED(outcome.status)) << outcome.output;
        EXPECT_EQ(WEXITSTATUS(outcome.status), c.exitCode) << outcome.output;
        EXPECT_EQ(outcome.runs, c.runs) << outcome.output;
        // Whatever ran shows in full, the first run's sanitizer lines included.
        if (!c.err.empty()) {
            EXPECT_NE(outcome.output.find(c.err.substr(0, 20)), std::string::npos) << outcome.output;
        }
    }
}

TEST(RunTestScriptTest, ASignalEndsTheLauncherTheSameWay) {
    const Outcome outcome = launch(kPassed, kTracer, -SIGTERM, kPassed, "", 0);
    // std::system's shell either is the launcher or reports its signal as 128 + the number.
    const bool signalled = (WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGTERM) ||
                           (WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 128 + SIGTERM);
    EXPECT_TRUE(signalled) << outcome.status << "\n" << outcome.output;
    EXPECT_EQ(outcome.runs, 1);
}

TEST(RunTestScriptTest, ARunThatGoesOnTooLongHasItsStacksWrittenOut) {
    if (std::system("command -v gdb > /dev/null 2>&1") != 0) GTEST_SKIP() << "needs gdb";
    char dirTemplate[] = "/tmp/run-test-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    // The stand-in goes on until its stacks are out (a minute at most), however long the launcher takes to
    // write them.
    std::ofstream(dir + "/program")
        << "#!/usr/bin/env bash\n"
           "for i in $(seq 600); do grep -q '^#0 ' \"$(dirname \"$0\")/all\" && break; sleep 0.1; done\n"
           "echo done\n";
    const std::string command = "SKYVANE_TEST_STACKS_AFTER=1 bash " + std::string(SKYVANE_TEST_SOURCE_DIR) +
                                "/tests/support/run-test.sh bash " + dir + "/program > " + dir + "/all 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = readAll(dir + "/all");
    std::system(("rm -rf " + dir).c_str());
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("run-test: still running after 1 s; the stacks of its threads:"), std::string::npos) << output;
    EXPECT_NE(output.find("#0 "), std::string::npos) << output;
    EXPECT_NE(output.find("done"), std::string::npos) << "the run goes on to its end: " << output;
}

}  // namespace
