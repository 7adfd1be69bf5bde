/*
 * Runs single cache tasks through the global download manager against a local test service and
 * looks at what they leave on disk. The service answers with a slow zip, a slow PDF, a reply that
 * stalls, a broken zip or a 404, depending on the path. Tests attach their signal spies, start the
 * download, wait for its end and then list the cache folder, where a success leaves one entry and
 * a failure leaves none. A second task for an entry already in transfer must be turned away.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <algorithm>
#include <ostream>
#include <string>

#include "Common/core/FileUtility.h"
#include "Http/Download/Manager/GlobalDownloadManager.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "MainWindow/Schedule/Cache/CourseCompressedCacheTask.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheTaskFactory.h"
#include "NetTestEnvironment.h"
#include "TempHome.h"
#include "TestWait.h"
#include "ZipArchiveWriter.h"

using Lyn::CourseCacheTask;
using Lyn::CoursewareCacheTaskFactory;
using Lyn::DownloadTask;
using Lyn::GlobalDownloadManager;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneServers::ZipArchiveWriter;
using SkyvaneTest::waitUntil;

namespace {

// Must stay above the 40 and 60 ms pauses of the throttled replies, or good transfers would time
// out, and well below the 3000 ms stall, so that the stalled one does.
constexpr int kTestInactivityMs = 300;

// Lists the folder that holds the entry, so the entry itself need not exist. Hidden names are
// included so that leftovers beginning with a dot show up as well.
QStringList cacheEntries(const QString& anyEntryPath) {
    return QDir(QFileInfo(anyEntryPath).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class CourseCacheTaskTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        pdf = QByteArray(120000, 'p');
        package = ZipArchiveWriter::build({{"index.html", "<html>h5</html>"},
                                           {"res/", {}, 0x10},
                                           {"res/a.png", QByteArray(90000, 'a')},
                                           {"res/empty.txt", {}}});
        ASSERT_FALSE(package.isEmpty());
        // The handler reads pdf and package through this when a request comes in, so both are
        // filled before the route is used. The fixture must outlive the requests.
        service().onPrefix("GET", "/cw/", [this](const ServedRequest& r) {
            if (r.path == "/cw/h5.zip") return ServedReply::raw(200, package).throttled(16384, 40);
            // Compared in percent-encoded form, as the path arrives on the wire; the test itself
            // asks for the raw "/cw/课 件.pdf".
            if (r.path == "/cw/%E8%AF%BE%20%E4%BB%B6.pdf") return ServedReply::raw(200, pdf).throttled(30000, 60);
            if (r.path == "/cw/stall.pdf") return ServedReply::raw(200, pdf).stallAfter(1000, 3000);
            // Status 200 with bytes that are no archive: the transfer succeeds and the error has
            // to come from unpacking.
            if (r.path == "/cw/broken.zip") return ServedReply::raw(200, QByteArray(5000, 'z'));
            return ServedReply::raw(404, "missing");
        });
    }
    void TearDown() override {
        // Replies may still be winding down after the last signal, so they are given time to end
        // before the base class tears down its part.
        waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        NetTest::TearDown();
    }
    QSharedPointer<CourseCacheTask> make(const QString& name, const QString& path) {
        auto t = CoursewareCacheTaskFactory::createSharedTask(name, service().url(path));
        // The factory returns null for an invalid name or URL, so the pointer is checked before
        // the interval is set.
        if (t) t->setInactivityInterval(kTestInactivityMs);
        return t;
    }
    int hits(const QByteArray& path) { return service().requestsTo(path).size(); }

    SkyvaneTest::TempHome home;
    QByteArray pdf;
    QByteArray package;
};

}  // namespace

TEST_F(CourseCacheTaskTest, ZipCoursewareArrivesInItsTmpAndEndsAsTheEntryDirectory) {
    auto task = make(QStringLiteral("互动 课件.zip"), "/cw/h5.zip");
    ASSERT_TRUE(qobject_cast<Lyn::CourseCompressedCacheTask*>(task.data()));
    // The spies are connected before the start so that no signal can be missed.
    QSignalSpy finished(task.data(), &DownloadTask::finished);
    QSignalSpy failed(task.data(), &DownloadTask::taskNetError);
    ASSERT_TRUE(GlobalDownloadManager::getInstance()->download(task.staticCast<DownloadTask>()));
    bool sawTmp = false;
    // Polled rather than waited for by signal, because the tmp file exists just during the
    // transfer. sawTmp keeps its value once set, and the failure signal ends the wait early too.
    ASSERT_TRUE(waitUntil(
        [&] {
            sawTmp = sawTmp || QFile::exists(task->getDownloadTmpPath());
            return finished.count() > 0 || failed.count() > 0;
        }));
    ASSERT_EQ(failed.count(), 0);
    EXPECT_TRUE(sawTmp);
    const QString entry = task->info().cachedPath();
    EXPECT_EQ(finished.at(0).at(0).toString(), entry);
    ASSERT_TRUE(QFileInfo(entry).isDir());
    EXPECT_EQ(SkyvaneTest::readFile(entry + "/index.html"), QByteArray("<html>h5</html>"));
    EXPECT_EQ(QFileInfo(entry + "/res/a.png").size(), 90000);
    // The entry directory must be alone in the folder: the tmp file and the unpacking folder have
    // to be gone by the time finished is emitted.
    EXPECT_EQ(cacheEntries(entry), QStringList{QFileInfo(entry).fileName()});
    // The manager has to let go of the path at the end, or a later download of the entry would be
    // refused as a repeat.
    EXPECT_FALSE(GlobalDownloadManager::getInstance()->isRepeatTask(entry));
    EXPECT_TRUE(task->isCached());
}

TEST_F(CourseCacheTaskTest, PlainCoursewareWithCjkNameAndRenameByContent) {
    auto task = make(QStringLiteral("课 件.pdf"), QStringLiteral("/cw/课 件.pdf"));
    ASSERT_FALSE(qobject_cast<Lyn::CourseCompressedCacheTask*>(task.data()));
    task->setRenameWithLocalFileMd5();
    // Taken before the start, because getDownloadFilePath() returns the renamed path once the
    // download is done.
    const QString entry = task->getDownloadFilePath();
    QSignalSpy finished(task.data(), &DownloadTask::finished);
    ASSERT_TRUE(GlobalDownloadManager::getInstance()->download(task.staticCast<DownloadTask>()));
    ASSERT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    // The md5 of the received bytes is appended directly to the planned path, with no separator
    // between them.
    const QString renamed = entry + Lyn::FileUtility::GetFileUrlMd5(pdf);
    EXPECT_EQ(finished.at(0).at(0).toString(), renamed);
    EXPECT_EQ(task->getDownloadFilePath(), renamed);
    EXPECT_EQ(SkyvaneTest::readFile(renamed), pdf);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(cacheEntries(entry), QStringList{QFileInfo(renamed).fileName()});
    EXPECT_FALSE(GlobalDownloadManager::getInstance()->isRepeatTask(renamed));
}

struct FailCase {
    const char* name;
    const char* path;
    int code;
};

// How gtest shows a case in its listing and its messages.
void PrintTo(const FailCase& c, std::ostream* out) { *out << c.path << " -> " << c.code; }

// The base is already a fixture, so the parameter comes in through WithParamInterface instead of
// TestWithParam.
class CourseCacheTaskFailTest : public CourseCacheTaskTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(CourseCacheTaskFailTest, EndsInAnErrorAndLeavesNothing) {
    auto task = make(QString::fromLatin1(GetParam().name), QString::fromLatin1(GetParam().path));
    QSignalSpy failed(task.data(), &DownloadTask::taskNetError);
    QSignalSpy finished(task.data(), &DownloadTask::finished);
    ASSERT_TRUE(GlobalDownloadManager::getInstance()->download(task.staticCast<DownloadTask>()));
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    // The second signal argument carries the code: the HTTP status for a refused request, the
    // task's own constant for a stall and -1 for a package that does not unpack.
    EXPECT_EQ(failed.at(0).at(1).toInt(), GetParam().code);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(cacheEntries(task->getDownloadFilePath()).isEmpty());
    EXPECT_FALSE(task->isCached());
}

INSTANTIATE_TEST_SUITE_P(Failures, CourseCacheTaskFailTest,
                         ::testing::Values(FailCase{"stall.pdf", "/cw/stall.pdf", DownloadTask::kInactivityErrorCode},
                                           FailCase{"gone.pdf", "/cw/gone.pdf", 404},
                                           FailCase{"broken.zip", "/cw/broken.zip", -1}),
                         [](const ::testing::TestParamInfo<FailCase>& info) {
                             // Test names in gtest may hold only letters, digits and underscores,
                             // so "gone.pdf" becomes "gone_pdf".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST_F(CourseCacheTaskTest, TwoDownloadsOfOneEntryStartOneTransfer) {
    auto first = make(QStringLiteral("h5.zip"), "/cw/h5.zip");
    auto second = make(QStringLiteral("h5.zip"), "/cw/h5.zip");
    // Same name and same URL give the same path, which is what the manager recognises a repeat by.
    ASSERT_EQ(first->getDownloadFilePath(), second->getDownloadFilePath());
    QSignalSpy finished(first.data(), &DownloadTask::finished);
    ASSERT_TRUE(GlobalDownloadManager::getInstance()->download(first.staticCast<DownloadTask>()));
    EXPECT_FALSE(GlobalDownloadManager::getInstance()->download(second.staticCast<DownloadTask>()));
    ASSERT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    // Counted at the service, so a second transfer would show even if its task had reported
    // nothing.
    EXPECT_EQ(hits("/cw/h5.zip"), 1);
}
