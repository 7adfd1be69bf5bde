// How the driver harness reads a driver's end (its exit code, except when LeakSanitizer's own tracer
// crashed at exit without any sanitizer having reported anything) and where the driver's standard error
// goes (its log file; a sanitizer report to ours as well).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DriverProcess.h"

namespace {

// One row of the table: the script writes stderrText to its standard error and exits with
// exitCode, and finish() has to return expected. The two codes differ only in the tracerCrashed
// row, 1 against 0.
struct EndCase {
    const char* name;
    const char* stderrText;
    int exitCode;
    int expected;
};
// Its name, as gtest prints the parameter (and CTest names the case).
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class DriverProcessEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(DriverProcessEndTest, ReportsTheDriversEnd) {
    const EndCase& c = GetParam();
    char dir[] = "/tmp/driver-end-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/driver.sh";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The read keeps the script alive until finish() closes its stdin; then it writes the text and
    // exits. The doubled percent sign leaves a plain %s for the shell's printf, so percent signs
    // and backslashes in the text come out unchanged. The text stands in single quotes, so it may
    // span lines but must not contain a single quote.
    std::fprintf(f, "#!/bin/sh\nread line\nprintf '%%s' '%s' >&2\nexit %d\n", c.stderrText, c.exitCode);
    std::fclose(f);
    chmod(script.c_str(), 0700);

    room_test::DriverProcess driver(script);
    ASSERT_TRUE(driver.ok());
    EXPECT_EQ(driver.finish(), c.expected);
    unlink(script.c_str());
    rmdir(dir);
}

TEST(DriverProcessErrorTest, ChatterStaysInTheLogFileAndASanitizerReportReachesOurs) {
    char dir[] = "/tmp/driver-err-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/driver.sh";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The chatter comes before the report, which shows that passing on begins at the report and
    // not at the first output. The stack line carries no sanitizer marker of its own, yet has to
    // follow the report through.
    std::fprintf(f, "#!/bin/sh\nread line\necho 'invalid line: blank' >&2\n"
                    "echo '==7==ERROR: AddressSanitizer: heap-use-after-free' >&2\necho '    #0 0x1 in f' >&2\nexit 1\n");
    std::fclose(f);
    chmod(script.c_str(), 0700);

    ::testing::internal::CaptureStderr();
    std::string log;
    {
        room_test::DriverProcess driver(script);
        ASSERT_TRUE(driver.ok());
        EXPECT_EQ(driver.finish(), 1);
        // errorLogPath() returns a reference to a member, so the path is copied before the block
        // destroys the driver.
        log = driver.errorLogPath();
    }
    const std::string ours = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ours.find("invalid line"), std::string::npos) << ours;
    EXPECT_NE(ours.find("AddressSanitizer: heap-use-after-free\n    #0 0x1 in f"), std::string::npos) << ours;
    EXPECT_NE(ours.find(log), std::string::npos) << "says where the rest is: " << ours;
    std::stringstream kept;
    kept << std::ifstream(log).rdbuf();
    EXPECT_EQ(kept.str(), "invalid line: blank\n==7==ERROR: AddressSanitizer: heap-use-after-free\n    #0 0x1 in f\n");
    unlink(log.c_str());
    unlink(script.c_str());
    rmdir(dir);
}

const char kTracer[] = "Tracer caught signal 11: addr=0x1 pc=0x2 sp=0x3\n==1==LeakSanitizer has encountered a fatal error.\n";

// leakedThenTracer ends with the same kind of tracer messages as tracerCrashed, but the report
// before them keeps its exit code at 1. otherFailure shows that code 1 without tracer messages
// stays a failure.
INSTANTIATE_TEST_SUITE_P(
    Ends, DriverProcessEndTest,
    ::testing::Values(EndCase{"clean", "", 0, 0}, EndCase{"failed", "", 3, 3},
                      EndCase{"tracerCrashed", kTracer, 1, 0},
                      EndCase{"leaked", "==1==ERROR: LeakSanitizer: detected memory leaks\n", 1, 1},
                      EndCase{"leakedThenTracer",
                              "==1==ERROR: AddressSanitizer: heap-use-after-free\nTracer caught signal 11\n"
                              "==1==LeakSanitizer has encountered a fatal error.\n",
                              1, 1},
                      EndCase{"otherFailure", "something went wrong\n", 1, 1}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
