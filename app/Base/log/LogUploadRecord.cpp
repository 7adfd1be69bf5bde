/*
 * Keeps the upload queue as rows of one SQLite table, reached through a named Qt connection. Init
 * opens that connection and creates the table; the record methods look the connection up by name
 * on each call, so they need a successful Init before them, on the same thread, since Qt ties a
 * connection to the thread that made it. AddLogFile builds a row from the file's metadata and the
 * user, key and version held in the object, and AddRecord inserts it. Updates and deletes find
 * rows by native file path, not by id, so they touch every row with that path.
 */
#include "Base/log/LogUploadRecord.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QVariant>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

const QString LogUploadRecord::CONNECTION_NAME = QStringLiteral("sqlite1");
const QString LogUploadRecord::TABLE_NAME = QStringLiteral("LogUploadRecord_v2");
const QString LogUploadRecord::kUnknownAccount = QStringLiteral("88888888");

namespace {

// The platform word the log service files records under.
const QString kPlatform = QStringLiteral("MAC");

// The handle is returned by value and used for one query at a time. A handle kept in a member
// would still hold the connection when UnInit removes it.
QSqlDatabase connection() { return QSqlDatabase::database(LogUploadRecord::CONNECTION_NAME); }

// A file's creation time as Unix seconds; filesystems without a birth time give the last change of
// its contents, a missing file the all-ones value.
quint32 creationSeconds(const QFileInfo& info) {
    // AddLogFile does not turn a missing file away: its row is stored with createTime
    // "4294967295".
    if (!info.exists()) return 0xFFFFFFFFu;
    QDateTime t = info.birthTime();
    if (!t.isValid()) t = info.lastModified();
    return t.isValid() ? static_cast<quint32>(t.toSecsSinceEpoch()) : 0xFFFFFFFFu;
}

}  // namespace

// Returns true only with the connection open and the table in place. The failure paths remove the
// named connection again, so a later call can register it afresh.
bool LogUploadRecord::Init(const QString& dbPath) {
    if (QSqlDatabase::contains(CONNECTION_NAME)) {
        // A second Init in one process: start from a fresh connection on the new path.
        { QSqlDatabase::database(CONNECTION_NAME, false).close(); }
        // Qt wants no live handle when a connection is removed. The one used for close() was a
        // temporary and is gone by now; its false argument fetched it without opening the
        // database.
        QSqlDatabase::removeDatabase(CONNECTION_NAME);
    }
    {
        // db lives in this inner block so that it is destroyed before the removeDatabase that
        // follows the block; otherwise Qt would warn that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), CONNECTION_NAME);
        if (!db.isValid()) {
            qCritical() << "Cann't add log upload database" << db.lastError().text();
            QSqlDatabase::removeDatabase(CONNECTION_NAME);
            return false;
        }
        db.setDatabaseName(dbPath);
        // Connect options count only when set before open(). The string becomes
        // "QSQLITE_BUSY_TIMEOUT=5000", in milliseconds.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        qInfo() << "recordFilePath=" << dbPath;
        if (!db.open()) {
            qCritical() << "Cann't open log upload database" << db.lastError().text();
        } else {
            QSqlQuery query(db);
            // IF NOT EXISTS lets each start run this statement while rows queued by earlier runs
            // stay.
            const bool created = query.exec(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS LogUploadRecord_v2 (id INTEGER PRIMARY KEY autoincrement, "
                "logType varchar, createTime varchar, platform varchar, key varchar, v1 varchar, v2 varchar, "
                "uid varchar, userName varchar, userPhoneNum varchar, system varchar, version varchar, "
                "model varchar, filePath varchar, flag integer, fileName varchar)"));
            if (created) {
                // Tables of earlier versions lack fileName; on a current table this fails harmlessly.
                QSqlQuery alter(db);
                // record() reads the columns the table really has, so the ALTER runs only when
                // fileName is absent. Rows stored before it then hold NULL there, which GetRecord
                // returns as an empty string.
                if (!db.record(TABLE_NAME).contains(QStringLiteral("fileName"))) {
                    alter.exec(QStringLiteral("ALTER TABLE LogUploadRecord_v2 ADD COLUMN fileName varchar"));
                }
                m_opened = true;
                return true;
            }
            const QString error = query.lastError().driverText();
            db.close();
            qCritical() << "Create log upload table failed," << error;
        }
    }
    // Reached when open() failed as well as when the table could not be created.
    QSqlDatabase::removeDatabase(CONNECTION_NAME);
    return false;
}

