#pragma once

#include <QMap>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include "MainWindow/FileSystem/Upload/FileSystemUploadWidget.h"

class QTimer;

namespace Lyn {

class FileSystemHttpHelper;
struct FSFileResponse;
struct FSGetFileResponse;
struct FileStatusInfo;
class UploadFileInfoItem;

// The classroom's upload panel: the upload list window, plus following each file the classroom hands
// it until the cloud file service has stored it, then handing the file's record back.
class ClassRoomUploadWidget : public FileSystemUploadWidget {
    Q_OBJECT

public:
    static constexpr int kTickMs = 1000;
    // Record requests back off from one tick, doubling, to this many ticks between two requests...
    static constexpr int kMaxDelayTicks = 30;
    // ...and a file not stored after this many ticks is given up (ten minutes at the default tick).
    static constexpr int kGiveUpTicks = 600;
    static constexpr int kStoredStatus = 2;

    struct FetchRecord {
        qint32 fetchTimes = 0;
        bool isPublic = false;
        int delayTicks = 1;   // ticks between this request and the next
        int waitTicks = 0;    // ticks left before the next request
        int elapsedTicks = 0;  // since the upload finished
    };

    explicit ClassRoomUploadWidget(QWidget* parent = nullptr);
    ~ClassRoomUploadWidget() override;

    void addFile(const QString& netFolder, const QString& localPath, bool isPublic) override;
    void addFilesForScreenShot(const QString& netFolder, const QStringList& localPaths);
    bool isNeedClose() const;
    void closeAndPauseTimer();

    // The tick; the default is the real one, tests shorten it.
    void setTickInterval(int ms);
    bool isTicking() const;
    const QSet<QString>& getPendingPaths() const { return m_pendingPaths; }
    const QMap<QString, FetchRecord>& getAwaitingRecords() const { return m_awaiting; }

signals:
    void dragFileUploadDone(const Lyn::FSFileResponse& resp);

public slots:
    void slotOneFinished(const Lyn::UploadFileInfoItem* item);
    void slotAllTaskFinished();
    void slotTaskRemoved(QString netPath);
    void slotTimeout();
    void slotDropFileInfo(QSharedPointer<Lyn::FSGetFileResponse> resp);
    // A pushed file status (the cloud file notifier's): a stored file needs no more asking.
    void slotFileStatusUpdated(const Lyn::FileStatusInfo& info);

private:
    void closeIfIdle();
    void finish(const Lyn::FSFileResponse& record);

    QSet<QString> m_pendingPaths;
    QMap<QString, FetchRecord> m_awaiting;
    FileSystemHttpHelper* m_client = nullptr;
    QTimer* m_timer = nullptr;
};

}  // namespace Lyn
