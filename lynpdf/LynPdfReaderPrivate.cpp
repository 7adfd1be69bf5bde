/*
 * Schedules page reads for one reader and turns the answers into images. A request goes from
 * getPagePixmap through doReaderPage into the pending list, and doReadRequestOne hands the last
 * key to the shared read thread. The answer arrives in onReadFinished, which caches the image and
 * signals the reader, or records a smaller scale and queues a retry for onRereadTimeout, then
 * sends the next key. m_isReading keeps this reader to one outstanding request, and nothing is
 * scheduled before open has succeeded.
 */
#include "LynPdfReaderPrivate.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "LynPdfManager.h"
#include "LynPdfReader.h"
#include "LynPdfReaderThread.h"
#include "LynPdfUtils.h"

namespace {

const char* const kVersion = "1.0.0";

QString keyIds(const QList<LynKey>& keys) {
    QStringList ids;
    ids.reserve(keys.size());
    for (const LynKey& key : keys) ids.append(key.id());
    return ids.join(QLatin1Char(','));
}

}  // namespace

LynPdfReaderPrivate::LynPdfReaderPrivate(LynPdfReader* reader) : QObject(nullptr), m_reader(reader) {
    qRegisterMetaType<LynKey>("LynKey");
    connect(&m_rereadTimer, &QTimer::timeout, this, &LynPdfReaderPrivate::onRereadTimeout);
    m_rereadTimer.setInterval(kRereadIntervalMs);
    attachReadThread();
}

LynPdfReaderPrivate::~LynPdfReaderPrivate() {
    close();
    LynPdfUtils::doLog(QtWarningMsg,
                       QStringLiteral("%1,%2").arg(QLatin1String(Q_FUNC_INFO), QString::number(__LINE__)));
}

LynPdfReaderPrivate* LynPdfReaderPrivate::get(LynPdfReader* reader) { return reader ? reader->d.get() : nullptr; }

void LynPdfReaderPrivate::attachReadThread() {
    LynPdfReaderThread* thread = LynPdfManager::getInstance()->getThread();
    if (m_readThread == thread) return;
    // The pointer goes null when the old thread object is destroyed; without this reset
    // m_isReading would stay true and doReaderPage would send no further key.
    if (m_readThread.isNull() && m_isReading) {
        m_isReading = false;
        m_inFlight.reset();
    }
    m_readThread = thread;
    connect(thread, &LynPdfReaderThread::sigReadFinished, this, &LynPdfReaderPrivate::onReadFinished);
    // A new manager's thread knows nothing of the document this reader holds open.
    if (m_isOpen && !m_isPause) holdDocument();
}

// Retains at most once per thread and path, so repeated open calls stay balanced with the single
// release that close makes.
void LynPdfReaderPrivate::holdDocument() {
    if (m_readThread.isNull() || (m_holdingThread == m_readThread && m_heldPath == m_fileInfo.path)) return;
    releaseDocument();
    m_holdingThread = m_readThread;
    m_heldPath = m_fileInfo.path;
    m_holdingThread->retainDocument(m_heldPath);
}

void LynPdfReaderPrivate::releaseDocument() {
    if (!m_holdingThread.isNull()) m_holdingThread->releaseDocument(m_heldPath);
    m_holdingThread.clear();
    m_heldPath.clear();
}

// Compares the text first, then the absolute paths, so a.pdf and /docs/a.pdf match when the
// working directory is /docs. Symbolic links are not resolved and count as different documents.
bool LynPdfReaderPrivate::isSameDocument(const QString& filePath) const {
    if (filePath == m_fileInfo.path) return true;
    return QFileInfo(filePath).absoluteFilePath() == QFileInfo(m_fileInfo.path).absoluteFilePath();
}

bool LynPdfReaderPrivate::open(const QString& filePath) {
    if (m_isOpen) {
        // A reader stays with its first document; answering true for another file would show
        // the wrong pages under the new name.
        if (!isSameDocument(filePath)) {
            LynPdfUtils::doLog(QtInfoMsg,
                               QStringLiteral("open refused,%1,reader holds %2").arg(filePath, m_fileInfo.path));
            return false;
        }
        m_isPause = false;
        m_rereadTimer.start();
        holdDocument();
        return true;
    }
    m_isPause = false;
    m_isOpen = LynPdfUtils::openFile(filePath, m_fileInfo);
    if (!m_isOpen) {
        LynPdfUtils::doLog(QtInfoMsg, QStringLiteral("open file is error,%1").arg(filePath));
        return false;
    }
    LynPdfUtils::trimCacheDir(LynPdfUtils::cacheDirPath(m_fileInfo.path, m_fileInfo.md5), kCacheDirLimitBytes);
    m_rereadTimer.start();
    holdDocument();
    return true;
}

