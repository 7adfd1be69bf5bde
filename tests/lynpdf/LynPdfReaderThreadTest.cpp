#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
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

// Five 200 x 300 pages filled with one colour (red, green and blue from 0 to 1).
QByteArray filledPdf(const QByteArray& rgb) {
    const QByteArray content = rgb + " rg 0 0 200 300 re f";
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                              "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 >>"};
    for (int page = 0; page < 5; ++page) {
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 8 0 R >>");
    }
    objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    return LynPdfTest::assemblePdf(objects);
}

struct Finished {
    LynKey key;
    QImage image;
    bool fromFinishedFile = false;
};

class LynPdfReaderThreadDocumentTest : public LynPdfReaderThreadTest {
protected:
    void SetUp() override {
        LynPdfReaderThreadTest::SetUp();
        QObject::connect(
            &m_thread, &LynPdfReaderThread::sigReadFinished, &m_context,
            [this](const LynKey& key, const QImage& image, bool fromFinishedFile) {
                m_images.append({key, image, fromFinishedFile});
                m_openAtSignal.append(m_thread.openDocumentCount());
            },
            Qt::QueuedConnection);
    }

    // Renders the key and returns what the thread handed over.
    Finished readOne(const LynKey& k) {
        const int before = m_images.size();
        m_thread.requestRead(k);
        EXPECT_TRUE(waitUntil([&] { return m_images.size() == before + 1; }));
        return m_images.size() > before ? m_images.last() : Finished{};
    }

    QList<Finished> m_images;
    QList<int> m_openAtSignal;
};

TEST_F(LynPdfReaderThreadDocumentTest, ARenderHandsOverTheImageItWroteToTheLockFile) {
    const Finished done = readOne(key(2));
    ASSERT_FALSE(done.image.isNull());
    EXPECT_FALSE(done.fromFinishedFile);
    // Opaque RGB, as the reader serves pages, with the pixels the lock file holds.
    EXPECT_EQ(done.image.format(), QImage::Format_RGB32);
    const QImage written(done.key.getSaveFilePath());
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.format(), QImage::Format_ARGB32);
    EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) == done.image);
    EXPECT_EQ(done.image.pixelColor(10, 30), LynPdfTest::colourOf(2));
}

TEST_F(LynPdfReaderThreadDocumentTest, AFinishedImageOnDiskIsReadInsteadOfRendered) {
    // An image of another colour than the page: only read from the file could it come back so.
    QImage earlier(40, 60, QImage::Format_ARGB32);
    earlier.fill(QColor(1, 2, 3));
    const LynKey k = key(3);
    ASSERT_TRUE(earlier.save(k.getImageFilePath(), "PNG"));
    const Finished done = readOne(k);
    EXPECT_TRUE(done.fromFinishedFile);
    ASSERT_FALSE(done.image.isNull());
    EXPECT_EQ(done.image.pixelColor(20, 20), QColor(1, 2, 3));
    EXPECT_FALSE(QFileInfo::exists(k.getSaveFilePath()));

    // A damaged finished file is rendered again, as when nothing was there.
    const LynKey damaged = key(4);
    ASSERT_TRUE(LynPdfTest::writeBytes(damaged.getImageFilePath(), "not a png"));
    const Finished rendered = readOne(damaged);
    EXPECT_FALSE(rendered.fromFinishedFile);
    ASSERT_FALSE(rendered.image.isNull());
    EXPECT_EQ(rendered.image.pixelColor(10, 30), LynPdfTest::colourOf(4));
    EXPECT_TRUE(QFileInfo::exists(damaged.getSaveFilePath()));
}

TEST_F(LynPdfReaderThreadDocumentTest, ADocumentStaysLoadedOnlyWhileAReaderHoldsIt) {
    // Nobody holds it: loaded for the page and closed before the page is signalled.
    readOne(key(0));
    ASSERT_EQ(m_openAtSignal.size(), 1);
    EXPECT_EQ(m_openAtSignal.last(), 0);
    // Two readers hold it: it stays between pages until both let go.
    m_thread.retainDocument(m_path);
    m_thread.retainDocument(m_path);
    readOne(key(1));
    readOne(key(2));
    EXPECT_EQ(m_openAtSignal.mid(1), (QList<int>{1, 1}));
    m_thread.releaseDocument(m_path);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_thread.openDocumentCount(), 1);
    m_thread.releaseDocument(m_path);
    EXPECT_TRUE(waitUntil([this] { return m_thread.openDocumentCount() == 0; }));
    // A release too many changes nothing.
    m_thread.releaseDocument(m_path);
    // Held again: loaded again with the next page, and closed when the thread stops.
    m_thread.retainDocument(m_path);
    readOne(key(3));
    EXPECT_EQ(m_thread.openDocumentCount(), 1);
    m_thread.stop();
    ASSERT_TRUE(m_thread.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(m_thread.openDocumentCount(), 0);
}

TEST_F(LynPdfReaderThreadDocumentTest, AHeldDocumentWhoseFileIsReplacedIsLoadedAgain) {
    m_thread.retainDocument(m_path);
    EXPECT_EQ(readOne(key(0)).image.pixelColor(10, 30), LynPdfTest::colourOf(0));
    ASSERT_EQ(m_thread.openDocumentCount(), 1);

    // Another file moved over the path (as a finished download is): its pages are the ones rendered
    // (the document's own pages are white on their right half).
    const QString blue = m_dir.filePath(QStringLiteral("blue.pdf"));
    ASSERT_TRUE(LynPdfTest::writeBytes(blue, filledPdf("0 0 1")));
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_TRUE(QFile::rename(blue, m_path));
    const Finished afterMove = readOne(key(1));
    ASSERT_FALSE(afterMove.image.isNull());
    EXPECT_EQ(afterMove.image.pixelColor(10, 30), QColor(Qt::blue));
    EXPECT_EQ(afterMove.image.pixelColor(30, 30), QColor(Qt::blue));

    // The same file written again in place (longer, so that it differs even within the clock's step).
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(filledPdf("0 1 0") + "% a longer file than the blue one\n");
    file.close();
    const Finished afterRewrite = readOne(key(2));
    ASSERT_FALSE(afterRewrite.image.isNull());
    EXPECT_EQ(afterRewrite.image.pixelColor(10, 30), QColor(Qt::green));
    EXPECT_EQ(afterRewrite.image.pixelColor(30, 30), QColor(Qt::green));
    EXPECT_EQ(m_thread.openDocumentCount(), 1);

    // Gone: nothing is rendered, as when the document was loaded for every page.
    ASSERT_TRUE(QFile::remove(m_path));
    const Finished afterRemove = readOne(key(3));
    EXPECT_TRUE(afterRemove.image.isNull());
    EXPECT_FALSE(QFileInfo::exists(key(3).getSaveFilePath()));
    EXPECT_EQ(m_thread.openDocumentCount(), 0);
    m_thread.releaseDocument(m_path);
}

}  // namespace
