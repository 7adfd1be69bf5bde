#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <map>
#include <memory>

#include "LynKey.h"

class LynPdfEngineDocument;

// The one thread of the process that renders pages. Requests queue up in a work list and the
// newest is rendered first; every finished key, rendered or not, is signalled with the time spent.
// A key whose finished image is already on disk is read from there instead (so that pages read ahead
// are decoded here, not on the readers' thread). A document stays loaded on this thread while a reader
// holds it open, and is loaded again when its file changes; others are closed after their render.
class LynPdfReaderThread : public QThread {
    Q_OBJECT

public:
    // How long the idle loop sleeps before it looks at the work list and the stop flag again;
    // a new request wakes it at once.
    static constexpr int kIdlePollMs = 50;

    LynPdfReaderThread();
    ~LynPdfReaderThread() override;

    // Queues the key unless an equal key is already queued; starts the thread when it is not
    // running. Called on the readers' thread.
    void requestRead(const LynKey& key);
    // Asks the loop to end after the key in hand.
    void stop();

    // Keys waiting in the work list (not the one being rendered).
    int pendingCount() const;
    // Whether the thread has nothing in hand: no key waiting or being rendered, and no document let go of
    // that is still to be closed (it waits for work, or has not started).
    bool isIdle() const;

    // A reader that opened the document at `path` keeps it loaded between its pages until it lets go
    // (one release for every retain). Called on the readers' thread.
    void retainDocument(const QString& path);
    void releaseDocument(const QString& path);
    // Documents loaded on this thread right now.
    int openDocumentCount() const;

signals:
    // `image` is the page the key names when the thread has it at hand: the one it wrote to the
    // key's lock file, or, when `fromFinishedFile`, the one it read from the key's finished file.
    void sigReadFinished(const LynKey& key, const QImage& image, bool fromFinishedFile);

protected:
    void run() override;

private:
    // What identifies one version of a file on disk.
    struct FileStamp {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp& other) const;
        bool operator!=(const FileStamp& other) const { return !(*this == other); }
    };
    struct OpenDocument {
        std::unique_ptr<LynPdfEngineDocument> document;
        FileStamp stamp;
    };
    static FileStamp stampOf(const QString& path);

    void doWork(const LynKey& key);
    // The loaded document of the key's file: the one kept for it while it is unchanged, otherwise
    // loaded now (and kept when a reader holds it open). Null when the file cannot be loaded.
    LynPdfEngineDocument* documentFor(const QString& path);
    // Closes the documents that no reader holds open any more.
    void closeReleasedDocuments();

    QList<LynKey> m_workList;
    QHash<QString, int> m_retained;  // under m_mutex
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_waiting = false;       // under m_mutex: the loop waits for work
    bool m_closePending = false;  // under m_mutex: a document was let go of and is not closed yet
    std::atomic<bool> m_isStop{false};
    std::atomic<int> m_openDocuments{0};
    // Only touched on this thread.
    std::map<QString, OpenDocument> m_documents;
};
