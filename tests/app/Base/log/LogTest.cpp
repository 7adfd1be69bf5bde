/*
 * Exercises the singleton log from start to stop: line format, threading, file cleanup, rotation
 * and the upload row of the run's file. Lines enter through the RUV macros, Qt's message functions
 * or the log itself, and are queued until UnInit writes them out, so tests stop the log before
 * they read its file. The fixture resets the log's settings for each test, because the singleton
 * and the global RUV settings outlive a single test.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Base/log/Log.h"
#include "Base/log/LogUploadRecord.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "GlobalInit.h"
#include "TempHome.h"
#include "TestWait.h"

using Lyn::Log;

namespace {

// The empty last alternative also admits a line without level text, the form an unknown level
// produces.
const QRegularExpression kLinePattern(
    QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\[DEBUG\]|\[INFO\]|\[WARNING\]|\[ERROR\]|):.*$)"));

class LogTest : public SkyvaneTest::TempHomeTest {
protected:
    // The RUV settings are saved before the next two calls change them, so TearDown can put back
    // what was there.
    void SetUp() override {
        m_saved = Ruv::g_log_settings;
        Ruv::setLogTypes(Ruv::PLOG_TYPE(29));
        Ruv::setLogHandler(GlobalLogHandler);
        Log::GetInstance().SetKey("Skyvane");
        Log::GetInstance().SetSync(false);
        Log::GetInstance().SetMaxFileSize(Log::kMaxLogFileBytes);
        Log::GetInstance().setUploadRecord({});
    }
    // The log is stopped while the test's settings still apply, and only then are the old ones
    // restored.
    void TearDown() override {
        Log::GetInstance().UnInit();
        Ruv::g_log_settings = m_saved;
    }

    // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
    // function returning QString.
    QString start() {
        EXPECT_TRUE(Log::GetInstance().Init(QStringList{"Skyvane"}));
        return Log::GetInstance().logFilePath();
    }
    // Stops the log (writing everything queued) and returns the file's lines without their CR LF.
    QStringList stopAndRead(const QString& path) {
        Log::GetInstance().UnInit();
        const QString text = QString::fromUtf8(SkyvaneTest::readFile(path));
        EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n"));
        QStringList lines = text.split("\r\n");
        // Each line ends in CR LF, so the split leaves an empty last piece: "a\r\nb\r\n" gives
        // "a", "b" and "". An empty file gives one empty piece and so an empty list.
        lines.removeLast();
        return lines;
    }

    Ruv::RuvLogSettings m_saved;
};

}  // namespace

TEST_F(LogTest, RunFileIsNamedByKeyAndStartTime) {
    const QString path = start();
    const QString logDir = PPathManager::getInstance()->getLogRootPath();
    EXPECT_TRUE(path.startsWith(logDir + "/Skyvane_")) << path.toStdString();
    EXPECT_TRUE(QRegularExpression(R"(Skyvane_\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d_\d{3}\.txt$)").match(path).hasMatch());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(LogTest, RuvAndQtLinesArriveInFileFormat) {
    const QString path = start();
    // The trailing space in "1 " checks that the message reaches the file untrimmed.
    RUV_LOG_INFO(QStringLiteral("hello:a=%1").arg("1 "));
    RUV_LOG_FATAL(QStringLiteral("fatal"));
    RUV_LOG_DEBUG(QStringLiteral("debug never"));
    qWarning() << "warning never";
    qInfo() << "info message";
    qDebug() << "debug message never";
    const QStringList lines = stopAndRead(path);

    // The log writes two lines of its own at start, so the test's messages begin at index 2; the
    // size check guards the indexing below.
    ASSERT_GE(lines.size(), 5);
    for (const QString& line : lines) EXPECT_TRUE(kLinePattern.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines[0].contains("[ERROR]:File:(Log.cpp) Line:(") && lines[0].contains(" version:1.3.0.11"));
    EXPECT_TRUE(lines[1].contains("[ERROR]:File:(Log.cpp)") && lines[1].contains("CreateConnections"));
    EXPECT_TRUE(QRegularExpression(R"(\[INFO\]:\[F:.*LogTest\.cpp\]  \[LN:\d+\]  \[FUN:TestBody\]  \[TID:\d+\]  )"
                                   R"(\[C:hello:a=1 \]$)")
                    .match(lines[2])
                    .hasMatch())
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].contains("[ERROR]:[F:") && lines[3].endsWith("[C:fatal]"));
    EXPECT_TRUE(QRegularExpression(R"(\[INFO\]:File:\(LogTest\.cpp\) Line:\(\d+\)  info message$)")
                    .match(lines[4])
                    .hasMatch())
        << lines[4].toStdString();
    const QString all = lines.join("\n");
    // Every message that must be filtered out contains "never", so one search covers all three.
    EXPECT_FALSE(all.contains("never"));
}

TEST_F(LogTest, FormattedLineOfUnknownLevelHasNoLevelText) {
    // Formatting needs no started log, so this test never calls start().
    const QString line = Log::GetFormattedMsg(static_cast<Lyn::LogLevel>(7), "m");
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}:m\r\n$)").match(line).hasMatch());
}

TEST_F(LogTest, LinesFromManyThreadsKeepPerThreadOrder) {
    const QString path = start();
    constexpr int kThreads = 8;
    constexpr int kLines = 500;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([t] {
            for (int i = 0; i < kLines; ++i) RUV_LOG_INFO(QStringLiteral("seq:t=%1,i=%2").arg(t).arg(i));
        }));
    }
    for (auto& th : threads) th->start();
    for (auto& th : threads) th->wait();
    const QStringList lines = stopAndRead(path);

    // next[t] holds the number expected from thread t; lines of different threads may interleave
    // freely.
    std::vector<int> next(kThreads, 0);
    const QRegularExpression seq(QStringLiteral(R"(\[C:seq:t=(\d+),i=(\d+)\]$)"));
    int count = 0;
    for (const QString& line : lines) {
        EXPECT_TRUE(kLinePattern.match(line).hasMatch()) << line.toStdString();
        const auto m = seq.match(line);
        if (!m.hasMatch()) continue;
        const int t = m.captured(1).toInt();
        EXPECT_EQ(m.captured(2).toInt(), next[t]) << "thread " << t;
        // Resuming from the number just seen keeps one gap to one failure: if 5 is missing, 6
        // fails against 5 and then 7 is expected.
        next[t] = m.captured(2).toInt() + 1;
        ++count;
    }
    // The order check cannot notice lines lost at a thread's end; the total does.
    EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LogTest, StoppingWhileOtherThreadsLogIsSafe) {
    start();
    constexpr int kThreads = 4;
    std::atomic<bool> stop{false};
    std::atomic<int> calls[kThreads] = {};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&stop, &calls, t] {
            while (!stop.load()) {
                RUV_LOG_INFO(QStringLiteral("busy"));
                ++calls[t];
            }
        }));
        threads.back()->start();
    }
    // Every thread logs before the stop and goes on logging after it.
    const auto eachPast = [&](const int* marks) {
        return SkyvaneTest::waitUntil([&] {
            for (int t = 0; t < kThreads; ++t) {
                if (calls[t].load() <= marks[t]) return false;
            }
            return true;
        });
    };
    int marks[kThreads] = {};
    // EXPECT lets the test go on to stop and join the threads; an early return would destroy the
    // counters and flag they still use.
    EXPECT_TRUE(eachPast(marks));
    Log::GetInstance().UnInit();
    // The marks are taken again after UnInit, so the second wait succeeds only if every thread
    // completes calls after the stop.
    for (int t = 0; t < kThreads; ++t) marks[t] = calls[t].load();
    EXPECT_TRUE(eachPast(marks));
    // The flag has to be set before the joins, since the threads loop until they see it.
    stop = true;
    for (auto& th : threads) th->wait();
    SUCCEED();
}

TEST_F(LogTest, DebugArgumentWritesNoFileAndKeepsOldFiles) {
    const QString logDir = PPathManager::getInstance()->getLogRootPath();
    const QString old = logDir + "/Skyvane_old.txt";
    ASSERT_TRUE(SkyvaneTest::writeFile(old, "x"));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // At 30 days this .txt file is old enough for a normal start to delete, so its survival shows
    // that debug mode skips the cleanup.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
    f.close();

    ASSERT_TRUE(Log::GetInstance().Init(QStringList{"Skyvane", "-debug"}));
    EXPECT_TRUE(Log::GetInstance().isDebugMode());
    RUV_LOG_INFO(QStringLiteral("to the console"));
    Log::GetInstance().UnInit();
    // Comparing the whole directory listing proves both that the old file stayed and that no run
    // file was created.
    EXPECT_EQ(QDir(logDir).entryList(QDir::Files), QStringList{"Skyvane_old.txt"});
}

TEST_F(LogTest, StartDeletesOnlyOldLogAndDumpFiles) {
    const QString logDir = PPathManager::getInstance()->getLogRootPath();
    struct Aged {
        const char* name;
        int days;
        bool stays;
    };
    // The limit lies between 7 and 8 days. By the time the log starts, c.txt is slightly more than
    // 7 days old and must still stay. The 90-day entries show that only the .txt and .dmp suffixes
    // are considered.
    const Aged files[] = {{"a.txt", 8, false}, {"b.dmp", 30, false}, {"c.txt", 7, true},
                          {"upload_info", 90, true}, {"d.log", 90, true}, {"e.txt", 0, true}};
    for (const Aged& a : files) {
        const QString p = logDir + "/" + a.name;
        ASSERT_TRUE(SkyvaneTest::writeFile(p, "x"));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-a.days), QFileDevice::FileModificationTime));
    }
    start();
    for (const Aged& a : files) EXPECT_EQ(QFile::exists(logDir + "/" + a.name), a.stays) << a.name;
}

TEST_F(LogTest, PrintfLinesKeepUtf8AndAreCutAtTheBuffer) {
    const QString path = start();
    Log::GetInstance().LogMsgWithParam(Lyn::LOG_INFO, "课程=%s,n=%d", "语文", 3);
    const std::string longText(10000, 'x');
    Log::GetInstance().LogMsgWithParam(Lyn::LOG_INFO, "%s", longText.c_str());
    const QStringList lines = stopAndRead(path);
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("[INFO]:课程=语文,n=3")));
    // The expected length is 23 characters of time stamp, 6 for "[INFO]", 1 for the colon, and the
    // buffer size less one byte for the terminating zero. The 10000 characters must exceed the
    // buffer for the cut to happen.
    EXPECT_EQ(lines[3].size(), 23 + 6 + 1 + Log::kFormatBufferBytes - 1);
}

TEST_F(LogTest, FullFileIsRotatedNotLost) {
    Log::GetInstance().SetMaxFileSize(4000);
    const QString path = start();
    for (int i = 0; i < 100; ++i) RUV_LOG_INFO(QStringLiteral("line:i=%1").arg(i));
    const QStringList current = stopAndRead(path);
    const QString logDir = QFileInfo(path).absolutePath();
    // Rotated parts carry the run file's base name plus an underscore and a suffix, so this
    // pattern does not match the current file.
    const QStringList rotated = QDir(logDir).entryList({QFileInfo(path).completeBaseName() + "_*.txt"}, QDir::Files);
    ASSERT_FALSE(rotated.isEmpty());
    QString all;
    for (const QString& name : rotated) all += QString::fromUtf8(SkyvaneTest::readFile(logDir + "/" + name));
    all += current.join("\r\n");
    // The closing bracket keeps i=1 from being found inside i=10. The parts are joined in no
    // guaranteed time order, which is enough for a containment check.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(all.contains(QStringLiteral("[C:line:i=%1]").arg(i))) << i;
    EXPECT_TRUE(current.first().contains("log file reached"));
}

TEST_F(LogTest, StopMarksTheRunLogReady) {
    const QString path = start();
    auto record = QSharedPointer<Lyn::LogUploadRecord>::create();
    ASSERT_TRUE(record->Init(home.path() + "/upload_info"));
    record->SetUserInfo({1, "13800138000", "n"});
    // The row starts at flag 0 under the run file's path; stopping the log must turn it to 1.
    ASSERT_TRUE(record->AddLogFile(path, 15, 0));
    Log::GetInstance().setUploadRecord(record);
    Log::GetInstance().UnInit();
    EXPECT_FALSE(record->isOpened());
    // UnInit also closed the store, so it is opened again to read the row back.
    ASSERT_TRUE(record->Init(home.path() + "/upload_info"));
    QVector<Lyn::LogUploadRecord::UploadRecord> rows;
    ASSERT_TRUE(record->GetRecord(rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].flag, 1);
    record->UnInit();
    // The log lets go of the record here, before TearDown calls UnInit once more.
    Log::GetInstance().setUploadRecord({});
}