void LogUploadRecord::UnInit() {
    // Makes a second call, or a call without a successful Init, do nothing.
    if (!m_opened) return;
    { QSqlDatabase::database(CONNECTION_NAME, false).close(); }
    QSqlDatabase::removeDatabase(CONNECTION_NAME);
    m_opened = false;
}

// Affects only rows added from now on; rows already queued keep the user they were added with.
void LogUploadRecord::SetUserInfo(const UserInfo& info) {
    m_uid = info.uid;
    m_account = info.user_account;
    m_name = info.user_name;
}

bool LogUploadRecord::AddLogFile(const QString& filePath, int logType, int flag) {
    if (m_account.isEmpty()) {
        // With an empty account, a run log (15) returns false here before the database is touched,
        // while a crash report (16) or dump (11) goes on.
        if (logType != kLogTypeCrashReport && logType != kLogTypeDump) return false;
        m_account = kUnknownAccount;
    }
    // The update and delete methods convert their path the same way, which is what makes their
    // WHERE filePath = ? match this row.
    const QString nativePath = QDir::toNativeSeparators(filePath);
    const QFileInfo info(nativePath);

    UploadRecord record;
    record.logType = QString::number(logType);
    record.createTime = QString::number(creationSeconds(info));
    record.platform = kPlatform;
    record.key = m_key;
    record.v1 = m_orderId;
    record.v2 = m_env;
    // The uid is written as a signed 32-bit number: 1001 stays "1001", but 4294967295 becomes
    // "-1". Code that reads the column back has to allow for the sign.
    record.uid = QString::number(static_cast<qint32>(m_uid));
    record.userName = m_name;
    record.userPhoneNum = m_account;
    record.system = QSysInfo::prettyProductName();
    record.version = m_version;
    record.model = QSysInfo::currentCpuArchitecture();
    record.filePath = nativePath;
    record.fileName = info.fileName();
    record.flag = flag;
    return AddRecord(record);
}

// Does not look for an existing row, so adding the same path twice gives two rows. The id column
// is left out because SQLite numbers it.
bool LogUploadRecord::AddRecord(const UploadRecord& r) {
    QSqlQuery query(connection());
    query.prepare(QStringLiteral(
        "INSERT INTO LogUploadRecord_v2 (logType, createTime, platform, key, v1, v2, uid, userName, "
        "userPhoneNum, system, version, model, filePath, flag, fileName) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Values are bound by position, so this list must keep the order of the column list above: 15
    // columns, 15 question marks, 15 values. Note that flag comes before fileName, unlike in the
    // struct. A new column has to be added in all three places, in CREATE TABLE and in GetRecord.
    const QVariantList values = {r.logType, r.createTime, r.platform, r.key,     r.v1,
                                 r.v2,      r.uid,        r.userName, r.userPhoneNum, r.system,
                                 r.version, r.model,      r.filePath, r.flag,    r.fileName};
    for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
    if (query.exec()) {
        // lastQuery() gives the statement with its question marks, so the bound values do not
        // appear in this line.
        RUV_LOG_INFO(QStringLiteral("Add one upload record:") + QStringLiteral(":") +
                     QStringLiteral("query.lastQuery()=%1").arg(RuvDebugString(query.lastQuery())));
        return true;
    }
    RUV_LOG_CRITICAL(QStringLiteral("Insert log record failed") + QStringLiteral(":") +
                     QStringLiteral("query.lastError().driverText()=%1")
                         .arg(RuvDebugString(query.lastError().driverText())));
    return false;
}

// True means the statement ran, not that a row was removed: a path that is not queued also gives
// true.
bool LogUploadRecord::DeleteRecord(const QString& filePath) {
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("DELETE FROM LogUploadRecord_v2 WHERE filePath = ?"));
    query.bindValue(0, QDir::toNativeSeparators(filePath));
    if (query.exec()) {
        RUV_LOG_INFO(QStringLiteral("Delete record  succeed. ") + QStringLiteral(":") +
                     QStringLiteral("query.lastQuery()=%1").arg(RuvDebugString(query.lastQuery())));
        return true;
    }
    qCritical() << "Delete record failed, filePath: " << filePath << ", error: " << query.lastError().driverText();
    return false;
}

// Appends to the caller's vector without clearing it, and leaves it untouched when the SELECT
// fails. The statement has no ORDER BY, so callers should not rely on the order of the rows.
bool LogUploadRecord::GetRecord(QVector<UploadRecord>& records) {
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("SELECT * FROM LogUploadRecord_v2"))) return false;
    qInfo() << "vecUploadRecord start------------------" << TABLE_NAME;
    while (query.next()) {
        UploadRecord r;
        // Columns are read by name, so their position does not matter, even where fileName was
        // added later by the ALTER in Init.
        const auto text = [&query](const char* column) { return query.value(QLatin1String(column)).toString(); };
        r.logType = text("logType");
        r.createTime = text("createTime");
        r.platform = text("platform");
        r.key = text("key");
        r.v1 = text("v1");
        r.v2 = text("v2");
        r.uid = text("uid");
        r.userName = text("userName");
        r.userPhoneNum = text("userPhoneNum");
        r.system = text("system");
        r.version = text("version");
        r.model = text("model");
        r.filePath = QDir::toNativeSeparators(text("filePath"));
        r.fileName = text("fileName");
        // A NULL flag reads as 0, the value CheckUploadRecord looks for.
        r.flag = query.value(QStringLiteral("flag")).toInt();
        records.append(r);
    }
    qInfo() << "vecUploadRecord end." << QStringLiteral("vecUploadRecord.count()=%1").arg(records.size());
    return true;
}

