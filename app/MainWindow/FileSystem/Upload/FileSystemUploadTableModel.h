#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Http/FileSystem/FSUploadFileResponse.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"

namespace Lyn {

class FileSystemUploader;

// The process's one queue of local files going into the cloud file space, and the table its upload
// list shows. Each file is checked, its MD5 computed, the file service asked whether it needs sending,
// and then it is handed to the upload library through the uploader bridge, whose progress the queue
// follows. Uploads the library resumed from an earlier run get rows of their own (oldest, at the end).
// A file that changes while the library has it is checked and pre-checked again and handed over anew.
// Newest entries first. An entry is the signed-in user's: at a sign-in of another user the previous
// user's entries leave the queue (their uploads the library had stay in that user's library folder and
// resume at their next sign-in). GUI thread only; the MD5 runs on the global thread pool and every
// blocking call into the library on the uploader's library thread, so neither a large file nor a busy
// library worker stalls the GUI.
class FileSystemUploadTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The row's action button.
    enum Option { Finished = 0, Delete = 1, Retry = 2 };
    enum Column {
        SpacerColumn = 0,
        NameColumn = 1,
        ProgressColumn = 2,
        PercentColumn = 3,
        StatusColumn = 4,
        ActionColumn = 5,
        ColumnCount = 6,
    };
    static constexpr int kOptionRole = Qt::UserRole + 1;
    // The file name column's room.
    static constexpr int kNameElideWidth = 155;
    static constexpr int kNameFontPointSize = 12;
    // The file service's answer that the file is to be sent (anything but it, 0 and 35 fails the entry).
    static constexpr int kTransferNeededCode = 30;
    static constexpr int kAlreadyStoredCode = 0;

    // The process's queue, built on first use (after login: it starts the uploader) and kept until exit.
    // Each call has the library follow the signed-in user (followSignedInUser).
    static FileSystemUploadTableModel* getModelInstance();
    // A queue of its own (tests, benchmarks); the program uses getModelInstance().
    explicit FileSystemUploadTableModel(QObject* parent = nullptr);
    ~FileSystemUploadTableModel() override;

    // The one way in for a local file, into netFolder (a folder path ending with "/").
    void pushFront(const QString& netFolder, const QString& localPath, bool isPublic);
    // After another user signed in: the previous user's entries leave the queue, the library starts
    // again in the new user's folder (off the GUI thread), and the uploads it resumes there get their
    // rows once it has.
    void followSignedInUser();
    void remove(int row);
    void retry(int row);
    // The entry for that cloud path in the own space, or in the public one (both have the root "/").
    UploadFileInfoItem* findItemByNetPath(const QString& netPath, bool isPublic = false) const;
    bool checkIfAllFinished() const;
    // Calls into the upload library (hand-overs and cancels) queued or running; every hand-over of a
    // file to the library goes through one, so a test reads here that none was started.
    int pendingLibraryCalls() const { return static_cast<int>(m_libraryCalls.size()); }
    // The status text of an entry without an error: waiting, or the amount sent of its size.
    static QString getRatioMsg(const UploadFileInfoItem* item);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

public slots:
    void updateProgressByLocalPath(QString filePath, int ratio);
    // The library gave up on a file for now (refused, or its retries reached their longest wait).
    void onUploadFileFailed(const QString& filePath);
    // The library dropped a file that changed while it had it.
    void onUploadFileChanged(const QString& filePath);

signals:
    void oneTaskFinished(const Lyn::UploadFileInfoItem* item);
    void allTaskFinished();
    void oneTaskRemoved(const QString& fileNetPath);
    void sigItemListChanged(int num);

private:
    // Where an entry is on its way (the display reads the entry itself).
    enum class Stage {
        Idle,       // finished, failed, or nothing out
        Checking,   // its MD5 or its pre-check is out
        Waiting,    // to be sent, while the library sends the same local file for another entry
        Handing,    // the library is being given the file
        InLibrary,  // the library has it
        Removing,   // its upload is being cancelled; the row goes afterwards
    };
    struct Entry {
        std::unique_ptr<UploadFileInfoItem> item;
        Stage stage = Stage::Idle;
        quint64 attempt = 0;   // answers for an older attempt are dropped
        bool resumed = false;  // the library resumed it from an earlier run
        quint32 uid = 0;       // the user whose upload it is
    };
    // One blocking call into the library, and what to do with its answer on the GUI thread.
    struct LibraryCall {
        quint32 uid = 0;  // the user it is made for
        std::function<bool()> work;
        std::function<void(bool)> done;
    };

    bool addItemAndPrepareUpload(const QString& netFolder, const QString& localPath, bool isPublic);
    void ensureNeedUpload(Entry& entry);
    void onMd5Ready(quint64 attempt, const QString& md5);
    void applyPreCheckReply(Entry& entry, const FSUploadFileResponse& resp);
    void applyPreCheckNetError(Entry& entry);
    void startUpload(Entry& entry);
    void onHandedOver(quint64 attempt, bool accepted);
    void finishRemoval(quint64 attempt, const QString& localPath, bool cancelFailed);
    void setItemProgress(UploadFileInfoItem* item, int ratio);
    void markFailed(Entry& entry);
    void eraseRow(int row);
    // Starts the oldest entry waiting for this local file once the library has none of it.
    void startNextWaiting(const QString& localPath);
    bool libraryHolds(const QString& localPath, const Entry* except) const;
    static quint32 signedInUid();
    // At a sign-in of another user: the previous user's entries and calls not begun yet go. Their
    // library may still report on their files until it has stopped, so the new user's entries for those
    // files wait for the start in the new user's folder (the reports name only the local file).
    void dropOtherUsersEntries();
    void onLibraryFollowedUser(quint32 uid);
    void connectUploader(FileSystemUploader* uploader);
    // Rows for the uploads the library resumed at its last start, once each.
    void adoptResumedUploads();
    // The checks, the digest and the pre-check again, for a retry or for content that changed since
    // the library took it.
    void checkAgain(Entry& entry);
    // A resumed board save's copy in the cache has served once its upload ended or its row went: the
    // board save dialog that would delete it belonged to the earlier run.
    void discardResumedCopy(const Entry& entry);
    void emitColumnsChanged(int first, int last);

    // Calls into the library run one at a time on its own thread in the order they were made, so a
    // cancel never overtakes the upload it cancels.
    void runLibraryCall(quint32 uid, std::function<bool()> work, std::function<void(bool)> done);
    void startNextLibraryCall();

    Entry* entryByAttempt(quint64 attempt);
    Entry* entryByNetPath(bool isPublic, const QString& netPath);
    int rowOf(const Entry* entry) const;

    std::vector<Entry> m_entries;  // row order: newest first
    quint64 m_lastAttempt = 0;
    quint32 m_uid = 0;  // whose entries the queue holds
    // Local files the previous user's library had, until the library runs for the current user.
    QSet<QString> m_previousUserFiles;
    std::deque<LibraryCall> m_libraryCalls;
    bool m_libraryCallRunning = false;
    QPointer<FileSystemUploader> m_uploader;  // whose reports are connected
};

}  // namespace Lyn
