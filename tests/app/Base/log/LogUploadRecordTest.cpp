/*
 * Runs the upload-record store against real database files in a temporary home folder. The fixture
 * opens a fresh database and sets the key, environment and version, but no user, so a test that
 * needs an account calls SetUserInfo first. Tests add rows by file path, change or delete them
 * through the store, and read the whole table back to check the result. The schema and
 * open-failure tests close the fixture's database first and then call Init on another path with
 * the same store.
 */
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include "Base/log/LogUploadRecord.h"
#include "TempHome.h"

using Lyn::LogUploadRecord;

namespace {

class LogUploadRecordTest : public SkyvaneTest::TempHomeTest {
protected:
    void SetUp() override {
        dbPath = home.path() + "/upload_info";
        ASSERT_TRUE(store.Init(dbPath));
        store.SetKey("Skyvane");
        store.SetEnv("PD");
        store.SetVersion("1.3.0.11");
    }
    void TearDown() override { store.UnInit(); }

    // Uses EXPECT rather than ASSERT, because a googletest ASSERT cannot be used in a function
    // that returns a value. After a failed read the test goes on with whatever was collected.
    QVector<LogUploadRecord::UploadRecord> rows() {
        QVector<LogUploadRecord::UploadRecord> out;
        EXPECT_TRUE(store.GetRecord(out));
        return out;
    }

    QString dbPath;
    LogUploadRecord store;
};

}  // namespace

TEST_F(LogUploadRecordTest, RunLogNeedsAnAccountCrashReportDoesNot) {
    const QString log = home.path() + "/Skyvane_run.txt";
    ASSERT_TRUE(SkyvaneTest::writeFile(log, "x"));
    // No user has been set yet, so the run log is refused and leaves no row behind.
    EXPECT_FALSE(store.AddLogFile(log, LogUploadRecord::kLogTypeRunLog, 0));
    EXPECT_TRUE(rows().isEmpty());

    const QString crash = home.path() + "/classroom_1.crash";
    ASSERT_TRUE(SkyvaneTest::writeFile(crash, "c"));
    EXPECT_TRUE(store.AddLogFile(crash, LogUploadRecord::kLogTypeCrashReport, 1));
    const auto r = rows();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].logType, "16");
    EXPECT_EQ(r[0].userPhoneNum, "88888888");
    EXPECT_EQ(r[0].uid, "0");
    EXPECT_EQ(r[0].userName, "");
    EXPECT_EQ(r[0].platform, "MAC");
    EXPECT_EQ(r[0].key, "Skyvane");
    EXPECT_EQ(r[0].v2, "PD");
    EXPECT_EQ(r[0].version, "1.3.0.11");
    EXPECT_EQ(r[0].fileName, "classroom_1.crash");
    EXPECT_EQ(r[0].filePath, crash);
    EXPECT_EQ(r[0].flag, 1);
    // 4294967295 is 0xFFFFFFFF, the create time stored when the file does not exist. This file was
    // written above, so it must have another value.
    EXPECT_NE(r[0].createTime, "4294967295");
}

