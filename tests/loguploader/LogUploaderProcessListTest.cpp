/*
 * Checks how ProcessList decides that a program is running, first for one process at a time, then
 * over a whole tree. The parameterized test writes a made-up process folder from a table row and
 * expects isProgramRunning() to give that row's verdict. The scan tests change the folder between
 * calls, try a root that does not exist, and finally use a live process, both in /proc and through
 * a link to it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "LogUploaderTestSupport.h"
#include "ProcessList.h"

using LogUploaderTest::ProcessFixture;
using Lyn::ProcessList;

namespace {

// The main program's name as the uploader looks for it.
const QString kMainProgram = QStringLiteral("skyvane");

struct ProcessCase {
    // Also becomes part of the gtest name, so it must be unique and made of letters and digits.
    const char* name;
    bool otherUser;
    const char* exeTarget;  // empty: no readable link
    QByteArray commandLine;
    bool counts;
};

// Lengths are given because a NUL inside a command line would otherwise end the array after its
// first word: "less\0skyvane\0" is 4 + 1 + 7 + 1 = 13 bytes. A new row needs its own count.
const ProcessCase kProcessCases[] = {
    {"ArgumentsAfterTheName", false, "/opt/skyvane/bin/Skyvane", QByteArray("Skyvane\0-debug\0noCheckUpdate\0", 29),
     true},
    {"LetterCaseIgnored", false, "/usr/bin/SKYVANE", QByteArray("SKYVANE\0", 8), true},
    {"ReplacedWhileRunning", false, "/opt/skyvane/bin/Skyvane (deleted)", QByteArray("Skyvane\0", 8), true},
    {"UnreadableExeFirstWordCounts", false, "", QByteArray("/usr/lib/skyvane/Skyvane\0key=1&&b\0", 34), true},
    {"AnotherUsersProcess", true, "/opt/skyvane/bin/Skyvane", QByteArray("Skyvane\0", 8), false},
    {"EditorEndingInSkyvane", false, "/usr/bin/vim.basic", QByteArray("vim\0/home/u/notes/skyvane\0", 26), false},
    {"KernelThreadEmptyCommandLine", false, "", QByteArray(), false},
    {"UnreadableExeOtherFirstWord", false, "", QByteArray("less\0skyvane\0", 13), false},
    {"TheUploaderItself", false, "/opt/skyvane/bin/skyvane_loguploader",
     QByteArray("skyvane_loguploader\0/x/upload_info\0", 35), false},
};

// gtest finds this by argument-dependent lookup and prints the case's name on a failure instead of
// the struct's raw bytes.
void PrintTo(const ProcessCase& c, std::ostream* os) { *os << c.name; }

class LogUploaderProcessListTest : public ::testing::TestWithParam<ProcessCase> {};

}  // namespace

TEST_P(LogUploaderProcessListTest, OneProcess) {
    const ProcessCase& c = GetParam();
    ProcessFixture procfs;
    // The other user only has to differ from ours; no such account needs to exist.
    const uid_t uid = c.otherUser ? ::getuid() + 1000 : ::getuid();
    ASSERT_TRUE(procfs.addProcess(4242, uid, QString::fromUtf8(c.exeTarget), c.commandLine));
    EXPECT_EQ(ProcessList::isProgramRunning(kMainProgram, procfs.root()), c.counts);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LogUploaderProcessListTest, ::testing::ValuesIn(kProcessCases),
                         [](const ::testing::TestParamInfo<ProcessCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LogUploaderProcessScanTest, ATreeOfManyFindsTheOneThatCounts) {
    ProcessFixture procfs;
    ASSERT_TRUE(procfs.addProcess(1, 0, "", QByteArray()));
    ASSERT_TRUE(procfs.addProcess(17, ::getuid(), "/usr/bin/vim.basic", QByteArray("vim\0skyvane\0", 12)));
    ASSERT_TRUE(procfs.addProcess(23, ::getuid() + 1, "/opt/Skyvane", QByteArray("Skyvane\0", 8)));
    // Entries that are not processes, and a process folder without a status.
    ASSERT_TRUE(QDir(procfs.root()).mkdir("self"));
    // 99 looks like a process by its number but holds just a subfolder, so there is no status to
    // tell its owner.
    ASSERT_TRUE(QDir(procfs.root()).mkpath("99/empty"));
    EXPECT_FALSE(ProcessList::isProgramRunning(kMainProgram, procfs.root()));

    // The same tree with one match added, then taken away: the answer has to follow the folder at
    // each call, so a remembered result would fail here.
    ASSERT_TRUE(procfs.addProcess(31, ::getuid(), "/opt/Skyvane", QByteArray("Skyvane\0", 8)));
    EXPECT_TRUE(ProcessList::isProgramRunning(kMainProgram, procfs.root()));
    ASSERT_TRUE(procfs.removeProcess(31));
    EXPECT_FALSE(ProcessList::isProgramRunning(kMainProgram, procfs.root()));
}

TEST(LogUploaderProcessScanTest, MissingRootMeansNothingRuns) {
    EXPECT_FALSE(ProcessList::isProgramRunning(kMainProgram, QStringLiteral("/nonexistent/proc")));
}

TEST(LogUploaderProcessScanTest, RealProcessesAreSeenAndGoneOnceEnded) {
    LogUploaderTest::MainProgramSleeper sleeper;
    ASSERT_TRUE(sleeper.start());
    const QString folder = QStringLiteral("/proc/%1").arg(sleeper.pid());
    EXPECT_EQ(ProcessList::executableName(folder), QStringLiteral("Skyvane"));
    uid_t owner = 0;
    ASSERT_TRUE(ProcessList::ownerOf(folder, &owner));
    EXPECT_EQ(owner, ::getuid());
    // Whatever else runs on this machine, this one is in the real list.
    EXPECT_TRUE(ProcessList::isProgramRunning(kMainProgram));

    // Through a link, as the uploader's tests see it, until it ends.
    ProcessFixture procfs;
    ASSERT_TRUE(procfs.linkProcess(sleeper.pid()));
    EXPECT_TRUE(ProcessList::isProgramRunning(kMainProgram, procfs.root()));
    // stop() waits until the child is reaped. A zombie would keep its /proc folder, and the link
    // would still resolve.
    sleeper.stop();
    EXPECT_FALSE(ProcessList::isProgramRunning(kMainProgram, procfs.root()));
    // Nor does this test program count, whatever its arguments.
    EXPECT_EQ(ProcessList::executableName(QStringLiteral("/proc/self")), QStringLiteral("loguploader_unit_tests"));
}
