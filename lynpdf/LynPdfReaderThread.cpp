#include "LynPdfReaderThread.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#if defined(Q_OS_LINUX)
#include <sys/stat.h>
#endif

#include "LynPdfEngine.h"
#include "LynPdfEngineDocument.h"
#include "LynPdfUtils.h"

LynPdfReaderThread::LynPdfReaderThread() : QThread(nullptr) {}

LynPdfReaderThread::~LynPdfReaderThread() {
    stop();
    wait();
}

void LynPdfReaderThread::requestRead(const LynKey& key) {
    {
        QMutexLocker lock(&m_mutex);
        if (m_workList.contains(key)) {
            LynPdfUtils::doLog(QtWarningMsg, QStringLiteral("key is in work list,id=%1").arg(key.toLogString()));
        } else {
            m_workList.append(key);
            m_wake.wakeOne();
        }
    }
    if (!isRunning()) {
        m_isStop = false;
        start(QThread::InheritPriority);
    }
}

void LynPdfReaderThread::stop() {
    m_isStop = true;
    QMutexLocker lock(&m_mutex);
    m_wake.wakeAll();
}

int LynPdfReaderThread::pendingCount() const {
    QMutexLocker lock(&m_mutex);
    return m_workList.size();
}

bool LynPdfReaderThread::isIdle() const {
    QMutexLocker lock(&m_mutex);
    if (!m_workList.isEmpty()) return false;
    // A thread that is not running holds no document (it closes them all as it ends, and one that never ran
    // opened none), so a close asked of it meanwhile leaves it nothing to do.
    if (!isRunning()) return true;
    return m_waiting && !m_closePending;
}

void LynPdfReaderThread::retainDocument(const QString& path) {
    QMutexLocker lock(&m_mutex);
    ++m_retained[path];
}

void LynPdfReaderThread::releaseDocument(const QString& path) {
    QMutexLocker lock(&m_mutex);
    const auto it = m_retained.find(path);
    if (it == m_retained.end()) return;
    if (--it.value() <= 0) {
        m_retained.erase(it);
        // The loop closes the document now rather than at its next request.
        m_closePending = true;
        m_wake.wakeAll();
    }
}

int LynPdfReaderThread::openDocumentCount() const { return m_openDocuments; }

bool LynPdfReaderThread::FileStamp::operator==(const FileStamp& other) const {
    return size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs &&
           device == other.device && inode == other.inode;
}

LynPdfReaderThread::FileStamp LynPdfReaderThread::stampOf(const QString& path) {
    FileStamp stamp;
#if defined(Q_OS_LINUX)
    // The file's identity as well: a file moved over the path may have the old size and time.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
    stamp.size = static_cast<qint64>(st.st_size);
    stamp.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<qint64>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    stamp.device = static_cast<quint64>(st.st_dev);
    stamp.inode = static_cast<quint64>(st.st_ino);
#else
    const QFileInfo info(path);
    if (!info.isFile()) return stamp;
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000LL;
    stamp.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000LL;
#endif
    return stamp;
}

void LynPdfReaderThread::closeReleasedDocuments() {
    QList<QString> retained;
    {
        QMutexLocker lock(&m_mutex);
        m_closePending = false;
        if (m_documents.empty()) return;
        retained = m_retained.keys();
    }
    for (auto it = m_documents.begin(); it != m_documents.end();) {
        if (retained.contains(it->first)) {
            ++it;
        } else {
            it = m_documents.erase(it);
        }
    }
    m_openDocuments = static_cast<int>(m_documents.size());
}

LynPdfEngineDocument* LynPdfReaderThread::documentFor(const QString& path) {
    const FileStamp stamp = stampOf(path);
    auto it = m_documents.find(path);
    if (it != m_documents.end() && (stamp.size < 0 || it->second.stamp != stamp)) {
        // Replaced, rewritten or gone since it was loaded: what is there now is rendered, as when the
        // document was loaded for every page.
        m_documents.erase(it);
        it = m_documents.end();
    }
    if (it == m_documents.end()) {
        std::unique_ptr<LynPdfEngineDocument> document = LynPdfEngine::loadDocument(path);
        if (!document) {
            m_openDocuments = static_cast<int>(m_documents.size());
            return nullptr;
        }
        it = m_documents.emplace(path, OpenDocument{std::move(document), stamp}).first;
    }
    m_openDocuments = static_cast<int>(m_documents.size());
    return it->second.document.get();
}

void LynPdfReaderThread::run() {
    while (!m_isStop) {
        closeReleasedDocuments();
        QMutexLocker lock(&m_mutex);
        if (m_workList.isEmpty()) {
            m_waiting = true;
            m_wake.wait(&m_mutex, kIdlePollMs);
            m_waiting = false;
            continue;
        }
        const LynKey key = m_workList.takeLast();
        lock.unlock();
        doWork(key);
    }
    // The engine's documents are closed on the thread that used them.
    m_documents.clear();
    m_openDocuments = 0;
}

void LynPdfReaderThread::doWork(const LynKey& key) {
    QElapsedTimer clock;
    clock.start();
    QImage image;
    bool fromFinishedFile = false;
    // A page read ahead whose image is on disk already: decoded here. A damaged file is rendered again.
    if (!key.saveFileDirPath.isEmpty() && QFileInfo::exists(key.getImageFilePath())) {
        image = key.pixmap();
        fromFinishedFile = !image.isNull();
    }
    if (!fromFinishedFile) {
        bool rendered = false;
        if (LynPdfEngineDocument* document = documentFor(key.filePath)) {
            rendered = LynPdfUtils::render(document, key, &image);
        }
        // A document no reader holds open is closed before the key is signalled.
        closeReleasedDocuments();
        // A lock file left from an earlier run or an earlier failed render must not be promoted to a
        // finished image when this render did not produce it.
        if (!rendered) {
            image = QImage();
            if (!key.saveFileDirPath.isEmpty()) QFile::remove(key.getSaveFilePath());
        }
    }
    LynKey finished = key;
    finished.ms = static_cast<int>(clock.elapsed());
    emit sigReadFinished(finished, image, fromFinishedFile);
}
