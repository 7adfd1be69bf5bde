/*
 * Runs the uploader program end to end and checks what it sends, what it leaves on disk and when
 * it exits. A test writes files and database rows first, sets up the main program's presence in
 * procfs next, and starts the uploader last, since the uploader's behaviour depends on both from
 * its first pass. A linked MainProgramSleeper keeps the uploader alive; without one it ends by
 * itself, either when no records are left or when its exit counter runs out. Results are read from
 * the service, the database and the uploader's log.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>
#include <string>

#include "LogUploaderProgramFixture.h"
#include "TestWait.h"
#include "Uploader.h"

using LogUploaderTest::MainProgramSleeper;
using LogUploaderTest::pathsOf;
using LogUploaderTest::record;
using LogUploaderTest::rowsOf;

namespace {

class LogUploaderProgramTest : public LogUploaderTest::ProgramFixture {};

// The value of a header line of the request that completed a file ("" when absent).
QByteArray headerValue(const SkyvaneServers::HeaderList& headers, const std::string& name) {
    // Header names are compared without regard to case, as HTTP defines them. An absent header and
    // an empty one both give "", so an empty expected value is met by either.
    for (const auto& h : headers) {
        if (h.first.compare(QByteArray::fromStdString(name), Qt::CaseInsensitive) == 0) return h.second.trimmed();
    }
    return QByteArray();
}

}  // namespace

TEST_F(LogUploaderProgramTest, ReadyFilesGoWhileTheMainProgramRunsTheRestOnceItEnds) {
    const QByteArray runLogBytes = LogUploaderTest::pattern(300 * 1024, 1);
    // 307200 bytes, against 5000 for the copy. The different seeds make the two contents differ,
    // so mixed-up uploads would show in the comparisons below.
    const QByteArray crashBytes = "signal=11\npid=4242\nbacktrace:\n#0 0x0 in ?? ()\n";
    const QByteArray copyBytes = LogUploaderTest::pattern(5000, 2);
    const QByteArray heldBytes = "the log of the run that still goes on\n";
    const QString runLog = file(logDir, "Skyvane_2026_01_02_08_00_00_000.txt", runLogBytes);
    const QString crash = file(crashDir, "classroom_20260102080000_4242.crash", crashBytes);
    const QString copy = file(logDir, "b_u.txt", copyBytes);
    const QString missing = logDir + "/Skyvane_2026_01_01_08_00_00_000.txt";
    const QString empty = file(crashDir, "c.crash", QByteArray());
    const QString held = file(logDir, "Skyvane_2026_01_02_09_00_00_000.txt", heldBytes);
    const QString outside = file(home.path() + "/Documents", "secret.crash", "not a log");
    const QString linkTarget = file(home.path() + "/Documents", "target.crash", "not a log either");
    const QString link = logDir + "/link.crash";
    ASSERT_TRUE(QFile::link(linkTarget, link));
    // Eight records, one for each outcome. With flag 1: three files to send, one missing, one
    // empty, one outside the log folders and one symbolic link. With flag 0: the log that is held
    // back while the main program runs.
    ASSERT_TRUE(LogUploaderTest::addRows(
        dbPath, {record(runLog, 15, 1), record(crash, 16, 1), record(copy, 15, 1), record(missing, 15, 1),
                 record(empty, 16, 1), record(held, 15, 0), record(outside, 16, 1), record(link, 16, 1)}));

    MainProgramSleeper mainProgram;
    ASSERT_TRUE(mainProgram.start());
    // Must come before the uploader starts: with an empty process list it would take the main
    // program for gone and would not hold back the flag 0 record.
    ASSERT_TRUE(procfs.linkProcess(mainProgram.pid()));
    QProcess uploader;
    startUploader(uploader, {dbPath});

    for (const char* key : {"Skyvane_2026_01_02_08_00_00_000.txt", "classroom_20260102080000_4242.crash", "b_u.txt"}) {
        EXPECT_TRUE(waitForUpload(QString::fromLatin1(key))) << key;
    }
    // Each completion removes the record, then the file made for the upload.
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
        // Only the held record may remain, so the missing, empty, outside and linked ones must
        // have been dropped too. The files are part of the condition because a record can already
        // be gone while its file is still there.
        return pathsOf(dbPath) == QStringList{held} && !QFile::exists(crash) && !QFile::exists(copy);
    })) << pathsOf(dbPath).join(' ').toStdString();

    EXPECT_EQ(uploaded("Skyvane_2026_01_02_08_00_00_000.txt")->content, runLogBytes);
    EXPECT_EQ(uploaded("classroom_20260102080000_4242.crash")->content, crashBytes);
    EXPECT_EQ(uploaded("b_u.txt")->content, copyBytes);

    // The headers of the record, "v1" empty: the order id is the phone number and today.
    const SkyvaneServers::UploadedFile sent = *uploaded("Skyvane_2026_01_02_08_00_00_000.txt");
    // The expected values come from the program's own BuildHeaders(), so the two checks that
    // follow pin them to literals. On 2 January 2026 the order id would be "1380013800020260102".
    const std::map<std::string, std::string> expected =
        Lyn::Uploader::BuildHeaders(record(runLog, 15, 1), QDate::currentDate());
    ASSERT_EQ(expected.size(), 17u);
    EXPECT_EQ(expected.at("X-Key-Order-Id"), "13800138000" + QDate::currentDate().toString("yyyyMMdd").toStdString());
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(headerValue(sent.headers, name).toStdString(), value) << name;
    }
    EXPECT_EQ(sent.business, "velto");
    EXPECT_EQ(sent.uid, "1001");

    // Made for the upload: gone. The run's log: kept. Not ours: untouched.
    EXPECT_FALSE(QFile::exists(crash));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(empty));
    EXPECT_EQ(SkyvaneTest::readFile(runLog), runLogBytes);
    EXPECT_EQ(SkyvaneTest::readFile(outside), "not a log");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(SkyvaneTest::readFile(linkTarget), "not a log either");
    // Neither the link's name nor its target's may appear as a key, so following the link would be
    // noticed under both.
    for (const char* key :
         {"secret.crash", "target.crash", "link.crash", "c.crash", "Skyvane_2026_01_02_09_00_00_000.txt"}) {
        EXPECT_FALSE(uploadedKeys().contains(QString::fromLatin1(key))) << key;
    }

    // While the main program runs, the held-back record waits through five more passes and the program
    // goes on.
    const int passes = passesOver("Skyvane_2026_01_02_09_00_00_000.txt");
    EXPECT_TRUE(
        SkyvaneTest::waitUntil([&] { return passesOver("Skyvane_2026_01_02_09_00_00_000.txt") >= passes + 5; }));
    EXPECT_EQ(uploader.state(), QProcess::Running);
    ASSERT_EQ(rowsOf(dbPath).size(), 1);
    // The flag is still 0: passing over the record has not marked it ready.
    EXPECT_EQ(rowsOf(dbPath)[0].second, 0);

    // It ends: the next check marks the record ready, the next pass sends it, and nothing is left.
    mainProgram.stop();
    EXPECT_TRUE(endsWithZero(uploader));
    ASSERT_TRUE(uploaded("Skyvane_2026_01_02_09_00_00_000.txt").has_value());
    EXPECT_EQ(uploaded("Skyvane_2026_01_02_09_00_00_000.txt")->content, heldBytes);
    EXPECT_TRUE(rowsOf(dbPath).isEmpty());
    // A run's log stays on disk after its upload, here as for the first one.
    EXPECT_EQ(SkyvaneTest::readFile(held), heldBytes);
    // The run log, the crash report, the copy and the held log: four in total, so no file was sent
    // twice.
    EXPECT_EQ(service().completed().size(), 4);
}

TEST_F(LogUploaderProgramTest, ASecondCopyEndsAtOnceACopyAfterAKilledOneRuns) {
    MainProgramSleeper mainProgram;
    ASSERT_TRUE(mainProgram.start());
    ASSERT_TRUE(procfs.linkProcess(mainProgram.pid()));
    // No rows: this just creates the database. The first copy then has nothing to send and stays
    // alive because the main program runs.
    ASSERT_TRUE(LogUploaderTest::addRows(dbPath, {}));
    QProcess first;
    startUploader(first, {dbPath});
    // Waits for the first copy's opening log text, so that the copy started next really is the
    // second one.
    ASSERT_TRUE(
        SkyvaneTest::waitUntil([&] { return LogUploaderTest::uploaderLog(logDir).contains("logupdater"); }, 20000));

    // The second copy gets a database of its own with a record ready to go. It must end all the
    // same, which shows that the limit of one copy does not depend on the database.
    const QString otherDb = home.path() + "/other/upload_info";
    ASSERT_TRUE(QDir().mkpath(home.path() + "/other"));
    const QString log = file(logDir, "Skyvane_2026_01_02_10_00_00_000.txt", "second copy's file");
    ASSERT_TRUE(LogUploaderTest::addRows(otherDb, {record(log, 15, 1)}));
    QProcess second;
    startUploader(second, {otherDb});
    EXPECT_TRUE(endsWithZero(second, 20000));
    EXPECT_TRUE(uploadedKeys().isEmpty());
    // The record is still there, so the third copy has something to send.
    EXPECT_EQ(pathsOf(otherDb), QStringList{log});
    // The second copy wrote no log of its own.
    EXPECT_EQ(LogUploaderTest::uploaderLogFiles(logDir).size(), 1);

    // kill() gives the first copy no chance to clean up, so whatever marks it as running must not
    // outlive it. Waiting for its end keeps it from overlapping with the third copy.
    first.kill();
    ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(first));
    QProcess third;
    startUploader(third, {otherDb});
    EXPECT_TRUE(waitForUpload("Skyvane_2026_01_02_10_00_00_000.txt"));
    // Uploaded once: by the third copy, not also by the second (whose requests came before).
    EXPECT_EQ(service().completed().size(), 1);
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return pathsOf(otherDb).isEmpty(); }));
    // The database is empty by now, yet the program goes on, because the main program is still in
    // the process list.
    EXPECT_EQ(third.state(), QProcess::Running);
    mainProgram.stop();
    EXPECT_TRUE(endsWithZero(third));
}

TEST_F(LogUploaderProgramTest, WithoutAnArgumentItLogsAndEnds) {
    QProcess uploader;
    startUploader(uploader, {});
    EXPECT_TRUE(endsWithZero(uploader, 20000));
    const QStringList logs = LogUploaderTest::uploaderLogFiles(logDir);
    // ASSERT, since logs[0] is read next.
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(QRegularExpression("^TLoguploader_\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{3}\\.txt$")
                    .match(QFileInfo(logs[0]).fileName())
                    .hasMatch())
        << logs[0].toStdString();
    const QString text = LogUploaderTest::uploaderLog(logDir);
    EXPECT_TRUE(text.contains("logupdater.......................")) << text.toStdString();
    // argc counts the program's own name, so 1 means that no database was given. The exit code is
    // 0 even though the log holds an error.
    EXPECT_TRUE(text.contains("argc=1 ")) << text.toStdString();
    EXPECT_TRUE(text.contains("[ERROR]") && text.contains("error arguments")) << text.toStdString();
}

TEST_F(LogUploaderProgramTest, OfTwoArgumentsTheSecondDatabaseIsUsed) {
    const QString oneDb = home.path() + "/one/upload_info";
    const QString twoDb = home.path() + "/two/upload_info";
    ASSERT_TRUE(QDir().mkpath(home.path() + "/one"));
    ASSERT_TRUE(QDir().mkpath(home.path() + "/two"));
    const QString one = file(logDir, "Skyvane_one.txt", "first database");
    const QString two = file(logDir, "Skyvane_two.txt", "second database");
    ASSERT_TRUE(LogUploaderTest::addRows(oneDb, {record(one, 15, 1)}));
    ASSERT_TRUE(LogUploaderTest::addRows(twoDb, {record(two, 15, 1)}));
    // No main program: the program ends once the second database is empty.
    QProcess uploader;
    startUploader(uploader, {oneDb, twoDb});
    EXPECT_TRUE(endsWithZero(uploader));
    EXPECT_EQ(uploadedKeys(), QStringList{"Skyvane_two.txt"});
    EXPECT_TRUE(rowsOf(twoDb).isEmpty());
    // The first database keeps its record, although that file was just as ready to send.
    EXPECT_EQ(pathsOf(oneDb), QStringList{one});
    EXPECT_TRUE(LogUploaderTest::uploaderLog(logDir).contains("recordDBPath=" + twoDb));
}

// procfs stays empty here, so the main program is missing from the first check on. The record
// cannot be sent either, which leaves the exit counter as the way out.
TEST_F(LogUploaderProgramTest, MainProgramGoneAndAStalledUploadEndAtTheTenthCheck) {
    const QString log = file(logDir, "Skyvane_2026_01_02_11_00_00_000.txt", LogUploaderTest::pattern(1024 * 1024, 3));
    ASSERT_TRUE(LogUploaderTest::addRows(dbPath, {record(log, 15, 1)}));
    // Every piece is refused: the upload cannot end before the program does, however fast it runs.
    SkyvaneServers::UploadService::Fault refused;
    refused.httpStatus = 500;
    refused.keepPiece = false;
    // 1000 refusals in a row, meant to outlast the tries the program makes before it gives up.
    service().failNext(SkyvaneServers::UploadService::Endpoint::Piece, refused, 1000);

    QProcess uploader;
    startUploader(uploader, {dbPath});
    EXPECT_TRUE(endsWithZero(uploader));
    const QString text = LogUploaderTest::uploaderLog(logDir);
    // The counter is logged from 0 to 9. Values 0 to 8 are not above the maximum of 8; 9 is the
    // first that is, and it comes at the tenth check. The blank after the number keeps "=1 " from
    // matching "=10 ".
    for (int check = 0; check <= 9; ++check) {
        EXPECT_TRUE(text.contains(QStringLiteral("m_currCheckExitCount=%1 ,m_maxCheckExitCount=8 ").arg(check)))
            << check;
    }
    EXPECT_FALSE(text.contains("m_currCheckExitCount=10 ")) << text.toStdString();
    EXPECT_EQ(text.count("m_currCheckExitCount > m_maxCheckExitCount qApp->exit"), 1);
    // This text belongs to the other way out, taken when no records are left.
    EXPECT_FALSE(text.contains("vec_record.count() qApp->exit"));
    EXPECT_TRUE(uploadedKeys().isEmpty());
    // Giving up costs nothing: the record and the file both stay for a later run.
    EXPECT_EQ(pathsOf(dbPath), QStringList{log});
    EXPECT_TRUE(QFile::exists(log));
}
