/*
 * Keeps replay positions in a SQLite table with an in-memory copy beside it. Init opens the named
 * connection, creates the table if needed and loads the rows; until it succeeds the other public
 * operations return false. Writes go to the database first and reach the copy only after the
 * statement succeeded, so a failed write leaves the copy as it was. Reads are answered from the
 * copy alone.
 */
#include "ClassroomWindow/Replay/ReplayRecord.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"

namespace Lyn {

namespace {

const QString kConnectionName = QStringLiteral("replay_record");
const QString kTableName = QStringLiteral("replay_record");
const QString kCourseIdColumn = QStringLiteral("course_id");
const QString kPosColumn = QStringLiteral("pos");

// The false keeps this lookup from opening a closed connection; opening is left to Init.
QSqlDatabase connection() { return QSqlDatabase::database(kConnectionName, false); }

}  // namespace

ReplayRecord::ReplayRecord(QObject* parent) : QObject(parent) {}

ReplayRecord::~ReplayRecord() {
    // Without the ready mark there is no open database to close: Init has already dropped the
    // connection when opening or creating the table failed.
    if (!is_ready_) return;
    {
        // The handle must be gone before removeDatabase, which otherwise warns that the connection
        // is still in use; hence the inner scope.
        QSqlDatabase db = connection();
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnectionName);
}

bool ReplayRecord::Init() { return Init(PPathManager::getInstance()->getUserReplayPath(QStringLiteral("replay_record"))); }

bool ReplayRecord::Init(const QString& path) {
    // A repeated call keeps the open database, even if it names another path.
    if (is_ready_) return true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
        if (!db.isValid()) return false;
        db.setDatabaseName(path);
        bool ok = db.open();
        QString error = db.lastError().text();
        if (ok) {
            QSqlQuery query(db);
            // The primary key allows one row per course, which is what lets the hash use course_id
            // as its key.
            ok = query.exec(QStringLiteral("create table if not exists %1(%2 varchar PRIMARY KEY, %3 integer)")
                                .arg(kTableName, kCourseIdColumn, kPosColumn));
            error = query.lastError().driverText() + QLatin1Char(' ') + query.lastError().databaseText();
            if (!ok) {
                RUV_LOG_CRITICAL(QStringLiteral("Cann't create replay record table: %1").arg(error));
                db.close();
            }
        } else {
            RUV_LOG_CRITICAL(QStringLiteral("Cann't open replay record database %1").arg(error));
        }
        if (!ok) {
            // Assigning an empty handle releases the connection, as db is still in scope when
            // removeDatabase runs.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kConnectionName);
            return false;
        }
    }
    // Loaded before the ready mark, which LoadRecords refuses to reload behind.
    LoadRecords();
    is_ready_ = true;
    return true;
}

bool ReplayRecord::LoadRecords() {
    if (is_ready_) return false;
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("select * from %1").arg(kTableName))) return false;
    while (query.next()) {
        Record record;
        record.course_id = query.value(kCourseIdColumn).toString();
        record.pos = query.value(kPosColumn).toInt();
        records_.insert(record.course_id, record);
    }
    return true;
}

// Hands out a copy, so changes the caller makes to it don't reach the store. When not ready, out
// is left untouched.
bool ReplayRecord::GetRecords(QHash<QString, Record>& out) const {
    if (!is_ready_) return false;
    out = records_;
    return true;
}

// The in-memory copy decides between insert and update, without a query; it therefore has to match
// the table.
bool ReplayRecord::AddOrUpdateRecord(const Record& record) {
    if (!is_ready_) return false;
    return records_.contains(record.course_id) ? UpdateRecord(record) : AddRecord(record);
}

bool ReplayRecord::AddRecord(const Record& record) {
    if (!is_ready_) return false;
    QSqlQuery query(connection());
    // Values are bound by position, so course_id comes first, as in the create statement. A course
    // already in the table violates the primary key and the insert fails.
    query.prepare(QStringLiteral("insert into %1 values(?, ?)").arg(kTableName));
    query.addBindValue(record.course_id);
    query.addBindValue(record.pos);
    if (!query.exec()) {
        RUV_LOG_CRITICAL(QStringLiteral("Insert replay record failed, reason:%1").arg(query.lastError().driverText()));
        return false;
    }
    records_.insert(record.course_id, record);
    RUV_LOG_INFO(QStringLiteral("Add one replay record:record.course_id=%1,record.pos=%2").arg(record.course_id).arg(record.pos));
    return true;
}

// Expects a stored course: an UPDATE that matches no row still counts as success in SQL.
// AddOrUpdateRecord makes that check beforehand.
bool ReplayRecord::UpdateRecord(const Record& record) {
    if (!is_ready_) return false;
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(kTableName, kPosColumn, kCourseIdColumn));
    // Bound in the order of the placeholders, position before course, the reverse of AddRecord.
    query.addBindValue(record.pos);
    query.addBindValue(record.course_id);
    if (!query.exec()) {
        RUV_LOG_CRITICAL(QStringLiteral("Update replay record failed, course_id: %1, error: %2")
                             .arg(record.course_id, query.lastError().driverText()));
        return false;
    }
    records_.insert(record.course_id, record);
    RUV_LOG_INFO(QStringLiteral("Update one replay record:record.course_id=%1,record.pos=%2").arg(record.course_id).arg(record.pos));
    return true;
}

// Deleting an unknown course also returns true, since a DELETE that matches nothing is no error.
bool ReplayRecord::DeleteRecord(const QString& courseId) {
    if (!is_ready_) return false;
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("delete from %1 where %2 = ?").arg(kTableName, kCourseIdColumn));
    query.addBindValue(courseId);
    if (!query.exec()) {
        RUV_LOG_INFO(QStringLiteral("Delete replay record failed:course_id=%1,query.lastError().driverText()=%2")
                         .arg(courseId, query.lastError().driverText()));
        return false;
    }
    records_.remove(courseId);
    RUV_LOG_INFO(QStringLiteral("Delete one replay record:course_id=%1").arg(courseId));
    return true;
}

}  // namespace Lyn
