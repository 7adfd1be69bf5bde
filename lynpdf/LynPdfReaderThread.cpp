#include "LynPdfReaderThread.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>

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

void LynPdfReaderThread::run() {
    while (!m_isStop) {
        QMutexLocker lock(&m_mutex);
        if (m_workList.isEmpty()) {
            m_wake.wait(&m_mutex, kIdlePollMs);
            continue;
        }
        const LynKey key = m_workList.takeLast();
        lock.unlock();
        doWork(key);
    }
}

void LynPdfReaderThread::doWork(const LynKey& key) {
    QElapsedTimer clock;
    clock.start();
    bool rendered = false;
    if (std::unique_ptr<LynPdfEngineDocument> document = LynPdfEngine::loadDocument(key.filePath)) {
        rendered = LynPdfUtils::render(document.get(), key);
    }  // closed before the key is signalled
    // A lock file left from an earlier run or an earlier failed render must not be promoted to a
    // finished image when this render did not produce it.
    if (!rendered && !key.saveFileDirPath.isEmpty()) QFile::remove(key.getSaveFilePath());
    LynKey finished = key;
    finished.ms = static_cast<int>(clock.elapsed());
    emit sigReadFinished(finished);
}
