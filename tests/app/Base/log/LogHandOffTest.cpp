#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

#include "Base/log/CrashCapture.h"
#include "Base/log/Log.h"
#include "Base/log/LogUploadRecord.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "TempHome.h"
#include "TestPaths.h"
#include "TestWait.h"

using Lyn::Log;
using Lyn::LogUploadRecord;

namespace {

class LogHandOffTest : public SkyvaneTest::TempHomeTest {
protected:
    void SetUp() override {
        Log& log = Log::GetInstance();
        log.SetKey("Skyvane");
        log.SetCrashReportDir(QString());
        log.setUploadRecord({});
    }
    void TearDown() override {
        Log::GetInstance().UnInit();
        Log::GetInstance().setUploadRecord({});
        qunsetenv("SKYVANE_TEST_UPLOADER_OUT");
    }

    QVector<LogUploadRecord::UploadRecord> rows() {
        QVector<LogUploadRecord::UploadRecord> out;
        EXPECT_TRUE(Log::GetInstance().uploadRecord()->GetRecord(out));
        return out;
    }

    QString logDir() { return PPathManager::getInstance()->getLogRootPath(); }
};

}  // namespace

TEST_F(LogHandOffTest, StartMarksLeftoversReadyBeforeTheUploaderStarts) {
    // A killed earlier run left its log at flag 0.
    {
        LogUploadRecord earlier;
        ASSERT_TRUE(earlier.Init(logDir() + "/upload_info"));
        earlier.SetUserInfo({1, "13800138000", "n"});
        ASSERT_TRUE(earlier.AddLogFile(logDir() + "/Skyvane_killed.txt", 15, 0));
        earlier.UnInit();
    }
    const QString out = home.path() + "/uploader.out";
    qputenv("SKYVANE_TEST_UPLOADER_OUT", out.toUtf8());

    Log& log = Log::GetInstance();
    ASSERT_TRUE(log.Init(QStringList{"t"}));
    log.InitAndCheckUploadLog();
    EXPECT_EQ(log.recordDbPath(), logDir() + "/upload_info");
    log.StartUploadProc();

    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return QFile::exists(out); }));
    const QString seen = QString::fromUtf8(SkyvaneTest::readFile(out));
    EXPECT_TRUE(seen.startsWith("argc=1\narg=" + logDir() + "/upload_info\n")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("row=" + logDir() + "/Skyvane_killed.txt|1")) << seen.toStdString();
    // The uploader outlives the program: it holds none of the program's streams (a terminal, or the
    // pipes of a parent waiting for them to close).
    EXPECT_TRUE(seen.contains("fd0=/dev/null\nfd1=/dev/null\nfd2=/dev/null\n")) << seen.toStdString();
}

TEST_F(LogHandOffTest, LoginsQueueTheRunLogAndExitMarksItReady) {
    Log& log = Log::GetInstance();
    ASSERT_TRUE(log.Init(QStringList{"t"}));
    log.InitAndCheckUploadLog();
    log.SetOrderId("before-login");
    EXPECT_TRUE(rows().isEmpty());

    log.SetUserInfo(7, "13800138000", QStringLiteral("李老师"));
    log.SetUserInfo(7, "13800138000", QStringLiteral("李老师"));
    log.SetOrderId("course-42");
    auto r = rows();
    ASSERT_EQ(r.size(), 2);
    for (const auto& row : r) {
        EXPECT_EQ(row.filePath, log.logFilePath());
        EXPECT_EQ(row.flag, 0);
        EXPECT_EQ(row.logType, "15");
        EXPECT_EQ(row.v1, "course-42");
        EXPECT_EQ(row.userPhoneNum, "13800138000");
    }
    const QSharedPointer<LogUploadRecord> store = log.uploadRecord();
    const QString path = log.logFilePath();
    log.UnInit();
    ASSERT_TRUE(store->Init(logDir() + "/upload_info"));
    QVector<LogUploadRecord::UploadRecord> after;
    ASSERT_TRUE(store->GetRecord(after));
    ASSERT_EQ(after.size(), 2);
    for (const auto& row : after) EXPECT_EQ(row.flag, 1);
    store->UnInit();
}

