#pragma once

#include <QString>
#include <QVector>

namespace Lyn {

// The queue of files for the log service, shared with the log uploader program through one SQLite
// file ("upload_info") and one table. Both programs build the store from this class.
class LogUploadRecord {
public:
    static const QString CONNECTION_NAME;  // "sqlite1"
    static const QString TABLE_NAME;       // "LogUploadRecord_v2"
    // How long a statement waits for the other program's lock before it fails.
    static constexpr int kBusyTimeoutMs = 5000;
    // The account stored for crash reports while nobody is logged in.
    static const QString kUnknownAccount;  // "88888888"

    enum LogType { kLogTypeDump = 11, kLogTypeRunLog = 15, kLogTypeCrashReport = 16 };

    struct UploadRecord {
        QString logType;
        QString createTime;
        QString platform;
        QString key;
        QString v1;
        QString v2;
        QString uid;
        QString userName;
        QString userPhoneNum;
        QString system;
        QString version;
        QString model;
        QString filePath;
        QString fileName;
        int flag = 0;
    };

    struct UserInfo {
        quint32 uid = 0;
        QString user_account;
        QString user_name;
    };

    LogUploadRecord() = default;

    bool Init(const QString& dbPath);
    void UnInit();
    bool isOpened() const { return m_opened; }

    void SetEnv(const QString& env) { m_env = env; }
    void SetVersion(const QString& version) { m_version = version; }
    void SetKey(const QString& key) { m_key = key; }
    void SetUserInfo(const UserInfo& info);

    // Queues a file; false when it is refused (a run log while no account is known) or the insert fails.
    bool AddLogFile(const QString& filePath, int logType, int flag);
    bool AddRecord(const UploadRecord& record);
    bool DeleteRecord(const QString& filePath);
    bool GetRecord(QVector<UploadRecord>& records);
    bool UpdateRecordFlag(const QString& filePath, int flag);
    bool UpdateRecordOrderId(const QString& filePath, const QString& orderId);
    void CheckUploadRecord();

private:
    bool m_opened = false;
    QString m_env;
    QString m_version;
    QString m_key;
    quint32 m_uid = 0;
    QString m_account;
    QString m_name;
    QString m_orderId;
};

}  // namespace Lyn
