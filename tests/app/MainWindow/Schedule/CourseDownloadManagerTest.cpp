// The course picture downloads against the loopback service: one transfer per path, failures and stops
// that free the path.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "Http/Download/Manager/GlobalDownloadManager.h"
#include "MainWindow/Schedule/CourseDownloadManager.h"
#include "MainWindow/Schedule/CourseDownloadTag.h"
#include "NetTestEnvironment.h"
#include "TempHome.h"
#include "TestWait.h"

using Lyn::CourseDownloadManager;
using Lyn::CourseDownloadTag;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// The manager is one object for the whole process, so a path left busy by one test would still be
// busy in the next. Each test therefore waits for its transfers to end, and its files go into a
// temporary home of its own.
class CourseDownloadManagerTest : public SkyvaneNetTest::NetTest {
protected:
    static CourseDownloadManager* manager() { return CourseDownloadManager::getInstance(); }
    QString target(const char* name) const { return home.path() + "/" + name; }
    SkyvaneTest::TempHome home;
};

}  // namespace

TEST_F(CourseDownloadManagerTest, TwoAsksForOnePathShareOneTransfer) {
    const QByteArray picture(5000, 'p');
    // The handler holds picture by reference, so the bytes have to outlive the last request of the
    // test.
    service().on("GET", "/photos/wang.png", [&](const ServedRequest&) {
        return ServedReply::raw(200, picture, "image/png").throttled(20000, 10);
    });
    const QString url = service().url("/photos/wang.png");
    const QString path = target("wang.png");
    CourseDownloadTag* first = manager()->downloadFile(url, path);
    // Asked before the event loop has run, so the first transfer cannot have ended yet. The
    // manager gives back the tag of the running transfer instead of a second one.
    CourseDownloadTag* second = manager()->downloadFile(url, path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(manager()->isNeedDownload(path));
    int finished = 0;
    QString reported;
    // Two connections on the one tag stand for two askers; finished reaches 2 only if both are
    // told.
    for (int i = 0; i < 2; ++i) {
        QObject::connect(first, &CourseDownloadTag::downloadFinished, [&, first] {
            ++finished;
            reported = first->filePath();
        });
    }
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(reported, path);
    EXPECT_EQ(SkyvaneTest::readFile(path), picture);
    EXPECT_EQ(service().requestsTo("/photos/wang.png").size(), 1);
    // True although the file now exists: the answer depends on whether a transfer is running for
    // the path, not on the disk. A caller that wants to reuse a file has to look for it itself.
    EXPECT_TRUE(manager()->isNeedDownload(path));
    // A new ask starts a new transfer with a new tag (the old one goes with the event loop).
    CourseDownloadTag* again = manager()->downloadFile(url, path);
    ASSERT_NE(again, nullptr);
    // From here on first is compared by address and not used, since the event loop may delete it.
    EXPECT_NE(again, first);
    QSignalSpy done(again, &CourseDownloadTag::downloadFinished);
    ASSERT_TRUE(done.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(service().requestsTo("/photos/wang.png").size(), 2);
}

TEST_F(CourseDownloadManagerTest, AnEmptyUrlStartsNothing) {
    // The caller gets null and no signal, so it has to check the pointer before it connects. The
    // path must not be marked as busy either.
    EXPECT_EQ(manager()->downloadFile(QString(), target("x.png")), nullptr);
    EXPECT_TRUE(manager()->isNeedDownload(target("x.png")));
}

TEST_F(CourseDownloadManagerTest, FailuresAndStopsFreeThePath) {
    service().on("GET", "/photos/missing.png", [](const ServedRequest&) { return ServedReply::raw(404, "no"); });
    // All three downloads below write to this one path, whatever their URL, so each ask works only
    // if the failure before it has freed the path.
    const QString path = target("missing.png");
    CourseDownloadTag* tag = manager()->downloadFile(service().url("/photos/missing.png"), path);
    ASSERT_NE(tag, nullptr);
    QSignalSpy failed(tag, &CourseDownloadTag::downloadNetError);
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    EXPECT_TRUE(manager()->isNeedDownload(path));
    // The 404 came with a body, "no", which must not be left behind as the picture.
    EXPECT_FALSE(QFile::exists(path));

    // A stopped download reports a failure too, and the next ask downloads.
    service().on("GET", "/photos/slow.png", [](const ServedRequest&) {
        return ServedReply::raw(200, QByteArray(100000, 's'), "image/png").throttled(1000, 50);
    });
    CourseDownloadTag* stopped = manager()->downloadFile(service().url("/photos/slow.png"), path);
    ASSERT_NE(stopped, nullptr);
    QSignalSpy stopFailed(stopped, &CourseDownloadTag::downloadNetError);
    // Stopping makes sense once the request has reached the service; the slow reply then keeps the
    // task running long enough to be found.
    ASSERT_TRUE(waitUntil([&] { return !service().requestsTo("/photos/slow.png").isEmpty(); }));
    const QSharedPointer<Lyn::DownloadTask> running = Lyn::GlobalDownloadManager::getInstance()->runningTask(path);
    ASSERT_NE(running, nullptr);
    running->stopReply();
    // Checks the count instead of calling stopFailed.wait(), which would miss a signal already
    // emitted inside stopReply().
    ASSERT_TRUE(waitUntil([&] { return stopFailed.size() == 1; }));
    EXPECT_TRUE(manager()->isNeedDownload(path));
    // Registers the route again, so the URL that gave 404 now answers with a picture.
    service().on("GET", "/photos/missing.png",
                 [](const ServedRequest&) { return ServedReply::raw(200, QByteArray(100, 'q'), "image/png"); });
    CourseDownloadTag* next = manager()->downloadFile(service().url("/photos/missing.png"), path);
    ASSERT_NE(next, nullptr);
    QSignalSpy ok(next, &CourseDownloadTag::downloadFinished);
    ASSERT_TRUE(waitUntil([&] { return ok.size() == 1; }));
    // 100 bytes is the size of the last reply, so nothing of the stopped 100000-byte download is
    // left in the file.
    EXPECT_EQ(SkyvaneTest::readFile(path).size(), 100);
}