void LynPdfReaderPrivate::close() {
    LynPdfUtils::doLog(QtInfoMsg,
                       QStringLiteral("close %1,%2,m_fileInfo=%3")
                           .arg(QLatin1String(Q_FUNC_INFO), QString::number(__LINE__), m_fileInfo.toLogString()));
    // m_isOpen and m_fileInfo are kept, so open can resume without loading the file information
    // again. m_isReading and m_inFlight are kept too: a request already sent is still answered,
    // and onReadFinished frees the slot then.
    m_isPause = true;
    releaseDocument();
    m_runningReaderHList.clear();
    m_rereadList.clear();
    m_rereadTimer.stop();
    m_cacheList.clear();
    m_scaleMap.clear();
}

QImage LynPdfReaderPrivate::getPagePixmap(int page, const QSize& size, bool isFocus) {
    LynKey key(page, size, m_fileInfo.pageCount, m_fileInfo.path, m_fileInfo.md5);
    // A scale recorded after a failed render replaces the key's own, so the lookups below ask for
    // the reduced image.
    const auto scale = m_scaleMap.constFind(key);
    if (scale != m_scaleMap.constEnd()) key.scale = scale.value();
    for (const QPair<LynKey, QImage>& entry : qAsConst(m_cacheList)) {
        if (entry.first == key) return entry.second;
    }
    // Off screen: a finished image on disk is read on the read thread, like a render.
    if (!isFocus) {
        doReaderPage(key, false);
        return QImage();
    }
    const QImage image = key.pixmap();
    if (!image.isNull()) {
        pushCacheList(image, key);
        return image;
    }
    doReaderPage(key, isFocus);
    return QImage();
}

QString LynPdfReaderPrivate::getFilePath() const { return m_fileInfo.path; }

int LynPdfReaderPrivate::getPageCount() const { return m_fileInfo.pageCount; }

QSizeF LynPdfReaderPrivate::getDefaultPageSize() const { return m_fileInfo.size; }

QSizeF LynPdfReaderPrivate::getPageSize(int page) const {
    if (page < 0 || page >= m_fileInfo.pageSizes.size()) return m_fileInfo.size;
    return m_fileInfo.pageSizes[page];
}

QString LynPdfReaderPrivate::getVersion() const { return QLatin1String(kVersion); }

bool LynPdfReaderPrivate::isOpen() const { return m_isOpen; }

void LynPdfReaderPrivate::doReaderPage(const LynKey& requested, bool isFocus) {
    LynKey key = requested;
    const auto scale = m_scaleMap.constFind(key);
    if (scale != m_scaleMap.constEnd()) {
        key.scale = scale.value();
        if (!key.valid()) return;
        LynPdfUtils::doLog(QtInfoMsg, QStringLiteral("scale key=%1").arg(key.id()));
    }
    if (!key.valid() || !m_isOpen) return;
    // Taking the key out first means that asking again moves it to its new place instead of
    // listing it twice.
    m_rereadList.removeAll(key);
    m_runningReaderHList.removeAll(key);
    if (isFocus) {
        m_runningReaderHList.append(key);
    } else {
        const int n = m_runningReaderHList.size();
        // With 5 keys pending the index is 5 - 2 = 3, in front of the newest two. With 0, 1 or 2
        // pending, max(n, 2) - 2 gives 0, so the index cannot go negative.
        m_runningReaderHList.insert(std::max(n, kLookAheadBehind) - kLookAheadBehind, key);
    }
    // The front has the lowest priority, so a seventh key drops the first. If the dropped key is
    // in flight, its image is still cached on success, but a failure is not retried.
    while (m_runningReaderHList.size() > kMaxPendingKeys) {
        m_rereadList.removeAll(m_runningReaderHList.first());
        m_runningReaderHList.removeFirst();
    }
    attachReadThread();
    if (!m_isReading && !m_runningReaderHList.isEmpty()) doReadRequestOne();
}

