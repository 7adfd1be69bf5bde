#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "Base/log/CrashCapture.h"
#include "Base/log/Log.h"
#include "Base/log/LogUploadRecord.h"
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

    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return QFile::exists(out); }, 20000));
    const QString seen = QString::fromUtf8(SkyvaneTest::readFile(out));
    EXPECT_TRUE(seen.startsWith("argc=1\narg=" + logDir() + "/upload_info\n")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("row=" + logDir() + "/Skyvane_killed.txt|1")) << seen.toStdString();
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

TEST_F(LogHandOffTest, CrashReportsOutsideThePatternOrFolderAreNotQueued) {
    Log& log = Log::GetInstance();
    const QString crashDir = home.path() + "/crash";
    log.SetCrashReportDir(crashDir);
    ASSERT_TRUE(SkyvaneTest::writeFile(crashDir + "/classroom_1.crash", "r"));
    ASSERT_TRUE(SkyvaneTest::writeFile(crashDir + "/other_1.crash", "r"));
    ASSERT_TRUE(QFile::link(home.path() + "/secret", crashDir + "/classroom_link.crash"));
    ASSERT_TRUE(log.Init(QStringList{"t"}));
    log.InitAndCheckUploadLog();
    const auto r = rows();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].filePath, crashDir + "/classroom_1.crash");
    EXPECT_EQ(r[0].logType, "16");
    EXPECT_EQ(r[0].flag, 1);
    EXPECT_EQ(r[0].userPhoneNum, "88888888");
}

TEST_F(LogHandOffTest, CrashOfAChildLeavesAReportThatTheNextStartQueues) {
    for (const char* how : {"segv", "abort"}) {
        SkyvaneTest::TempHome childHome;
        QProcess child;
        QProcessEnvironment env = childHome.environment();
        // The child's own crash handler must run, not the sanitizer's report.
        env.insert("ASAN_OPTIONS", "handle_segv=0:handle_abort=0:detect_leaks=0");
        child.setProcessEnvironment(env);
        child.start(SkyvaneTest::binaryDir() + "/tests/app/app_crashing_child", {QString::fromLatin1(how)});
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << how;

        const QString crashDir = childHome.appDataPath() + "/CrashReports";
        const QStringList reports = QDir(crashDir).entryList({"classroom*.crash"}, QDir::Files);
        ASSERT_EQ(reports.size(), 1) << how;
        const QString report = QString::fromUtf8(SkyvaneTest::readFile(crashDir + "/" + reports[0]));
        EXPECT_TRUE(report.startsWith("signal=")) << report.toStdString();
        EXPECT_TRUE(report.contains("\nlog=" + childHome.appDataPath() + "/log/Skyvane_")) << report.toStdString();
        EXPECT_TRUE(report.contains("backtrace:")) << report.toStdString();

        Log& log = Log::GetInstance();
        ASSERT_TRUE(log.Init(QStringList{"t"}));
        log.InitAndCheckUploadLog();
        const auto r = rows();
        ASSERT_EQ(r.size(), 1) << how;
        EXPECT_EQ(r[0].filePath, crashDir + "/" + reports[0]);
        EXPECT_EQ(r[0].logType, "16");
        EXPECT_EQ(r[0].flag, 1);
        log.UnInit();
    }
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