TEST_F(LogHandOffTest, CopyOfTheRunLogIsQueuedReady) {
    Log& log = Log::GetInstance();
    ASSERT_TRUE(log.Init(QStringList{"t"}));
    log.InitAndCheckUploadLog();
    log.SetUserInfo(7, "a", "b");
    log.UploadLogFile();
    const QString copy = log.logFilePath().chopped(4) + "_u.txt";
    EXPECT_TRUE(QFile::exists(copy));
    bool found = false;
    for (const auto& row : rows()) found |= (row.filePath == copy && row.flag == 1);
    EXPECT_TRUE(found);
}

TEST_F(LogHandOffTest, CopyOfTheRunLogHoldsTheLinesStillQueued) {
    Log& log = Log::GetInstance();
    ASSERT_TRUE(log.Init(QStringList{"t"}));
    log.InitAndCheckUploadLog();
    // Lines logged just before the hand-off may still wait for the log thread; the copy has them all.
    for (int i = 0; i < 200; ++i) log.LogMsg(Lyn::LOG_INFO, QStringLiteral("line before the copy %1").arg(i));
    log.UploadLogFile();
    const QString copy = QString::fromUtf8(SkyvaneTest::readFile(log.logFilePath().chopped(4) + "_u.txt"));
    int last = -1;
    for (int i = 0; i < 200; ++i) {
        const int at = copy.indexOf(QStringLiteral("line before the copy %1\r\n").arg(i));
        EXPECT_GT(at, last) << i;
        last = at;
    }
}

TEST_F(LogHandOffTest, CrashReportsAreQueuedAtLoginUnderTheUser) {
    Log& log = Log::GetInstance();
    const QString crashDir = home.path() + "/crash";
    log.SetCrashReportDir(crashDir);
    ASSERT_TRUE(SkyvaneTest::writeFile(crashDir + "/classroom_1.crash", "r"));
    ASSERT_TRUE(SkyvaneTest::writeFile(crashDir + "/other_1.crash", "r"));
    ASSERT_TRUE(QFile::link(home.path() + "/secret", crashDir + "/classroom_link.crash"));
    ASSERT_TRUE(log.Init(QStringList{"t"}));
    log.InitAndCheckUploadLog();
    // Nothing at start: no report is filed under the placeholder account.
    EXPECT_TRUE(rows().isEmpty());

    log.SetUserInfo(7, "13800138000", QStringLiteral("李老师"));
    QVector<LogUploadRecord::UploadRecord> reports;
    for (const auto& row : rows()) {
        if (row.logType == "16") reports << row;
    }
    // Only the report of the pattern, not the other name nor the link.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].filePath, crashDir + "/classroom_1.crash");
    EXPECT_EQ(reports[0].flag, 1);
    EXPECT_EQ(reports[0].userPhoneNum, "13800138000");
    EXPECT_EQ(reports[0].uid, "7");
    EXPECT_EQ(reports[0].userName, QStringLiteral("李老师"));
}

namespace {

struct ChildCrash {
    QString crashDir;
    QString report;      // the report's text
    QString reportName;  // its file name
    QStringList logLines;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    QString previousHandler;  // what the chained handler wrote, if any
};

// Runs the crashing child in a home of its own and gathers what it left.
ChildCrash crashChild(const SkyvaneTest::TempHome& childHome, const QString& how, int lines, bool chain) {
    ChildCrash result;
    QProcess child;
    QProcessEnvironment env = childHome.environment();
    // The child's own crash handler must run first; the sanitizer's report would replace the signal's
    // ending by its own exit code.
    env.insert("ASAN_OPTIONS", "handle_segv=0:handle_abort=0:detect_leaks=0");
    const QString previousOut = childHome.path() + "/previous.out";
    env.insert("SKYVANE_TEST_PREVIOUS_HANDLER_OUT", previousOut);
    child.setProcessEnvironment(env);
    QStringList args{how, QString::number(lines)};
    if (chain) args << "chain";
    child.start(SkyvaneTest::binaryDir() + "/tests/app/app_crashing_child", args);
    EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(child));
    result.exitStatus = child.exitStatus();
    result.crashDir = childHome.appDataPath() + "/CrashReports";
    const QStringList reports = QDir(result.crashDir).entryList({"classroom*.crash"}, QDir::Files);
    EXPECT_EQ(reports.size(), 1) << how.toStdString();
    if (!reports.isEmpty()) {
        result.reportName = reports[0];
        result.report = QString::fromUtf8(SkyvaneTest::readFile(result.crashDir + "/" + reports[0]));
    }
    const QString logDir = childHome.appDataPath() + "/log";
    const QStringList logs = QDir(logDir).entryList({"Skyvane_*.txt"}, QDir::Files);
    EXPECT_EQ(logs.size(), 1);
    if (!logs.isEmpty()) {
        result.logLines = QString::fromUtf8(SkyvaneTest::readFile(logDir + "/" + logs[0])).split("\r\n");
        result.logLines.removeAll(QString());
    }
    result.previousHandler = QString::fromUtf8(SkyvaneTest::readFile(previousOut));
    return result;
}

}  // namespace

