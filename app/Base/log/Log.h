#pragma once

#include <QFile>
#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

namespace Lyn {

class LogUploadRecord;

enum LogLevel { LOG_DEBUG = 0, LOG_INFO = 1, LOG_WARNING = 2, LOG_ERROR = 3 };

// The log file of one run. Any thread formats its line and queues it under one lock; this thread alone
// writes the file, in batches with one flush each. "-debug" sends every line to the console instead.
class Log : public QThread {
    Q_OBJECT
public:
    // A run log that grows to this size is rotated: its lines move to a numbered file beside it and the
    // run's file starts again with a marker line.
    static constexpr qint64 kMaxLogFileBytes = 1048576000;
    // Log and dump files of the log folder older than this many calendar days go at each start.
    static constexpr int kKeepLogDays = 7;
    // printf-style lines are formatted into a buffer of this size (longer text is cut).
    static constexpr int kFormatBufferBytes = 4096;
    // After the first line of a burst the log thread waits this long for more before writing.
    static constexpr unsigned long kBatchGatherMs = 2;

    static Log& GetInstance();
    ~Log() override;

    void SetKey(const QString& key);
    QString key() const { return m_key; }
    // Starts the log: the run's file, the log thread and the Qt message handler ("-debug": none of them).
    bool Init();
    bool Init(const QStringList& arguments);
    void UnInit();

    void LogMsg(LogLevel level, const QString& message);
    void LogMsgWithParam(LogLevel level, const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(3, 4);
    static QString GetFormattedMsg(LogLevel level, const QString& message);
    void SetSync(bool sync);

    bool CreateLogFile(const QString& folder);
    static void ClearLogFile(const QString& folder, int days);
    bool IsMaxFileSize() const;
    void CreateConnections();

    // Hand-off to the log uploader: the record store in the log folder, the uploader process, the files
    // queued at login, class entry and exit.
    // Marks what an earlier run left ready. Crash reports are queued at login (SetUserInfo), under the
    // user they are filed under.
    void InitAndCheckUploadLog();
    bool InitLogRecord();
    void StartUploadProc();
    void SetUserInfo(quint32 uid, const QString& account, const QString& name);
    // Queues the crash reports of the crash-report folder (the name is kept from the platform it was first
    // written for).
    void uploadMacDumps();
    void SetOrderId(const QString& orderId);
    void UploadLogFile();
    // A crash reported by an in-process reporter; may run on any thread.
    void OnCrashHandler(const char* crashInfo, const char* dumpFilePath);

    // Where crash reports are written and collected; defaults to "<app data>/CrashReports".
    void SetCrashReportDir(const QString& folder) { m_crashReportDir = folder; }
    QString crashReportDir() const;
    QString recordDbPath() const { return m_recordDbPath; }
    QString logFilePath() const;
    bool isDebugMode() const { return m_debug; }
    Qt::HANDLE mainThreadId() const { return m_mainThreadId; }
    QSharedPointer<LogUploadRecord> uploadRecord() const { return m_uploadRecord; }
    void setUploadRecord(const QSharedPointer<LogUploadRecord>& record) { m_uploadRecord = record; }
    // Tests use a small limit instead of a gigabyte.
    void SetMaxFileSize(qint64 bytes);

signals:
    void crashHappened(QString crash_info, QString dump_file_path);

public slots:
    void OnCrashHappened(QString crash_info, QString dump_file_path);

protected:
    void run() override;

private:
    Log();
    void writeLines(const QStringList& lines);
    // The same with m_fileLock already held.
    void writeLinesLocked(const QStringList& lines);
    // Only files of the log folder and the crash-report folder are ever handed to the uploader.
    bool isUploadablePath(const QString& path) const;
    bool queueFile(const QString& path, int logType, int flag);
    void rotateFile();
    // Queues the moved-aside parts of a full log, ready, once a user is known (main thread).
    void queueRotatedParts();
    // The crash hook: inside the signal handler, writes the lines still queued and the crash line into
    // the log file with write(2). Best effort, async-signal-safe; the process ends right after.
    static void writeCrashLines(const char* reportPath, int signo);

    std::atomic<bool> m_sync{false};
    bool m_debug = false;
    // The open file and its byte count; guarded by m_fileLock (the log thread and sync writes share it).
    std::unique_ptr<QFile> m_file;
    qint64 m_fileBytes = 0;
    // The open file's descriptor (-1 when none), for the crash hook, which may not ask m_file.
    std::atomic<int> m_fileFd{-1};
    // Parts of the run's log moved aside by a rotation and not queued yet; guarded by m_rotatedLock.
    QStringList m_rotatedParts;
    QMutex m_rotatedLock;
    QString m_logFilePath;
    QSharedPointer<LogUploadRecord> m_uploadRecord;
    QString m_key;
    // m_running and m_accepting are guarded by m_queueLock.
    bool m_running = false;
    bool m_accepting = false;
    bool m_threadWaiting = false;
    mutable QMutex m_queueLock;
    QWaitCondition m_queueCondition;
    QStringList m_lineQueue;
    mutable QMutex m_fileLock;
    Qt::HANDLE m_mainThreadId = nullptr;
    QString m_recordDbPath;
    qint64 m_maxFileBytes = kMaxLogFileBytes;
    QString m_crashReportDir;
};

// Entry points for an in-process crash reporter.
void CrashHandlerCb(const char* crashInfo, const char* dumpFilePath);
bool MinidumpCallback(const char* dumpDir, const char* minidumpId, void* context, bool succeeded);

// The Qt message handler: debug and info and critical messages become log lines; warnings are dropped.
void outputMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

}  // namespace Lyn
