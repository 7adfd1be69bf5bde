#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <map>
#include <string>

#include "Base/log/LogUploadRecord.h"

class QTimer;

namespace Lyn {

// The work of the log uploader: hands every ready record of the log-upload database to the upload
// library, finishes the records whose files the library reports complete, and ends the event loop
// once nothing is left or the main program has been gone for too many checks.
//
// Everything runs on the main thread; the library's worker reports progress through callback, which
// crosses to OnUploadProgress as a queued signal.
class Uploader : public QObject {
    Q_OBJECT
public:
    // Time between two upload passes.
    static constexpr int kPassIntervalMs = 5000;
    // Exit checks allowed while the main program is gone; every completed upload adds one.
    static constexpr int kExitCheckAllowance = 8;
    // Refusals of a non-empty file (the library's -3) after which it is not offered again in a run.
    static constexpr int kMaxRefusalsPerRun = 3;
    // The upload library's working folder under the application-data folder.
    static constexpr const char* kDataFolder = "log_uploader";
    // The business tag of the log service.
    static constexpr const char* kBusiness = "velto";
    // The one extra header the log service routes by.
    static constexpr const char* kForwardServiceName = "default";

    explicit Uploader(QObject* parent = nullptr);
    ~Uploader() override;

    // Starts the upload library, opens the record database and the pass timer and runs the first
    // pass. False when the library or the database cannot be opened.
    bool Start(const QString& recordDbPath);
    // Hands one record's file to the library: the library's result, 0 when there was nothing to hand
    // over (the file is missing or not one of ours, and its record is gone).
    int UploadLogFile(const LogUploadRecord::UploadRecord& record);
    void CheckExitCondition();

    // The extra request headers of one record, on the given local day.
    static std::map<std::string, std::string> BuildHeaders(const LogUploadRecord::UploadRecord& record,
                                                           const QDate& today);
    // True for a regular file (not a link) inside the log folder or the crash-report folder: the only
    // files this program uploads or deletes.
    static bool isUploadableFile(const QString& path);

    // Tests shorten the pass, change the allowance and read another process list.
    void setPassInterval(int ms) { m_passIntervalMs = ms; }
    void setExitCheckAllowance(int checks) { m_maxCheckExitCount = checks; }
    void setProcessRoot(const QString& root) { m_processRoot = root; }
    int currCheckExitCount() const { return m_currCheckExitCount; }
    int maxCheckExitCount() const { return m_maxCheckExitCount; }
    LogUploadRecord& recordDb() { return m_recordDb; }

signals:
    void uploadProgressChanged(QString file_path, int ratio);

public slots:
    void OnUploadProgress(const QString& file_path, int ratio);
    void OnUploadFileTimer();

private:
    // What a file looked like when the library took it over.
    struct FileStamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp& other) const { return size == other.size && modified == other.modified; }
    };
    static FileStamp stampOf(const QString& path);
    // After a -3: an empty file is finished as uploaded; any other file is offered again later.
    void handleRefusal(const QString& path);

    LogUploadRecord m_recordDb;
    QTimer* m_uploadTimer = nullptr;  // child of this
    int m_currCheckExitCount = 0;
    int m_maxCheckExitCount = kExitCheckAllowance;

    int m_passIntervalMs = kPassIntervalMs;
    QString m_processRoot;
    // Files the library holds in this run, with their state then: the library keeps them until they are
    // complete, so they are handed over again only when they changed.
    QHash<QString, FileStamp> m_handedOver;
    // -3 refusals of non-empty files in this run.
    QHash<QString, int> m_refusals;
};

// The library's progress callback (on its worker thread).
void callback(const char* file_path, int ratio, void* context);

}  // namespace Lyn
