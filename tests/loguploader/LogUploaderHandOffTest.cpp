#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Base/SingleApplication.h"
#include "Base/log/Log.h"
#include "LogUploaderProgramFixture.h"
#include "TestWait.h"

using LogUploaderTest::rowsOf;
using Lyn::Log;

namespace {

// The main program's own log hands its files to the real uploader (the copy beside this test program,
// where the log starts it from).
class LogUploaderHandOffTest : public LogUploaderTest::ProgramFixture {
protected:
    static constexpr qint64 kMainProgramPid = 4321;

    void SetUp() override {
        ProgramFixture::SetUp();
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // The uploader the log starts inherits this process's environment.
        qputenv("XDG_RUNTIME_DIR", runtimeDir.toUtf8());
        Log& log = Log::GetInstance();
        log.SetKey("Skyvane");
        log.SetCrashReportDir(QString());
        log.setUploadRecord({});
    }
    void TearDown() override {
        Log::GetInstance().UnInit();
        Log::GetInstance().setUploadRecord({});
        // A started uploader finds no main program any more and ends on its own; it must be gone before
        // the home it works in.
        procfs.removeProcess(kMainProgramPid);
        EXPECT_TRUE(uploadersEnd(dbPath));
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    // True once no uploader holds the single-instance lock (the kernel frees it when the program ends).
    bool uploaderEnded() const {
        const QByteArray path = QFile::encodeName(Lyn::SingleApplication::lockPath(Lyn::UPLOADER_IDENTTIFIER));
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }

private:
    QByteArray m_savedRuntime;
};

}  // namespace

TEST_F(LogUploaderHandOffTest, QueuedLogsReachTheServiceOnceNoMainProgramRuns) {
    // A main program of this user runs (made up, so no other program on this machine takes part).
    ASSERT_TRUE(procfs.addProcess(kMainProgramPid, ::getuid(), "/opt/skyvane/bin/Skyvane", QByteArray("Skyvane\0", 8)));

    Log& log = Log::GetInstance();
    ASSERT_TRUE(log.Init(QStringList{"t"}));
    log.InitAndCheckUploadLog();
    log.SetUserInfo(1001, "13800138000", QStringLiteral("张老师"));
    log.LogMsg(Lyn::LOG_INFO, QStringLiteral("hand-off marker line"));
    const QString runLog = log.logFilePath();
    // Written by the log thread (the copy takes what the file holds).
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return SkyvaneTest::readFile(runLog).contains("hand-off marker line"); }));
    const QString runLogName = QFileInfo(runLog).fileName();
    const QString copyName = runLogName.left(runLogName.size() - 4) + "_u.txt";
    // The copy of the log (ready at once) and the uploader's start.
    log.UploadLogFile();

    ASSERT_TRUE(waitForUpload(copyName)) << uploadedKeys().join(' ').toStdString();
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return !QFile::exists(logDir + "/" + copyName); }));
    EXPECT_TRUE(uploaded(copyName)->content.contains("hand-off marker line"));
    // The running program's own log waits for it to end, through five more passes.
    ASSERT_EQ(log.recordDbPath(), dbPath);
    const int passes = passesOver(runLogName);
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return passesOver(runLogName) >= passes + 5; }));
    ASSERT_EQ(rowsOf(log.recordDbPath()).size(), 1);
    EXPECT_EQ(rowsOf(log.recordDbPath())[0].first, runLog);
    EXPECT_EQ(rowsOf(log.recordDbPath())[0].second, 0);
    EXPECT_FALSE(uploaded(runLogName).has_value());

    // The main program is gone (killed: nothing marked its log ready).
    ASSERT_TRUE(procfs.removeProcess(kMainProgramPid));
    ASSERT_TRUE(waitForUpload(runLogName));
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return uploaderEnded(); }, SkyvaneTest::kWaitMs));
    EXPECT_TRUE(rowsOf(log.recordDbPath()).isEmpty());
    ASSERT_TRUE(QFile::exists(runLog));
    const QByteArray sent = uploaded(runLogName)->content;
    EXPECT_TRUE(sent.contains("hand-off marker line"));
    EXPECT_TRUE(SkyvaneTest::readFile(runLog).startsWith(sent));
    EXPECT_TRUE(uploaded(copyName)->content.startsWith(sent.left(uploaded(copyName)->content.size())));
    EXPECT_EQ(uploaded(runLogName)->uid, "1001");
}
