/*
 * Runs the download manager, its tasks and the helper against a local service and checks three
 * things: the signals that arrive, the files left on disk and the requests the service saw. The
 * fixture serves a handful of paths under "/files/" (one whole, one slow, one that stalls, the
 * rest 404) and gives each test its own folder. The manager is a single instance shared by the
 * tests and keeps its tasks by target path, so the path, not the address, decides whether two
 * downloads are one. Tests that need a shorter inactivity window prepare a task first and start it
 * afterwards; the others start it in one call.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Http/Download/DownloadHelper.h"
#include "Http/Download/Manager/DownloadTask.h"
#include "Http/Download/Manager/GlobalDownloadManager.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "NetTestEnvironment.h"
#include "TempHome.h"
#include "TestWait.h"

using Lyn::DownloadHelper;
using Lyn::DownloadTask;
using Lyn::GlobalDownloadManager;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::readFile;
using SkyvaneTest::waitUntil;
using SkyvaneTest::writeFile;

namespace {

// Shortened inactivity window of these tests.
constexpr int kTestInactivityMs = 300;

// The manager and the network worker outlive this fixture, while content and m_dir are new for
// each test. A transfer still running at the end would therefore reach into the next test, which
// is what TearDown guards against.
class DownloadTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        content = QByteArray(150000, 'x');
        // A marker letter every 97 bytes makes position matter in the comparisons: byte 0 is 'a',
        // byte 97 is 't' (97 % 26 = 19), byte 194 is 'm'. Plain 'x' throughout would hide chunks
        // written in the wrong order.
        for (int i = 0; i < content.size(); i += 97) content[i] = static_cast<char>('a' + i % 26);
        // Paths are matched as they travel on the request line, so the Chinese name is listed in
        // its percent-encoded form. A name sent in another spelling falls through to the 404,
        // whose body "missing" must never end up in a target file.
        service().onPrefix("GET", "/files/", [this](const ServedRequest& r) {
            if (r.path == "/files/doc.pdf" || r.path == "/files/%E8%AF%BE%20a.pdf") return ServedReply::raw(200, content);
            if (r.path == "/files/slow.bin") return ServedReply::raw(200, content.left(20000)).throttled(2000, 60);
            if (r.path == "/files/stall.bin") return ServedReply::raw(200, content).stallAfter(1000, 3000);
            return ServedReply::raw(404, "missing");
        });
    }
    void TearDown() override {
        // Replies told to stop still finish on the worker; let them before the next test.
        waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        NetTest::TearDown();
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString url(const QString& name) { return service().url(QStringLiteral("/files/") + name); }
    int requestsFor(const QByteArray& name) { return service().requestsTo("/files/" + name).size(); }

    QByteArray content;
    QTemporaryDir m_dir;
};

}  // namespace

// The data is expected under the final name with no ".tmp" file left beside it, and the path must
// be free in the manager's table again, or a later download to it would be taken for a repeat.
TEST_F(DownloadTest, CompleteDownloadIsPutInPlace) {
    auto task = GlobalDownloadManager::getInstance()->download(url("doc.pdf"), path("doc.pdf"));
    // The spies are attached after the download has started. This holds only as long as the task
    // reports through the event loop, which first runs in wait() below.
    QSignalSpy finished(task.data(), &DownloadTask::finished);
    QSignalSpy progress(task.data(), &DownloadTask::progressChanged);
    ASSERT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(finished.at(0).at(0).toString(), path("doc.pdf"));
    EXPECT_EQ(readFile(path("doc.pdf")), content);
    EXPECT_FALSE(QFile::exists(path("doc.pdf.tmp")));
    ASSERT_GT(progress.count(), 0);
    // The second argument of the last progress report is the number of bytes received, here all
    // 150000.
    EXPECT_EQ(progress.last().at(1).toLongLong(), content.size());
    EXPECT_FALSE(GlobalDownloadManager::getInstance()->isRepeatTask(path("doc.pdf")));
}

// Covers both outcomes for a target that already exists: a 404 leaves the old bytes alone, and a
// success replaces them. Writing straight into the target would break the first half, as the old
// data would be gone before the status is known.
TEST_F(DownloadTest, FailedRedownloadKeepsTheGoodFile) {
    ASSERT_TRUE(writeFile(path("gone.pdf"), "good old data"));
    auto task = GlobalDownloadManager::getInstance()->download(url("gone.pdf"), path("gone.pdf"));
    QSignalSpy failed(task.data(), &DownloadTask::taskNetError);
    QSignalSpy finished(task.data(), &DownloadTask::finished);
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(failed.at(0).at(1).toInt(), 404);
    EXPECT_EQ(failed.at(0).at(2).toString(), QStringLiteral("task net error"));
    EXPECT_EQ(readFile(path("gone.pdf")), QByteArray("good old data"));
    EXPECT_FALSE(QFile::exists(path("gone.pdf.tmp")));
    EXPECT_EQ(finished.count(), 0);

    ASSERT_TRUE(writeFile(path("doc.pdf"), "old version"));
    auto again = GlobalDownloadManager::getInstance()->download(url("doc.pdf"), path("doc.pdf"));
    QSignalSpy done(again.data(), &DownloadTask::finished);
    ASSERT_TRUE(done.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(readFile(path("doc.pdf")), content);
}

// The address is given unencoded, and the service knows only the encoded spelling. Success
// therefore proves that the helper encodes exactly once: with no encoding or a double one the
// reply would be a 404 and the success signal would not come.
TEST_F(DownloadTest, EncodedUrlReachesTheServer) {
    DownloadHelper helper;
    QSignalSpy ok(&helper, &DownloadHelper::signal_downloadFileSucceed);
    helper.DownloadFile(service().url(QStringLiteral("/files/课 a.pdf")), path("课件.pdf"));
    ASSERT_TRUE(ok.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(readFile(path("课件.pdf")), content);
}

TEST_F(DownloadTest, SilentTransferTimesOutAndLeavesNoFile) {
    // makeTask only prepares the task, which leaves room to set the window before the start. Mind
    // the argument order: makeTask takes path then address, while download takes address then
    // path.
    auto task = GlobalDownloadManager::makeTask(path("stall.bin"), url("stall.bin"));
    task->setInactivityInterval(kTestInactivityMs);
    QSignalSpy failed(task.data(), &DownloadTask::taskNetError);
    QSignalSpy finished(task.data(), &DownloadTask::finished);
    QSignalSpy stopped(task.data(), &DownloadTask::stopped);
    ASSERT_TRUE(GlobalDownloadManager::getInstance()->download(task));
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    // The service had already answered with status 200 and some data, so the failure has to carry
    // the task's own code rather than an HTTP status.
    EXPECT_EQ(failed.at(0).at(1).toInt(), DownloadTask::kInactivityErrorCode);
    EXPECT_FALSE(QFile::exists(path("stall.bin")));
    EXPECT_FALSE(QFile::exists(path("stall.bin.tmp")));
    EXPECT_FALSE(GlobalDownloadManager::getInstance()->isRepeatTask(path("stall.bin")));
    // The abandoned transfer ends on the worker without a second end of this run.
    ASSERT_TRUE(waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; }));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(stopped.count(), 0);
}

// Uses the same 300 ms window as the stalled transfer. The window measures silence, so arriving
// data has to restart it; a slow but moving transfer ends normally with its 20000 bytes complete.
TEST_F(DownloadTest, SlowTransferThatKeepsMovingNeverTimesOut) {
    auto task = GlobalDownloadManager::makeTask(path("slow.bin"), url("slow.bin"));
    task->setInactivityInterval(kTestInactivityMs);
    QSignalSpy finished(task.data(), &DownloadTask::finished);
    QSignalSpy failed(task.data(), &DownloadTask::taskNetError);
    ASSERT_TRUE(GlobalDownloadManager::getInstance()->download(task));
    ASSERT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(readFile(path("slow.bin")), content.left(20000));
}

TEST_F(DownloadTest, StopEndsWithStoppedAndLeavesTheTable) {
    auto task = GlobalDownloadManager::getInstance()->download(url("slow.bin"), path("slow.bin"));
    QSignalSpy progress(task.data(), &DownloadTask::progressChanged);
    QSignalSpy stopped(task.data(), &DownloadTask::stopped);
    QSignalSpy finished(task.data(), &DownloadTask::finished);
    // Waiting for the first progress makes sure the stop hits a transfer that is under way, with a
    // partial file possibly on disk, and not one that has yet to begin.
    ASSERT_TRUE(progress.wait(SkyvaneTest::kWaitMs));
    task->stopReply();
    ASSERT_TRUE(stopped.wait(SkyvaneTest::kWaitMs));
    // A stop is an end of its own: no finished signal, neither the partial nor the final file, and
    // the path released for a new download.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(QFile::exists(path("slow.bin.tmp")));
    EXPECT_FALSE(QFile::exists(path("slow.bin")));
    EXPECT_FALSE(GlobalDownloadManager::getInstance()->isRepeatTask(path("slow.bin")));
}

TEST_F(DownloadTest, FailedPutInPlaceIsAFailure) {
    ASSERT_TRUE(QDir().mkpath(path("doc.pdf")));
    // The file inside keeps the directory from being empty, so it cannot simply be replaced by the
    // downloaded file. The transfer itself succeeds with 200 and only the last step, putting the
    // file in place, fails; hence the write error code and no HTTP status.
    ASSERT_TRUE(writeFile(path("doc.pdf/inside"), "x"));
    auto task = GlobalDownloadManager::getInstance()->download(url("doc.pdf"), path("doc.pdf"));
    QSignalSpy failed(task.data(), &DownloadTask::taskNetError);
    QSignalSpy finished(task.data(), &DownloadTask::finished);
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(failed.at(0).at(1).toInt(), DownloadTask::kWriteErrorCode);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(QFile::exists(path("doc.pdf.tmp")));
}

// The first task for a path wins. Asking again with another address returns the running task and
// ignores the new address, and a prepared task for the same path is refused and stays unstarted.
// An empty pointer is refused too.
TEST_F(DownloadTest, ManagerRefusesASecondTaskForThePath) {
    auto* manager = GlobalDownloadManager::getInstance();
    auto first = manager->download(url("slow.bin"), path("same.bin"));
    auto second = manager->download(url("doc.pdf"), path("same.bin"));
    EXPECT_EQ(first, second);
    auto prepared = GlobalDownloadManager::makeTask(path("same.bin"), url("doc.pdf"));
    EXPECT_FALSE(manager->addDownloadTask(prepared));
    EXPECT_FALSE(prepared->isRunning());
    EXPECT_FALSE(manager->addDownloadTask({}));
    QSignalSpy finished(first.data(), &DownloadTask::finished);
    ASSERT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    // Counted after the first task has finished, so a wrongly started second transfer would have
    // had time to reach the service.
    EXPECT_EQ(requestsFor("slow.bin"), 1);
    EXPECT_EQ(requestsFor("doc.pdf"), 0);
}

TEST_F(DownloadTest, TempDirDownloadsNeedAUsableFileName) {
    SkyvaneTest::TempHome home;
    auto* manager = GlobalDownloadManager::getInstance();
    // The file name comes from the last part of the address. Here it is empty, then ".." once
    // decoded, then a name with a line feed in it. Each gives a null task before any request is
    // made.
    EXPECT_TRUE(manager->downloadToTempDir(service().url(QStringLiteral("/files/"))).isNull());
    EXPECT_TRUE(manager->downloadToTempDir(service().url(QStringLiteral("/files/%2E%2E"))).isNull());
    EXPECT_TRUE(manager->downloadToTempDir(service().url(QStringLiteral("/files/a%0Ab"))).isNull());
    EXPECT_EQ(service().requests().size(), 0);
}

TEST_F(DownloadTest, HelperWithCoveringOffTakesAnExistingFile) {
    ASSERT_TRUE(writeFile(path("have.png"), "cached"));
    DownloadHelper helper;
    helper.setCoverExisted(false);
    QSignalSpy ok(&helper, &DownloadHelper::signal_downloadFileSucceed);
    helper.DownloadFile(url("doc.pdf"), path("have.png"));
    // There is no wait here: with an existing file the success signal is emitted inside the
    // DownloadFile call, so receivers must be connected before it. No task is created and the
    // service is not asked.
    ASSERT_EQ(ok.count(), 1);
    EXPECT_EQ(ok.at(0).at(0).toString(), path("have.png"));
    EXPECT_EQ(helper.taskCount(), 0);
    EXPECT_EQ(service().requests().size(), 0);
}

TEST_F(DownloadTest, TwoOwnersShareOneDownloadAndEachHearsItOnce) {
    DownloadHelper a;
    DownloadHelper b;
    QSignalSpy okA(&a, &DownloadHelper::signal_downloadFileSucceed);
    QSignalSpy okB(&b, &DownloadHelper::signal_downloadFileSucceed);
    a.DownloadFile(url("slow.bin"), path("shared.bin"));
    // The repeated call by the same owner must add neither a task nor a second success signal. The
    // other owner names a different address, yet the shared path joins it to the same transfer.
    a.DownloadFile(url("slow.bin"), path("shared.bin"));
    b.DownloadFile(url("doc.pdf"), path("shared.bin"));
    EXPECT_EQ(a.taskCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return okA.count() >= 1 && okB.count() >= 1; }));
    // Lets surplus transfers run out first, so that a duplicate signal or request would show in
    // the exact counts below.
    waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
    EXPECT_EQ(okA.count(), 1);
    EXPECT_EQ(okB.count(), 1);
    EXPECT_EQ(requestsFor("slow.bin") + requestsFor("doc.pdf"), 1);
    EXPECT_EQ(a.taskCount(), 0);
    EXPECT_EQ(b.taskCount(), 0);
}

TEST_F(DownloadTest, DestroyingOneOwnerDoesNotStopAnothersDownload) {
    DownloadHelper keeper;
    QSignalSpy ok(&keeper, &DownloadHelper::signal_downloadFileSucceed);
    {
        // The owner that leaves is the one that started the download, which is the harder case:
        // its destruction has to release only its own share while the keeper still waits for the
        // file.
        DownloadHelper leaver;
        leaver.DownloadFile(url("slow.bin"), path("kept.bin"));
        keeper.DownloadFile(url("slow.bin"), path("kept.bin"));
    }
    ASSERT_TRUE(ok.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(readFile(path("kept.bin")), content.left(20000));

    DownloadHelper alone;
    QSignalSpy stopped(&alone, &DownloadHelper::signal_downloadFileStopped);
    // With nothing running, cancel is silent. With a task of which this helper is the sole owner,
    // it really stops the transfer and the stopped signal follows.
    alone.cancel();
    EXPECT_EQ(stopped.count(), 0);
    alone.DownloadFile(url("slow.bin"), path("alone.bin"));
    alone.cancel();
    ASSERT_TRUE(stopped.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(alone.taskCount(), 0);
}

TEST_F(DownloadTest, RefusedPreparedTaskJoinsTheRunningDownload) {
    DownloadHelper first;
    DownloadHelper second;
    QSignalSpy okFirst(&first, &DownloadHelper::signal_downloadFileSucceed);
    QSignalSpy okSecond(&second, &DownloadHelper::signal_downloadFileSucceed);
    first.DownloadFile(url("slow.bin"), path("joined.bin"));
    // The manager refuses this prepared task because the path is taken, and the helper then has to
    // attach to the running one. Without that, the second owner would wait for a task that never
    // starts; its taskCount of 1 shows the attachment.
    second.DownloadFile(GlobalDownloadManager::makeTask(path("joined.bin"), url("doc.pdf")));
    EXPECT_EQ(second.taskCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return okFirst.count() == 1 && okSecond.count() == 1; }));
    EXPECT_EQ(requestsFor("doc.pdf"), 0);
}

TEST_F(DownloadTest, HelperReportsTheHttpStatusOfAMissingFile) {
    DownloadHelper helper;
    QSignalSpy failed(&helper, &DownloadHelper::signal_downloadFileNetError);
    helper.DownloadFile(url("nothing.bin"), path("nothing.bin"));
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(failed.at(0).at(1).toInt(), 404);
    // The 404 reply does have a body, so this also checks that an error body is not saved as the
    // file.
    EXPECT_FALSE(QFile::exists(path("nothing.bin")));
}