// A crash keeps every line logged before it and ends the log with the crash line; the report is queued
// by the next login.
TEST_F(LogHandOffTest, CrashOfAChildKeepsTheLogTailAndItsReportIsQueuedAtLogin) {
    constexpr int kLines = 3000;
    for (const char* how : {"segv", "abort"}) {
        SkyvaneTest::TempHome childHome;
        const ChildCrash crash = crashChild(childHome, how, kLines, false);
        EXPECT_EQ(crash.exitStatus, QProcess::CrashExit) << how;
        EXPECT_TRUE(crash.report.startsWith("signal=")) << crash.report.toStdString();
        EXPECT_TRUE(crash.report.contains("\nlog=" + childHome.appDataPath() + "/log/Skyvane_"))
            << crash.report.toStdString();
        EXPECT_TRUE(crash.report.contains("backtrace:")) << crash.report.toStdString();

        int lastWords = 0;
        for (const QString& line : crash.logLines) lastWords += line.contains("[C:last words:i=") ? 1 : 0;
        EXPECT_EQ(lastWords, kLines) << how;
        ASSERT_FALSE(crash.logLines.isEmpty());
        EXPECT_TRUE(crash.logLines.last().contains(QStringLiteral("[ERROR]:!!!Crash happens, file: \"%1/%2\", signal=")
                                                        .arg(crash.crashDir, crash.reportName)))
            << crash.logLines.last().toStdString();
        // The crash line carries the log's own time stamp form.
        EXPECT_TRUE(QDateTime::fromString(crash.logLines.last().left(23), "yyyy-MM-dd hh:mm:ss.zzz").isValid())
            << crash.logLines.last().toStdString();
        EXPECT_TRUE(crash.logLines.at(crash.logLines.size() - 2).contains(QStringLiteral("[C:last words:i=%1]").arg(kLines - 1)))
            << how;

        Log& log = Log::GetInstance();
        log.SetCrashReportDir(crash.crashDir);
        ASSERT_TRUE(log.Init(QStringList{"t"}));
        log.InitAndCheckUploadLog();
        EXPECT_TRUE(rows().isEmpty()) << how;
        log.SetUserInfo(9, "13900000000", "n");
        bool queued = false;
        for (const auto& row : rows()) {
            queued |= row.filePath == crash.crashDir + "/" + crash.reportName && row.logType == "16" && row.flag == 1 &&
                      row.userPhoneNum == "13900000000";
        }
        EXPECT_TRUE(queued) << how;
        log.UnInit();
        log.SetCrashReportDir(QString());
    }
}

// The handler that was there before the log's (a sanitizer's, a debugger's) still gets the signal, and
// the process still ends of it.
TEST_F(LogHandOffTest, CrashHandlerChainsToTheHandlerBeforeIt) {
    for (const char* how : {"segv", "abort"}) {
        SkyvaneTest::TempHome childHome;
        const ChildCrash crash = crashChild(childHome, how, 10, true);
        EXPECT_EQ(crash.exitStatus, QProcess::CrashExit) << how;
        EXPECT_EQ(crash.previousHandler,
                  QStringLiteral("previous handler: %1\n").arg(QString::fromLatin1(how) == "segv" ? SIGSEGV : SIGABRT, 2, 10,
                                                                 QLatin1Char('0')))
            << how;
        EXPECT_TRUE(crash.report.startsWith("signal=")) << how;
        ASSERT_FALSE(crash.logLines.isEmpty());
        EXPECT_TRUE(crash.logLines.last().contains("!!!Crash happens")) << how;
    }
}

