/*
 * Tests how the sensitive word list is fetched from a local test server, stored in the user's
 * cache and loaded on a worker thread. The endpoint's mode decides whether the list is served, not
 * found or cut off, and in the last two cases the built-in copy must be loaded. fetch() starts the
 * download and returns after the loader thread has ended, so the checks that follow read a settled
 * state.
 */
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "ClassroomWindow/Canvas/ChatView/SensityWordUtility.h"
#include "Common/core/PPathManager.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "NetTestEnvironment.h"
#include "SensitiveWordsEndpoint.h"
#include "TestWait.h"

namespace {

using Mode = SkyvaneServers::SensitiveWordsEndpoint::Mode;

class SensityWordDownloadTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The user id comes first, because the cache path below depends on it.
        PSingleton<PPathManager>::getInstance()->setUserId(QStringLiteral("13800000001"));
        cachePath = PSingleton<PPathManager>::getInstance()->joinUserCachePath(SensityWordUtility::kCacheFileName);
        // Removes what an earlier run may have left, so a file found later was written by this
        // case.
        QFile::remove(cachePath);
        words = std::make_unique<SkyvaneServers::SensitiveWordsEndpoint>(
            service(), QByteArray("servedword\r\nzz top\r\nthird\r\nfourth\r\nfifth"));
    }
    void TearDown() override {
        // Lets open replies finish before the server side is torn down.
        SkyvaneTest::waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        NetTest::TearDown();
    }
    // Fetches and waits until the loader has run; the thread the loader ran on comes back in loaderThread.
    void fetch(Lyn::SensityWordUtility& utility) {
        // A direct connection runs the lambda in the thread that emits finished(), which is the
        // loader itself. A queued one would run on the GUI thread and record the wrong thread. It
        // is connected before the download starts, so the signal cannot be missed.
        QObject::connect(
            &utility, &QThread::finished, &utility, [this] { loaderThread = QThread::currentThread(); },
            Qt::DirectConnection);
        utility.DownloadSensityWordFile();
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return loaderThread.load() != nullptr; }));
        // finished() is emitted shortly before the thread really ends, so wait() is still needed.
        ASSERT_TRUE(utility.wait(SkyvaneTest::kWaitMs));
    }

    using SensityWordUtility = Lyn::SensityWordUtility;
    std::unique_ptr<SkyvaneServers::SensitiveWordsEndpoint> words;
    std::atomic<QThread*> loaderThread{nullptr};
    QString cachePath;
};

TEST_F(SensityWordDownloadTest, ListComesIntoTheUserCacheAndLoadsOffTheGuiThread) {
    SensityWordUtility utility;
    fetch(utility);
    EXPECT_EQ(words->getCount(), 1);
    EXPECT_EQ(utility.listPath(), cachePath);
    EXPECT_TRUE(QFileInfo::exists(cachePath));
    EXPECT_TRUE(utility.isLoaded());
    EXPECT_NE(loaderThread.load(), QThread::currentThread());
    // The utility is itself the QThread, so the loader's current thread is the object under test.
    EXPECT_EQ(loaderThread.load(), static_cast<QThread*>(&utility));
    // Matching ignores case and returns the spelling found in the text, not the one in the list.
    // Below, "zz top" also matches "ZZTop", so the blank in the listed word does not count.
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("ServedWord!")), QStringLiteral("ServedWord"));
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("ZZTop")), QStringLiteral("ZZTop"));
    // The served list replaced the built-in one.
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("加微信")), QString());
}

TEST_F(SensityWordDownloadTest, NotFoundLoadsTheBuiltInCopyOverAnOldCachedFile) {
    words->setMode(Mode::NotFound);
    // The cache folder may not exist yet, and opening the file for writing would then fail.
    PPathManager::mkPath(QFileInfo(cachePath).absolutePath());
    QFile old(cachePath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("oldword");
    old.close();
    SensityWordUtility utility;
    fetch(utility);
    EXPECT_EQ(utility.listPath(), SensityWordUtility::kResourceListPath);
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("加微信")), QStringLiteral("加微信"));
    // The old cached file is still a readable list, but a failed fetch must not fall back on it.
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("oldword")), QString());
}

TEST_F(SensityWordDownloadTest, DroppedConnectionLoadsTheBuiltInCopy) {
    words->setMode(Mode::Drop);
    SensityWordUtility utility;
    fetch(utility);
    EXPECT_EQ(utility.listPath(), SensityWordUtility::kResourceListPath);
    EXPECT_TRUE(utility.isLoaded());
    // The built-in copy is also loaded off the GUI thread.
    EXPECT_NE(loaderThread.load(), QThread::currentThread());
}

}  // namespace
