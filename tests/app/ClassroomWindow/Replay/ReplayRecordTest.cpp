// The replay positions store over a real SQLite file: rows survive a reload, course ids are data, a
// failed statement leaves the memory copy alone, and a file that is no database leaves it not ready.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ClassroomWindow/Replay/ReplayRecord.h"

using Lyn::ReplayRecord;

namespace {

// QTemporaryDir gives every test its own directory, so no test sees another's database file, and
// the directory goes away with the fixture.
class ReplayRecordTest : public ::testing::Test {
protected:
    QString dbPath() const { return dir.filePath(QStringLiteral("replay_record")); }
    // EXPECT_TRUE records a failure but does not stop, so when the store is not ready the caller
    // goes on with an empty map.
    static QHash<QString, ReplayRecord::Record> records(const ReplayRecord& store) {
        QHash<QString, ReplayRecord::Record> out;
        EXPECT_TRUE(store.GetRecords(out));
        return out;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ReplayRecordTest, AddUpdateDeleteAndReload) {
    const QStringList ids = {QStringLiteral("c-1"), QStringLiteral("it's \"quoted\""),
                             QStringLiteral("x'); drop table replay_record; --"), QStringLiteral("zero")};
    {
        // The block ends this store's life before a second one opens the same file, so what the
        // second returns has to come from disk.
        ReplayRecord store;
        ASSERT_TRUE(store.Init(dbPath()));
        // The ids get 100, 101, 102 and, for the last, 0, a position that must be kept as a real
        // row.
        for (int i = 0; i < ids.size(); ++i) EXPECT_TRUE(store.AddOrUpdateRecord({ids[i], i == 3 ? 0 : 100 + i}));
        EXPECT_TRUE(store.AddOrUpdateRecord({ids[1], 777}));
        EXPECT_TRUE(store.DeleteRecord(ids[0]));
        EXPECT_TRUE(store.DeleteRecord(QStringLiteral("never-stored"))) << "deleting nothing still runs";
        const auto now = records(store);
        EXPECT_FALSE(now.contains(ids[0]));
        EXPECT_FALSE(now.contains(QStringLiteral("never-stored")));
    }
    ReplayRecord again;
    ASSERT_TRUE(again.Init(dbPath()));
    const auto loaded = records(again);
    // Four rows went in, the update of ids[1] added none and "c-1" was deleted, which leaves 3.
    // The count also proves the "zero" row exists, since value() on a missing id could give 0 as
    // well.
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded.value(ids[1]).pos, 777);
    EXPECT_EQ(loaded.value(ids[2]).pos, 102) << "SQL in a course id is kept as data";
    EXPECT_EQ(loaded.value(ids[3]).pos, 0);
}

TEST_F(ReplayRecordTest, NotReadyBeforeInitAndOnAFileThatIsNoDatabase) {
    ReplayRecord before;
    QHash<QString, ReplayRecord::Record> out;
    // A row put in beforehand shows whether a refused GetRecords clears or overwrites the caller's
    // map.
    out.insert(QStringLiteral("kept"), {QStringLiteral("kept"), 1});
    EXPECT_FALSE(before.GetRecords(out));
    EXPECT_EQ(out.size(), 1) << "left unchanged";
    EXPECT_FALSE(before.AddOrUpdateRecord({QStringLiteral("a"), 5}));

    QFile junk(dbPath());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // SQLite reads a file's header only when it first needs the content, so opening junk can
    // succeed. Init therefore has to notice the bad file through a statement, not through the open
    // alone.
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    {
        ReplayRecord broken;
        EXPECT_FALSE(broken.Init(dbPath()));
        EXPECT_FALSE(broken.IsReady());
        EXPECT_FALSE(broken.GetRecords(out));
        EXPECT_FALSE(broken.AddRecord({QStringLiteral("a"), 5}));
    }
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("replay_record"))) << "the failed connection is removed";
}

TEST_F(ReplayRecordTest, FailedUpdateKeepsTheOldPositionAndIsTriedAgain) {
    ReplayRecord store;
    ASSERT_TRUE(store.Init(dbPath()));
    ASSERT_TRUE(store.AddOrUpdateRecord({QStringLiteral("c"), 40}));
    {
        // A trigger refuses every change of the row, as a locked or damaged database would.
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("replay_record")));
        // raise(abort) undoes the statement and reports an error, so the row on disk stays at 40.
        // Only updates are refused; reads still work.
        ASSERT_TRUE(query.exec(QStringLiteral(
            "create trigger refuse before update on replay_record begin select raise(abort, 'refused'); end")));
    }
    EXPECT_FALSE(store.AddOrUpdateRecord({QStringLiteral("c"), 90}));
    EXPECT_EQ(records(store).value(QStringLiteral("c")).pos, 40);
    {
        // The query lives in its own block so that it is finished before the store uses the same
        // connection again.
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("replay_record")));
        ASSERT_TRUE(query.exec(QStringLiteral("drop trigger refuse")));
    }
    EXPECT_TRUE(store.AddOrUpdateRecord({QStringLiteral("c"), 90})) << "the next store updates again";
    EXPECT_EQ(records(store).value(QStringLiteral("c")).pos, 90);
}