// As with DeleteRecord, true is returned even when no row has this path.
bool LogUploadRecord::UpdateRecordFlag(const QString& filePath, int flag) {
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("UPDATE LogUploadRecord_v2 SET flag = ? WHERE filePath = ?"));
    // Binding follows the order of the question marks in the SQL, so the new value comes first and
    // the path second.
    query.bindValue(0, flag);
    query.bindValue(1, QDir::toNativeSeparators(filePath));
    if (query.exec()) {
        RUV_LOG_INFO(QStringLiteral("UpdateRecordFlag succeed") + QStringLiteral(":") +
                     QStringLiteral("file_path=%1").arg(RuvDebugString(filePath)) + QStringLiteral(",") +
                     QStringLiteral("flag=%1").arg(RuvDebugString(flag)));
        return true;
    }
    RUV_LOG_CRITICAL(QStringLiteral("UpdateRecordFlag failed") + QStringLiteral(":") +
                     QStringLiteral("file_path=%1").arg(RuvDebugString(filePath)) + QStringLiteral(",") +
                     QStringLiteral("query.lastError().driverText()=%1")
                         .arg(RuvDebugString(query.lastError().driverText())));
    return false;
}

// The order id has no column of its own name; it is kept in v1, the column AddLogFile also fills.
bool LogUploadRecord::UpdateRecordOrderId(const QString& filePath, const QString& orderId) {
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("UPDATE LogUploadRecord_v2 SET v1 = ? WHERE filePath = ?"));
    query.bindValue(0, orderId);
    query.bindValue(1, QDir::toNativeSeparators(filePath));
    if (query.exec()) {
        RUV_LOG_INFO(QStringLiteral("UpdateRecordOrderId succeed") + QStringLiteral(":") +
                     QStringLiteral("file_path=%1").arg(RuvDebugString(filePath)) + QStringLiteral(",") +
                     QStringLiteral("order_id=%1").arg(RuvDebugString(orderId)));
        return true;
    }
    RUV_LOG_WARNING(QStringLiteral("UpdateRecordOrderId failed") + QStringLiteral(":") +
                    QStringLiteral("file_path=%1").arg(RuvDebugString(filePath)) + QStringLiteral(",") +
                    QStringLiteral("query.lastError().driverText()=%1")
                        .arg(RuvDebugString(query.lastError().driverText())));
    return false;
}

// Raises waiting rows to ready: flags 0, 1, 2 become 1, 1, 2. GetRecord has read all rows and
// finished its SELECT before the first UPDATE, so the table is not changed under an open cursor.
void LogUploadRecord::CheckUploadRecord() {
    QVector<UploadRecord> records;
    if (!GetRecord(records)) return;
    for (const UploadRecord& r : records) {
        if (r.flag == 0) UpdateRecordFlag(r.filePath, 1);
    }
}

}  // namespace Lyn
