/*
 * Runs the upload driver inside the test process, over a record database in a temporary home and a
 * made-up process list. Tests fill the database, call the driver's progress, exit-check and pass
 * methods directly, and judge the outcome by the rows and files left, the two exit counters and
 * the captured log lines. Those lines sit in one global list under a lock, emptied as a fixture
 * test starts. One test starts the upload library for real. The last two need no driver: they
 * check which paths may be uploaded and when test settings are honoured.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTimer>
#include <functional>
#include <memory>

#include "Base/ServerConfig.h"
#include "Base/log/Log.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "LogUploaderTestSupport.h"
#include "TempHome.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "Uploader.h"

using LogUploaderTest::pathsOf;
using LogUploaderTest::ProcessFixture;
using LogUploaderTest::record;
using Lyn::Uploader;

namespace {

// Ruv lines of the code under test (the driver logs through Ruv only).
QMutex g_linesLock;
QStringList g_lines;
// The lock lets a line logged from another thread arrive while linesWith reads the list.
void captureLine(int, const char* text) {
    QMutexLocker lock(&g_linesLock);
    g_lines << QString::fromUtf8(text);
}
// Counts the captured lines that hold both fragments, in either order. A line counts once, however
// often a fragment occurs in it.
int linesWith(const QString& a, const QString& b) {
    QMutexLocker lock(&g_linesLock);
    int n = 0;
    for (const QString& line : g_lines) n += line.contains(a) && line.contains(b);
    return n;
}

// Gives a test its folders, its process list and the log capture. The list holds no main program
// at first, so a test that does not call mainProgramRuns(true) runs as if the main program were
// gone.
class LogUploaderDriverTest : public SkyvaneTest::TempHomeTest {
protected:
    void SetUp() override {
        logDir = PPathManager::getInstance()->getLogRootPath();
        crashDir = Lyn::Log::GetInstance().crashReportDir();
        ASSERT_FALSE(logDir.isEmpty());
        ASSERT_FALSE(crashDir.isEmpty());
        dbPath = logDir + "/upload_info";
        {
            // Emptied before the handler goes in, so the exact line counts the tests expect do not
            // include lines of an earlier test.
            QMutexLocker lock(&g_linesLock);
            g_lines.clear();
        }
        Ruv::setLogHandler(captureLine);
    }
    // Without the reset, lines logged after the test would still go into the shared list.
    void TearDown() override { Ruv::setLogHandler(nullptr); }

    // The main program runs (a made-up process of this user) or not.
    void mainProgramRuns(bool runs) {
        if (runs) {
            // The explicit length 8 keeps the closing NUL, which ends an argument in a Linux
            // process's cmdline; from the plain literal QByteArray would stop before it. A failed
            // ASSERT leaves only this helper, and the calling test goes on.
            ASSERT_TRUE(procfs.addProcess(777, ::getuid(), "/opt/skyvane/bin/Skyvane", QByteArray("Skyvane\0", 8)));
        } else {
            procfs.removeProcess(777);
        }
    }
    QString file(const QString& folder, const QString& name, const QByteArray& content) {
        const QString path = folder + "/" + name;
        EXPECT_TRUE(SkyvaneTest::writeFile(path, content));
        return path;
    }
    // Runs the application's event loop until the program is told to end; false when it is not within
    // timeoutMs. (The application's own loop: a quit request also ends loops that start later, until
    // the application's loop has run again.)
    static bool runUntilExit(const std::function<void()>& start, int timeoutMs) {
        // Both timers hang on this object: one that has not fired is dropped when the call
        // returns. Otherwise the timeout could fire in a later loop and write to timedOut after
        // its life ended.
        QObject context;
        bool timedOut = false;
        // Queued rather than called, because an exit request made before exec() starts would not
        // end it.
        QTimer::singleShot(0, &context, start);
        QTimer::singleShot(timeoutMs, &context, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        const int code = QCoreApplication::exec();
        return !timedOut && code == 0;
    }

    // Runs exit checks one after another from the event loop: how many it took to end the program (-1:
    // it did not end).
    static int checksUntilExit(Uploader& uploader) {
        int checks = 0;
        QObject repeater;  // ends the repetition with the call
        std::function<void()> next;
        // The lambda refers to next itself to queue the following check, so next is declared
        // before it is assigned. Going through the event loop, rather than a plain loop, lets the
        // exit request of one check take effect before another is counted.
        next = [&] {
            ++checks;
            uploader.CheckExitCondition();
            QTimer::singleShot(0, &repeater, next);
        };
        return runUntilExit(next, 5000) ? checks : -1;
    }
    // A driver over the database at dbPath that reads this test's process list (the library not started).
    std::unique_ptr<Uploader> driver() {
        // The database is opened directly and Start is not called, so tests feed progress and
        // checks by hand. EXPECT is used because ASSERT cannot stand in a function that returns a
        // value.
        auto uploader = std::make_unique<Uploader>();
        uploader->setProcessRoot(procfs.root());
        EXPECT_TRUE(uploader->recordDb().Init(dbPath));
        return uploader;
    }

    ProcessFixture procfs;
    QString logDir;
    QString crashDir;
    QString dbPath;
};

}  // namespace

TEST_F(LogUploaderDriverTest, OnlyACompleteUploadFinishesTheRecord) {
    mainProgramRuns(true);
    struct Case {
        QString path;
        bool fileGoes;
    };
    // fileGoes tells whether a completed upload also deletes the file. Upper-case endings count
    // too: X.CRASH and the _U.TXT copy go. The plain run log stays on disk although its record
    // goes.
    const Case cases[] = {
        {file(crashDir, "X.CRASH", "dump"), true},
        {file(crashDir, "classroom_20260102080000_4242.crash", "report"), true},
        {file(logDir, "Skyvane_2026_01_02_08_00_00_000_U.TXT", "copy"), true},
        {file(logDir, "Skyvane_2026_01_02_08_00_00_000.txt", "run log"), false},
        // Named like a crash report, but not in one of the log folders: never deleted here.
        {file(home.path(), "elsewhere.crash", "keep"), false},
    };
    QVector<Lyn::LogUploadRecord::UploadRecord> rows;
    for (const Case& c : cases) rows << record(c.path, 16, 1);
    ASSERT_TRUE(LogUploaderTest::addRows(dbPath, rows));

    const std::unique_ptr<Uploader> driven = driver();
    Uploader& uploader = *driven;
    int allowance = uploader.maxCheckExitCount();
    EXPECT_EQ(allowance, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Neither 99 nor -1 completes an upload: row, file and allowance must stay as they were.
        uploader.OnUploadProgress(c.path, 99);
        uploader.OnUploadProgress(c.path, -1);
        EXPECT_TRUE(pathsOf(dbPath).contains(c.path));
        EXPECT_TRUE(QFile::exists(c.path));
        EXPECT_EQ(uploader.maxCheckExitCount(), allowance);

        uploader.OnUploadProgress(c.path, 100);
        EXPECT_FALSE(pathsOf(dbPath).contains(c.path));
        EXPECT_EQ(QFile::exists(c.path), !c.fileGoes);
        // A completion raises the allowance by one: 8 becomes 9 after the first case and 13 after
        // the fifth.
        EXPECT_EQ(uploader.maxCheckExitCount(), ++allowance);
        // The main program runs: its checks count nothing.
        EXPECT_EQ(uploader.currCheckExitCount(), 0);
    }
}

TEST_F(LogUploaderDriverTest, TheLastCompletionEndsTheProgramOnceTheMainProgramIsGone) {
    const QString log = file(logDir, "Skyvane_2026_01_02_08_00_00_000.txt", "run log");
    ASSERT_TRUE(LogUploaderTest::addRows(dbPath, {record(log, 15, 1)}));
    const std::unique_ptr<Uploader> driven = driver();
    Uploader& uploader = *driven;
    // No main program is in the process list here, so the completion that empties the table asks
    // for the exit itself, without waiting for the allowance to run out.
    EXPECT_TRUE(runUntilExit([&] { uploader.OnUploadProgress(log, 100); }, 5000));
    EXPECT_TRUE(pathsOf(dbPath).isEmpty());
    EXPECT_EQ(linesWith("vec_record.count() qApp->exit", ""), 1);
    // Counted after the exit request too.
    EXPECT_EQ(uploader.currCheckExitCount(), 1);
}

TEST_F(LogUploaderDriverTest, TheTenthCheckWithoutTheMainProgramEndsIt) {
    const QString held = file(logDir, "Skyvane_2026_01_02_09_00_00_000.txt", "still being written");
    ASSERT_TRUE(LogUploaderTest::addRows(dbPath, {record(held, 15, 0)}));
    const std::unique_ptr<Uploader> driven = driver();
    Uploader& uploader = *driven;

    // While the main program runs, nothing counts and nothing is marked.
    mainProgramRuns(true);
    // Twenty is well past the allowance of 8, so checks counted by mistake would show.
    for (int i = 0; i < 20; ++i) uploader.CheckExitCondition();
    EXPECT_EQ(uploader.currCheckExitCount(), 0);
    ASSERT_EQ(LogUploaderTest::rowsOf(dbPath).size(), 1);
    EXPECT_EQ(LogUploaderTest::rowsOf(dbPath)[0].second, 0);

    mainProgramRuns(false);
    // Checks one to nine raise the count from 0 to 9. The tenth finds 9 > 8 and asks for the exit
    // without counting itself, so ten checks leave a count of 9. The record still in the table
    // does not hold the program back.
    EXPECT_EQ(checksUntilExit(uploader), 10);
    EXPECT_EQ(uploader.currCheckExitCount(), 9);
    // The first check without the main program marked the held-back record ready.
    ASSERT_EQ(LogUploaderTest::rowsOf(dbPath).size(), 1);
    EXPECT_EQ(LogUploaderTest::rowsOf(dbPath)[0].second, 1);
    EXPECT_EQ(linesWith("m_currCheckExitCount > m_maxCheckExitCount qApp->exit", ""), 1);
    // The space after the number makes it match whole: "=8 " is not found in "=80 ".
    EXPECT_EQ(linesWith("m_currCheckExitCount=9 ", "m_maxCheckExitCount=8 "), 1);
}

TEST_F(LogUploaderDriverTest, AllowanceIsInjectable) {
    const QString held = file(logDir, "Skyvane_2026_01_02_09_00_00_000.txt", "x");
    ASSERT_TRUE(LogUploaderTest::addRows(dbPath, {record(held, 15, 0)}));
    const std::unique_ptr<Uploader> driven = driver();
    Uploader& uploader = *driven;
    uploader.setExitCheckAllowance(1);
    // The first two checks raise the count to 2 and the third finds 2 > 1, so the program ends at
    // the allowance plus two checks.
    EXPECT_EQ(checksUntilExit(uploader), 3);
}

TEST_F(LogUploaderDriverTest, RefusedFilesEmptyOnesFinishOthersStayAndAreOfferedThreeTimes) {
    // The library, started for real, refuses an empty file and one above its size limit (sparse).
    const QString uploadConfig = home.path() + "/upload-config";
    ASSERT_TRUE(QDir().mkpath(uploadConfig));
    ASSERT_TRUE(QFile::copy(SkyvaneTest::sourceDir() + "/uploader/upload.json", uploadConfig + "/upload.json"));
    ASSERT_TRUE(LogUploaderTest::writeProgramConfig(home.appDataPath(), uploadConfig, 0, QString()));

    const QString empty = file(crashDir, "c.crash", QByteArray());
    const QString big = file(logDir, "Skyvane_2026_01_02_07_00_00_000.txt", "head");
    constexpr qint64 kBigBytes = 600LL * 1024 * 1024;
    // Extends the four-byte file to 629,145,600 bytes with a hole, so it takes hardly any disk
    // space while its reported size is above the limit.
    ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), kBigBytes), 0);
    // Not created on disk: a record whose file is gone must leave the table in the first pass.
    const QString missing = logDir + "/Skyvane_gone.txt";
    ASSERT_TRUE(LogUploaderTest::addRows(dbPath, {record(empty, 16, 1), record(big, 15, 1), record(missing, 15, 1)}));

    mainProgramRuns(true);
    Uploader uploader;
    uploader.setProcessRoot(procfs.root());
    uploader.setPassInterval(20);
    ASSERT_TRUE(uploader.Start(dbPath));
    // The first pass ran inside Start.
    EXPECT_EQ(pathsOf(dbPath), QStringList{big});
    EXPECT_FALSE(QFile::exists(empty));
    // The starting 8 plus one: two records left the table, but only one of them raised the
    // allowance.
    EXPECT_EQ(uploader.maxCheckExitCount(), 9);
    // Twenty more passes, run here (the event loop, which would run the pass timer, does not run).
    for (int pass = 0; pass < 20; ++pass) uploader.OnUploadFileTimer();
    // Three refusals in 21 passes: after the third the file is not offered again, yet its record
    // and its content stay.
    EXPECT_EQ(linesWith("upload library refused the file", big), 3);
    EXPECT_EQ(pathsOf(dbPath), QStringList{big});
    EXPECT_EQ(QFileInfo(big).size(), kBigBytes);
}

TEST(LogUploaderFolderRuleTest, OnlyRegularFilesInsideTheLogFolders) {
    SkyvaneTest::TempHome home;
    const QString logDir = PPathManager::getInstance()->getLogRootPath();
    const QString crashDir = Lyn::Log::GetInstance().crashReportDir();
    const QString outside = home.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(SkyvaneTest::writeFile(outside + "/secret.crash", "secret"));
    ASSERT_TRUE(SkyvaneTest::writeFile(logDir + "/Skyvane_1.txt", "l"));
    ASSERT_TRUE(SkyvaneTest::writeFile(logDir + "/older/Skyvane_0.txt", "l"));
    ASSERT_TRUE(SkyvaneTest::writeFile(crashDir + "/classroom_1_2.crash", "c"));
    // Meant for the "/../stray.crash" case: that path begins with the log folder's name but leaves
    // the folder, so comparing prefixes alone would accept it.
    ASSERT_TRUE(SkyvaneTest::writeFile(home.appDataPath() + "/stray.crash", "s"));
    // Both links lie inside the log folder but lead out of it, one as the file itself, the other
    // as a folder along the path. The rule must therefore look at where a path really ends.
    ASSERT_TRUE(QFile::link(outside + "/secret.crash", logDir + "/link.crash"));
    ASSERT_TRUE(QFile::link(outside, logDir + "/linked"));
    ASSERT_TRUE(QDir().mkpath(logDir + "/folder.crash"));
    // A pipe can have a fitting name and place, but opening one to read can block until a writer
    // appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(logDir + "/pipe.crash").constData(), 0600), 0);

    const struct {
        QString path;
        bool accepted;
    } cases[] = {
        {logDir + "/Skyvane_1.txt", true},         {logDir + "/older/Skyvane_0.txt", true},
        {crashDir + "/classroom_1_2.crash", true}, {logDir + "/link.crash", false},
        {logDir + "/linked/secret.crash", false},  {logDir + "/../stray.crash", false},
        {outside + "/secret.crash", false},        {logDir + "/folder.crash", false},
        {logDir + "/pipe.crash", false},           {logDir, false},
        {logDir + "/missing.txt", false},          {QString(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Uploader::isUploadableFile(c.path), c.accepted) << c.path.toStdString();
    }
}

TEST(LogUploaderTestSettingsTest, PassAndProcessListComeOnlyFromTheTestEnvironment) {
    SkyvaneTest::TempHome home;
    // The first and last cases differ in the ENV value alone: rd honours both settings, pd does
    // not. A file without ENV is treated like pd, and a setting that is not honoured reads as
    // empty.
    const struct {
        const char* text;
        bool honoured;
    } cases[] = {
        {"ENV=rd\nLOG_UPLOAD_PASS_MS=200\nLOG_UPLOAD_PROC_ROOT=/tmp/procfs\n", true},
        {"LOG_UPLOAD_PASS_MS=200\nLOG_UPLOAD_PROC_ROOT=/tmp/procfs\n", false},
        {"ENV=pd\nLOG_UPLOAD_PASS_MS=200\nLOG_UPLOAD_PROC_ROOT=/tmp/procfs\n", false},
    };
    for (const auto& c : cases) {
        const QString path = home.path() + "/config";
        // The same path is rewritten for each case, so the config object is built after the write,
        // inside the loop.
        ASSERT_TRUE(SkyvaneTest::writeFile(path, c.text));
        const Lyn::ServerConfig config(path);
        EXPECT_EQ(config.testSetting(Lyn::ServerConfig::kLogUploadPassKey), c.honoured ? "200" : "") << c.text;
        EXPECT_EQ(config.testSetting(Lyn::ServerConfig::kLogUploadProcessRootKey), c.honoured ? "/tmp/procfs" : "")
            << c.text;
    }
}