TEST_F(LogUploadRecordTest, RowsByPathAreUpdatedAndDeletedTogether) {
    // The largest unsigned uid reads back as "-1" below, since the store writes it as a signed
    // 32-bit number.
    store.SetUserInfo({0xFFFFFFFFu, "13800138000", QStringLiteral("王老师")});
    // The quotes in the name check that the path survives insert, update and delete as plain data.
    // The file is never created, hence the marker create time.
    const QString log = home.path() + "/with \"quote\".txt";
    EXPECT_TRUE(store.AddLogFile(log, 15, 0));
    // A path is not a unique key: adding it again makes a second row, and the calls by path below
    // reach both.
    EXPECT_TRUE(store.AddLogFile(log, 15, 0));
    auto r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].createTime, "4294967295") << "missing file";
    EXPECT_EQ(r[0].uid, "-1");
    EXPECT_EQ(r[0].userName, QStringLiteral("王老师"));

    EXPECT_TRUE(store.UpdateRecordOrderId(log, "order-7"));
    EXPECT_TRUE(store.UpdateRecordFlag(log, 1));
    for (const auto& row : rows()) {
        EXPECT_EQ(row.flag, 1);
        EXPECT_EQ(row.v1, "order-7");
    }
    // GetRecord appends to the vector and does not clear it, so reading two rows twice gives four.
    EXPECT_EQ(rows().size() * 2, [&] {
        QVector<LogUploadRecord::UploadRecord> twice;
        store.GetRecord(twice);
        store.GetRecord(twice);
        return twice.size();
    }());
    EXPECT_TRUE(store.DeleteRecord(log));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(LogUploadRecordTest, CheckMarksEveryWaitingRowReady) {
    // The check must also cope with an empty table and add nothing to it.
    store.CheckUploadRecord();
    EXPECT_TRUE(rows().isEmpty());
    store.SetUserInfo({1, "a", "b"});
    store.AddLogFile(home.path() + "/1.txt", 15, 0);
    store.AddLogFile(home.path() + "/2.txt", 15, 1);
    store.AddLogFile(home.path() + "/3.txt", 15, 0);
    store.CheckUploadRecord();
    const auto checked = rows();
    ASSERT_EQ(checked.size(), 3) << "every row stays, only its flag changes";
    for (const auto& row : checked) EXPECT_EQ(row.flag, 1) << row.filePath.toStdString();
}

TEST_F(LogUploadRecordTest, FailedInsertIsReported) {
    store.SetUserInfo({1, "a", "b"});
    {
        // Borrows the store's own connection by name, so the table vanishes under the open store.
        // The query goes out of scope before the store is used again.
        QSqlQuery q(QSqlDatabase::database(LogUploadRecord::CONNECTION_NAME));
        ASSERT_TRUE(q.exec("DROP TABLE LogUploadRecord_v2"));
    }
    EXPECT_FALSE(store.AddLogFile(home.path() + "/1.txt", 15, 0));
}

TEST_F(LogUploadRecordTest, OldSchemaGainsFileNameAndKeepsRows) {
    store.UnInit();
    const QString oldDb = home.path() + "/old_upload_info";
    {
        // The handle and the query live in this block because Qt requires them to be gone before
        // removeDatabase is called for their connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
        db.setDatabaseName(oldDb);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The older table has the store's name but no fileName column. Init has to add it without
        // losing the row inserted below.
        ASSERT_TRUE(q.exec("CREATE TABLE LogUploadRecord_v2 (id INTEGER PRIMARY KEY autoincrement, logType varchar, "
                           "createTime varchar, platform varchar, key varchar, v1 varchar, v2 varchar, uid varchar, "
                           "userName varchar, userPhoneNum varchar, system varchar, version varchar, model varchar, "
                           "filePath varchar, flag integer)"));
        ASSERT_TRUE(q.exec("INSERT INTO LogUploadRecord_v2 (logType, filePath, flag) VALUES ('15', '/l/a.txt', 0)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("old");

    ASSERT_TRUE(store.Init(oldDb));
    auto r = rows();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].filePath, "/l/a.txt");
    // The old row never had a file name, so the added column reads back as an empty string.
    EXPECT_EQ(r[0].fileName, "");
    store.SetUserInfo({1, "a", "b"});
    EXPECT_TRUE(store.AddLogFile(home.path() + "/n.txt", 15, 0));
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[1].fileName, "n.txt");
}

TEST_F(LogUploadRecordTest, OpenFailureIsReported) {
    store.UnInit();
    // SQLite can create a missing file but not the folders above it, so opening fails.
    EXPECT_FALSE(store.Init(home.path() + "/no/such/folder/upload_info"));
    EXPECT_FALSE(store.isOpened());
    QVector<LogUploadRecord::UploadRecord> out;
    EXPECT_FALSE(store.GetRecord(out));
}