// A full log moves aside and its complete part is queued ready; before the first login it waits for it.
TEST_F(LogHandOffTest, RotatedPartsOfTheRunLogAreQueuedReady) {
    Log& log = Log::GetInstance();
    ASSERT_TRUE(log.Init(QStringList{"t"}));
    log.InitAndCheckUploadLog();
    const Ruv::RuvLogSettings saved = Ruv::g_log_settings;
    Ruv::setLogHandler([](int, const char* text) { Log::GetInstance().LogMsg(Lyn::LOG_INFO, QString::fromUtf8(text)); });
    const QFileInfo current(log.logFilePath());
    const auto rotatedParts = [&] {
        QStringList paths;
        for (const QString& name :
             QDir(current.absolutePath()).entryList({current.completeBaseName() + "_*.txt"}, QDir::Files)) {
            paths << current.absolutePath() + "/" + name;
        }
        paths.sort();
        return paths;
    };
    const auto readyParts = [&] {
        QStringList paths;
        for (const auto& row : rows()) {
            if (row.logType == "15" && row.flag == 1 && row.filePath != current.absoluteFilePath()) paths << row.filePath;
        }
        paths.sort();
        return paths;
    };
    // A small file fills up while lines are written; then the limit is lifted again, so that the store's
    // own log lines (it logs every insert and read) cannot keep filling it while the test looks.
    const auto fillUp = [&](const char* what) {
        const int before = rotatedParts().size();
        log.SetMaxFileSize(3000);
        for (int i = 0; i < 60; ++i) RUV_LOG_INFO(QStringLiteral("%1:i=%2").arg(QString::fromLatin1(what)).arg(i));
        EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return rotatedParts().size() > before; })) << what;
        log.SetMaxFileSize(Log::kMaxLogFileBytes);
        // The log thread writes in order: once a line logged now is in the file, what was queued before
        // it is written and its parts moved aside.
        const QString mark = QStringLiteral("%1:written").arg(QString::fromLatin1(what));
        RUV_LOG_INFO(mark);
        EXPECT_TRUE(SkyvaneTest::waitUntil(
            [&] { return QString::fromUtf8(SkyvaneTest::readFile(current.absoluteFilePath())).contains(mark); }))
            << what;
    };

    fillUp("before login");
    QCoreApplication::processEvents();
    EXPECT_TRUE(readyParts().isEmpty()) << "no user yet";
    log.SetUserInfo(7, "13800138000", "n");
    EXPECT_EQ(readyParts(), rotatedParts());

    fillUp("after login");
    const int partsNow = rotatedParts().size();
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
        QCoreApplication::processEvents();
        return readyParts().size() == partsNow;
    }));
    EXPECT_EQ(readyParts(), rotatedParts());
    Ruv::g_log_settings = saved;
}

TEST_F(LogHandOffTest, CrashEntryPointsWriteTheCrashLineAtOnce) {
    Log& log = Log::GetInstance();
    ASSERT_TRUE(log.Init(QStringList{"t"}));
    EXPECT_FALSE(Lyn::MinidumpCallback("/d", "id", &log, false));
    Lyn::CrashHandlerCb("boom", "/tmp/x.dmp");
    // Sync mode: the line is in the file now, not after the next batch.
    const QString text = QString::fromUtf8(SkyvaneTest::readFile(log.logFilePath()));
    EXPECT_TRUE(text.contains("!!!Crash happens, file: \"/tmp/x.dmp\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("OnCrashHappened QThread::currentThreadId()"));

    std::unique_ptr<QThread> other(QThread::create([&log] { EXPECT_FALSE(Lyn::MinidumpCallback("/d", "id", &log, true)); }));
    other->start();
    other->wait();
    EXPECT_TRUE(QString::fromUtf8(SkyvaneTest::readFile(log.logFilePath())).contains("/d/id.dmp"));
    log.SetSync(false);
}