void LynPdfReaderPrivate::doReadRequestOne() {
    if (m_isReading || m_runningReaderHList.isEmpty()) return;
    // The key stays in the list while it is read; onReadFinished removes it and uses its presence
    // to decide whether a failure is retried.
    const LynKey key = m_runningReaderHList.last();
    m_isReading = true;
    m_inFlight = key;
    LynPdfManager::getInstance()->requestRead(key);
}

// Evicts by insertion order: a fourth image drops the first, and a hit in getPagePixmap does not
// renew an entry.
void LynPdfReaderPrivate::pushCacheList(const QImage& image, const LynKey& key) {
    m_cacheList.append(qMakePair(key, image));
    while (m_cacheList.size() > kMaxCachedImages) m_cacheList.removeFirst();
}

QList<LynKey> LynPdfReaderPrivate::cachedKeys() const {
    QList<LynKey> keys;
    for (const QPair<LynKey, QImage>& entry : m_cacheList) keys.append(entry.first);
    return keys;
}

void LynPdfReaderPrivate::onReadFinished(const LynKey& key, const QImage& delivered, bool fromFinishedFile) {
    // The thread's signal reaches each connected reader, so answers for other documents are
    // dropped here. A page of the same document passes even when another reader asked for it, and
    // is cached here as well.
    if (key.md5 != m_fileInfo.md5 || key.filePath != m_fileInfo.path) return;
    if (m_inFlight && *m_inFlight == key) {
        m_isReading = false;
        m_inFlight.reset();
    }
    // Looked up before the removal: -1 means the key was pushed out, cleared by close or not
    // requested by this reader.
    const int keyIndex = m_runningReaderHList.indexOf(key);
    m_runningReaderHList.removeAll(key);
    // When the finished file is already there (another reader moved it first) the rename fails
    // and that file serves.
    const bool moved = key.renamePath();
    // The thread's image is what the finished file holds when this reader moved the thread's lock
    // file there or the thread read it from there; only otherwise is the file read here.
    const QImage image = !delivered.isNull() && (moved || fromFinishedFile) ? delivered : key.pixmap();
    m_rereadList.removeAll(key);
    if (!image.isNull()) {
        pushCacheList(image, key);
        if (m_reader) emit m_reader->sigReadFinished(key.page, key.getSize());
        // A page read back from its file adds nothing to the folder.
        if (!fromFinishedFile && ++m_finishedSinceTrim >= kTrimEveryFinished) {
            m_finishedSinceTrim = 0;
            LynPdfUtils::trimCacheDir(key.saveFileDirPath, kCacheDirLimitBytes);
        }
    } else {
        LynKey retry = key;
        // Integer division drops the fraction: 49 * 7 / 10 is 343 / 10, so 34. The scale is
        // recorded even when no retry is queued, for later requests to use.
        retry.scale = key.scale * kRereadScaleTenths / 10;
        m_scaleMap.insert(retry, retry.scale);
        if (!m_isPause && m_isOpen && keyIndex >= 0 && retry.valid()) {
            LynPdfUtils::doLog(QtInfoMsg, QStringLiteral("reread key=%1").arg(retry.id()));
            // Added at the front and taken from the back by onRereadTimeout, so the page that
            // failed first is retried first.
            m_rereadList.prepend(retry);
        }
    }
    // A slot run by the signal above may already have started a read; this call then returns
    // without sending a second one.
    doReadRequestOne();
}

void LynPdfReaderPrivate::onRereadTimeout() {
    if (!m_isOpen || m_isPause) return;
    // At most one key is retried per tick, and none while a read is outstanding; the list then
    // waits for a later tick.
    if (m_rereadList.isEmpty() || m_isReading) return;
    const QString before = QStringLiteral("m_rereadList=%1").arg(m_rereadList.size());
    const QString rereadIds = QStringLiteral("%1=(%2)").arg(QStringLiteral("m_rereadList"), keyIds(m_rereadList));
    const LynKey key = m_rereadList.takeLast();
    const QString runningIds =
        QStringLiteral("%1=(%2)").arg(QStringLiteral("m_runningReaderHList"), keyIds(m_runningReaderHList));
    LynPdfUtils::doLog(QtInfoMsg, QStringList{QStringLiteral("onRereadTimeout"), before, rereadIds, runningIds,
                                              QStringLiteral("reread key=%1").arg(key.id())}
                                      .join(QLatin1Char(';')));
    doReaderPage(key, false);
}
