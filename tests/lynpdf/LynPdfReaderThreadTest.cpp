#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTemporaryDir>

#include "LynKey.h"
#include "LynPdfEngine.h"
#include "LynPdfFixtures.h"
#include "LynPdfManager.h"
#include "LynPdfReaderThread.h"
#include "LynPdfUtils.h"
#include "TestWait.h"

namespace {

using LynPdfTest::LogCapture;
using SkyvaneTest::waitUntil;

// A document on disk and a thread of our own whose finished keys are collected on this thread.
class LynPdfReaderThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        qRegisterMetaType<LynKey>("LynKey");
        m_path = m_dir.filePath(QStringLiteral("文档.pdf"));
        ASSERT_TRUE(LynPdfTest::writePdf(m_path, 5));
        m_md5 = LynPdfUtils::getFileMd5(m_path);
        QObject::connect(
            &m_thread, &LynPdfReaderThread::sigReadFinished, &m_context,
            [this](const LynKey& key) { m_finished.append(key); }, Qt::QueuedConnection);
    }

    LynKey key(int page, int scale = 100) const {
        LynKey k(page, QSize(40, 60), 5, m_path, m_md5);
        k.scale = scale;
        return k;
    }

    QList<int> finishedPages() const {
        QList<int> pages;
        for (const LynKey& k : m_finished) pages.append(k.page);
        return pages;
    }

    // Sends the first key and returns once the thread has taken it; holding the engine lock
    // keeps it busy with that key.
    void occupyThread(const LynKey& first) {
        m_thread.requestRead(first);
        ASSERT_TRUE(waitUntil([this] { return m_thread.pendingCount() == 0; }));
    }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_md5;
    QObject m_context;
    QList<LynKey> m_finished;
    LynPdfReaderThread m_thread;
};

TEST_F(LynPdfReaderThreadTest, RendersTheNewestRequestFirst) {
    LogCapture capture;
    {
        QMutexLocker engine(&LynPdfEngine::mutex());
        occupyThread(key(0));
        m_thread.requestRead(key(1));
        m_thread.requestRead(key(2));
        m_thread.requestRead(key(3));
        // Equal to a queued key whatever its scale: not queued twice.
        m_thread.requestRead(key(2, 49));
        EXPECT_EQ(m_thread.pendingCount(), 3);
    }
    ASSERT_TRUE(waitUntil([this] { return m_finished.size() == 4; }));
    EXPECT_EQ(finishedPages(), (QList<int>{0, 3, 2, 1}));
    EXPECT_EQ(
        capture.count(QStringLiteral("[LYNPDF] key is in work list,id=ms=0,0002_w_40_h_60_p2_s49"), QtCriticalMsg), 1);
    for (const LynKey& k : m_finished) {
        EXPECT_GE(k.ms, 0);
        EXPECT_EQ(k.scale, 100);
        // The thread writes only the lock file; the reader moves it.
        EXPECT_TRUE(QFileInfo(k.getSaveFilePath()).isFile()) << k.id().toStdString();
        EXPECT_FALSE(QFileInfo::exists(k.getImageFilePath()));
    }
}

TEST_F(LynPdfReaderThreadTest, AKeyEqualToTheOneInHandIsQueuedAgain) {
    LogCapture capture;
    {
        QMutexLocker engine(&LynPdfEngine::mutex());
        occupyThread(key(4));
        m_thread.requestRead(key(4));
        EXPECT_EQ(m_thread.pendingCount(), 1);
    }
    ASSERT_TRUE(waitUntil([this] { return m_finished.size() == 2; }));
    EXPECT_EQ(finishedPages(), (QList<int>{4, 4}));
    EXPECT_EQ(capture.count(QStringLiteral("key is in work list")), 0);
}

TEST_F(LynPdfReaderThreadTest, RemovedDocumentIsSignalledAndLeavesNoLockFile) {
    const LynKey k = key(1);
    // A lock file cut short by an earlier run must not survive a render that produced nothing.
    ASSERT_TRUE(LynPdfTest::writeBytes(k.getSaveFilePath(), QByteArray("\x89PNG\r\n\x1a\n", 8)));
    ASSERT_TRUE(QFile::remove(m_path));
    m_thread.requestRead(k);
    ASSERT_TRUE(waitUntil([this] { return m_finished.size() == 1; }));
    EXPECT_EQ(m_finished[0], k);
    EXPECT_FALSE(QFileInfo::exists(k.getSaveFilePath()));
    EXPECT_FALSE(QFileInfo::exists(k.getImageFilePath()));
}

TEST_F(LynPdfReaderThreadTest, StopEndsTheLoopAndTheNextRequestStartsItAgain) {
    EXPECT_FALSE(m_thread.isRunning());
    m_thread.requestRead(key(0));
    EXPECT_TRUE(m_thread.isRunning());
    ASSERT_TRUE(waitUntil([this] { return m_finished.size() == 1; }));
    m_thread.stop();
    ASSERT_TRUE(m_thread.wait(SkyvaneTest::kWaitMs));
    EXPECT_FALSE(m_thread.isRunning());
    m_thread.requestRead(key(1));
    EXPECT_TRUE(m_thread.isRunning());
    ASSERT_TRUE(waitUntil([this] { return m_finished.size() == 2; }));
    EXPECT_EQ(finishedPages(), (QList<int>{0, 1}));
}

TEST_F(LynPdfReaderThreadTest, ManagerStartsOneThreadAndStopsItWhenDestroyed) {
    LynPdfManager* manager = LynPdfManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(LynPdfManager::getInstance(), manager);
    QPointer<LynPdfReaderThread> thread = manager->getThread();
    QList<LynKey> finished;
    QObject::connect(
        thread.data(), &LynPdfReaderThread::sigReadFinished, &m_context,
        [&finished](const LynKey& k) { finished.append(k); }, Qt::QueuedConnection);
    manager->requestRead(key(2));
    EXPECT_TRUE(thread->isRunning());
    ASSERT_TRUE(waitUntil([&finished] { return finished.size() == 1; }));

    LynPdfManager::destroyInstance();
    EXPECT_TRUE(thread.isNull());
    LynPdfManager* again = LynPdfManager::getInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->getThread()->isRunning());

    // Objects go to the read thread only while it runs.
    QObject stays;
    again->moveToReadThread(&stays);
    EXPECT_EQ(stays.thread(), QThread::currentThread());
    again->requestRead(key(3));
    ASSERT_TRUE(again->getThread()->isRunning());
    QObject moves;
    again->moveToReadThread(&moves);
    EXPECT_EQ(moves.thread(), again->getThread());
    EXPECT_TRUE(waitUntil([this] { return QFileInfo::exists(key(3).getSaveFilePath()); }));
}

}  // namespace
