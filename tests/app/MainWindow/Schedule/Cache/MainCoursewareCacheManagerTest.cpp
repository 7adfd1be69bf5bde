/*
 * Drives the courseware cache manager as the main window would, through course updates, entering
 * and closing a class, and program start and end, with a local service handing out the files. The
 * manager keeps one transfer running and the rest in a queue ordered by course time; a class
 * blocks the queue and sends the stopped task back to it. Tests read the state from downloading(),
 * queue(), the requests the service saw and the cache folder. The manager is shared between tests,
 * so the teardown has to bring it back to an idle, unblocked state.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <mutex>

#include "Common/core/PPathManager.h"
#include "CoursewareFiles.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Download/Manager/GlobalDownloadManager.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/Schedule/Cache/CourseCompressedCacheTask.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheNecessaryInfo.h"
#include "MainWindow/Schedule/Cache/MainCoursewareCacheManager.h"
#include "NetTestEnvironment.h"
#include "TempHome.h"
#include "TestWait.h"
#include "ZipArchiveWriter.h"

using Lyn::CourseInfo;
using Lyn::CoursewareCacheNecessaryInfo;
using Lyn::MainCoursewareCacheManager;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneServers::ZipArchiveWriter;
using SkyvaneTest::waitUntil;

namespace {

// Far above the 60 ms pauses between the pieces of a throttled reply, so no transfer here ends by
// inactivity.
constexpr int kTestInactivityMs = 2000;

class MainCoursewareCacheManagerTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        body = QByteArray(60000, 'c');
        // Throttled: a transfer lasts about a second, long enough to see the order and to stop it.
        service().onPrefix("GET", "/mate/",
                           [this](const ServedRequest&) { return ServedReply::raw(200, body).throttled(4000, 60); });
        manager()->setTaskInactivityInterval(kTestInactivityMs);
    }
    void TearDown() override {
        // A task stopped in mid-transfer can return to the queue when its end is reported, so the
        // stop is repeated after the wait. Closing the room lifts a block the test may have left,
        // and the last stop catches whatever that started.
        manager()->stopAll();
        waitUntil([] { return manager()->downloading().isEmpty(); });
        manager()->stopAll();
        manager()->slotCloseRoom();
        manager()->stopAll();
        waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        // Trees the cache removes on the pool go before the test's home does.
        QThreadPool::globalInstance()->waitForDone();
        // A test may have set a hook that captures its own local variables by reference; those are
        // gone once its body ends, so the hook must not stay for the next test.
        Lyn::HttpUiHooks::reset();
        NetTest::TearDown();
    }
    // Static, so that the waiting lambdas in the teardown can call it without a capture.
    static MainCoursewareCacheManager* manager() { return MainCoursewareCacheManager::getInstance(); }
    // Sets just the original URL and no zip fields, so the course becomes a plain file download.
    // The name decides the cache path and the request path, while the time gives the place in the
    // queue.
    CourseInfo course(const QString& name, qint64 time, quint32 room = 0) {
        CourseInfo c;
        c.course_id = name;
        c.room_id = room;
        c.course_time = time;
        c.mate_info.net_path = QStringLiteral("/课程/") + name + QStringLiteral(".pdf");
        c.mate_info.origin_url = service().url(QStringLiteral("/mate/") + name + QStringLiteral(".pdf"));
        return c;
    }
    // Derives the path from the mate info in the same way as the cache does, so a test can look
    // for the entry without asking the manager.
    static QString entryOf(const CourseInfo& c) { return CoursewareCacheNecessaryInfo(c.mate_info).cachedPath(); }
    // The request paths in the order they arrived.
    QStringList arrivals() {
        QStringList out;
        // Keeps the last path segment, so "/mate/c300.pdf" becomes "c300.pdf".
        for (const ServedRequest& r : service().requests()) out << QString::fromUtf8(r.path).section('/', -1);
        return out;
    }
    int running() { return manager()->downloading().size(); }

    SkyvaneTest::TempHome home;
    QByteArray body;
};

}  // namespace

TEST_F(MainCoursewareCacheManagerTest, CoursesRunOneAtATimeEarliestFirst) {
    const CourseInfo c300 = course("c300", 300), c100 = course("c100", 100), c200 = course("c200", 200);
    // The first course starts at once because nothing is running, although it is the latest. The
    // order by time applies to those that wait, so 300 is followed by 100 and then 200.
    manager()->download(c300);
    manager()->download(c100);
    manager()->download(c200);
    EXPECT_EQ(running(), 1);
    EXPECT_EQ(manager()->queue().size(), 2);
    int maxRunning = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Sampled on each poll: a moment with two transfers at once would leave the maximum
            // above 1 even if it had passed by the end.
            maxRunning = std::max(maxRunning, running());
            return QFile::exists(entryOf(c300)) && QFile::exists(entryOf(c100)) && QFile::exists(entryOf(c200));
        }));
    EXPECT_EQ(maxRunning, 1);
    EXPECT_EQ(arrivals(), (QStringList{"c300.pdf", "c100.pdf", "c200.pdf"}));
    EXPECT_EQ(SkyvaneTest::readFile(entryOf(c100)), body);
    // The last file can be in place a little before its task leaves the running list, so this is
    // waited for separately.
    ASSERT_TRUE(waitUntil([&] { return running() == 0; }));
    // Cached entries make no task and no request.
    service().clearRequests();
    manager()->download(c100);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(manager()->queue().size(), 0);
    // Gives a request sent by mistake the time to reach the service; without it the empty list
    // below would prove little.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(service().requests().isEmpty());
}

TEST_F(MainCoursewareCacheManagerTest, LiveClassStopsRequeuesAndClosingRestarts) {
    const CourseInfo a = course("live-a", 10), b = course("live-b", 20);
    manager()->download(a);
    manager()->download(b);
    const QString tmp = entryOf(a) + ".tmp";
    // Waits for the tmp file so that the stop hits a transfer with data on disk, which must then
    // be cleaned up.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(tmp); }));
    manager()->slotEnterRoom();
    // The stop is asynchronous: the task leaves the running list when its end is reported, and by
    // then it is back in the queue, which makes 2 with live-b.
    ASSERT_TRUE(waitUntil([&] { return running() == 0; }));
    EXPECT_FALSE(QFile::exists(tmp));
    EXPECT_FALSE(QFile::exists(entryOf(a)));
    EXPECT_TRUE(manager()->queue().isBlocked());
    EXPECT_EQ(manager()->queue().size(), 2);
    // Nothing starts while the class is open, not even a new course: a start would be a running task
    // at once.
    manager()->download(course("live-c", 5));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(manager()->queue().size(), 3);
    EXPECT_EQ(service().requestsTo("/mate/live-b.pdf").size(), 0);
    // Drops the interrupted first request for live-a, so that the order checked below starts with
    // the reopening.
    service().clearRequests();
    manager()->slotCloseRoom();
    // Closing starts the next task within the call, so it is visible without waiting.
    EXPECT_EQ(running(), 1);
    // live-c has time 5 and so runs before both of these; when they are present it is done as
    // well.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(entryOf(a)) && QFile::exists(entryOf(b)); }));
    // The earliest first, a from the beginning again.
    EXPECT_EQ(arrivals(), (QStringList{"live-c.pdf", "live-a.pdf", "live-b.pdf"}));
    EXPECT_EQ(SkyvaneTest::readFile(entryOf(a)), body);
}

TEST_F(MainCoursewareCacheManagerTest, ClosingAReplayWhileDownloadingStartsNoSecondTransfer) {
    manager()->download(course("r1", 1));
    manager()->download(course("r2", 2));
    ASSERT_EQ(running(), 1);
    // A replay never blocks; its window's close comes while r1 runs.
    manager()->slotCloseRoom();
    // If closing started the next task without looking at what runs, r2 would be running beside r1
    // and this would be 2.
    EXPECT_EQ(running(), 1);
    int maxRunning = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            maxRunning = std::max(maxRunning, running());
            return QFile::exists(entryOf(course("r2", 2)));
        }));
    EXPECT_EQ(maxRunning, 1);
}

TEST_F(MainCoursewareCacheManagerTest, ClassClosedBeforeTheStopArrivedStillRestarts) {
    const CourseInfo a = course("quick", 1);
    manager()->download(a);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(entryOf(a) + ".tmp"); }));
    // Nothing waits between the two calls, so the room is closed before the stop of the running
    // task is reported. At the close the task is not yet back in the queue, so its return to the
    // queue must itself lead to a new start.
    manager()->slotEnterRoom();
    manager()->slotCloseRoom();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(entryOf(a)); }));
}

TEST_F(MainCoursewareCacheManagerTest, UpdatesOfTheCourseInClassAreLeftAlone) {
    unsigned int classRoom = 77;
    // Reports room 77 with course id "x". The courses below carry other ids, so it is the matching
    // room that keeps them out.
    Lyn::HttpUiHooks::classroomCourse = [&](unsigned int& roomId, QString& courseId) {
        roomId = classRoom;
        courseId = QStringLiteral("x");
        return true;
    };
    manager()->slotCourseUpdated(course("inclass", 1, 77));
    manager()->slotCourseMateUpdated(QStringLiteral("old"), course("inclass2", 1, 77));
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(manager()->queue().size(), 0);
    // The room is the sole difference that matters here: 78 is not the one in class, so the update
    // goes through and starts a transfer.
    manager()->slotCourseMateUpdated(QStringLiteral("old"), course("other", 1, 78));
    EXPECT_EQ(running(), 1);
    manager()->slotCourseUpdated(course("other2", 2, 78));
    // The class in progress holds back updates, not additions: this course of room 77 still joins
    // "other2" in the queue, which gives 2.
    manager()->slotCourseAdded(course("added", 3, 77));
    EXPECT_EQ(manager()->queue().size(), 2);
}

TEST_F(MainCoursewareCacheManagerTest, InvalidMateInfoAndClosingOverACachedEntryStartNothing) {
    CourseInfo none = course("none", 1);
    // The file name comes from net_path, so without it the record is invalid.
    none.mate_info.net_path.clear();
    manager()->download(none);
    CourseInfo noUrl = course("nourl", 1);
    // course() fills no other URL, so clearing this one leaves nothing to fetch.
    noUrl.mate_info.origin_url.clear();
    manager()->download(noUrl);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(manager()->queue().size(), 0);

    manager()->slotEnterRoom();
    const CourseInfo c = course("later", 1);
    // Queued because the room is open; at this moment the entry does not exist yet.
    manager()->download(c);
    ASSERT_EQ(manager()->queue().size(), 1);
    // Meanwhile the class's own copy put the entry in place.
    ASSERT_TRUE(SkyvaneTest::writeFile(entryOf(c), "from the class"));
    // The cache must be looked at again when a task leaves the queue, not just when it enters. For
    // a plain file its presence at the entry path is enough, so the other content is accepted and
    // no request is made.
    manager()->slotCloseRoom();
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(manager()->queue().size(), 0);
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(service().requests().isEmpty());
}

TEST_F(MainCoursewareCacheManagerTest, DestroyDropsTheWaitingAndRequeuesOnlyTheStoppedOne) {
    const CourseInfo a = course("d1", 1);
    manager()->download(a);
    manager()->download(course("d2", 2));
    manager()->download(course("d3", 3));
    // The first transfer has to be truly under way, so that there is a running task to stop
    // besides the two that wait.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(entryOf(a) + ".tmp"); }));
    MainCoursewareCacheManager::destroy();
    // The count is 0 first and 1 later: the waiting courses are dropped at once, while the stopped
    // d1 comes back to the queue when its end is reported.
    EXPECT_EQ(manager()->queue().size(), 0);
    ASSERT_TRUE(waitUntil([&] { return running() == 0; }));
    ASSERT_EQ(manager()->queue().size(), 1);
    // The stop's own reports have come in and what they posted has run: nothing restarted.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(manager()->queue().size(), 1);
    EXPECT_FALSE(QFile::exists(entryOf(a)));
}

TEST_F(MainCoursewareCacheManagerTest, AZipEntryThatAQuitOrAKillLeftHalfDoneIsUsableAfterTheNextStart) {
    const QByteArray package =
        ZipArchiveWriter::build({{"index.html", "<html>deck</html>"}, {"pages/", {}, 0x10}, {"pages/1.txt", "one"}});
    ASSERT_FALSE(package.isEmpty());
    service().onPrefix("GET", "/zip/", [package](const ServedRequest&) { return ServedReply::raw(200, package); });
    // Both zip fields are set because the package is chosen only when the md5 and the zip URL are
    // present; otherwise the plain original would be fetched.
    const auto zipCourse = [this](const QString& name) {
        CourseInfo c = course(name, 1);
        c.mate_info.trans_zip_url = service().url(QStringLiteral("/zip/") + name + QStringLiteral(".zip"));
        c.mate_info.trans_zip_md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
        return c;
    };
    // What the cache folder holds after the program ended in the middle of unpacking, or earlier.
    struct Case {
        const char* name;
        // Returns nothing because the ASSERT macros need a void function. The paths are passed in
        // since they depend on the name made for each case.
        std::function<void(const QString& entry, const QString& staging)> leave;
        int requests;  // for the package at the next start
    };
    // A whole package at the entry path can be unpacked again locally and needs no request.
    // Something that does not unpack, or a tree without its completion mark, has to be thrown away
    // and fetched once.
    const QList<Case> cases = {
        {"the package at the entry path and half its staging tree",
         [package](const QString& entry, const QString& staging) {
             ASSERT_TRUE(SkyvaneTest::writeFile(entry, package));
             ASSERT_TRUE(SkyvaneTest::writeFile(staging + "/index.html", "<html>de"));
         },
         0},
        {"a package that does not unpack",
         [](const QString& entry, const QString&) { ASSERT_TRUE(SkyvaneTest::writeFile(entry, "PK not a zip")); }, 1},
        {"a tree without the mark of a finished unpacking",
         [](const QString& entry, const QString&) {
             ASSERT_TRUE(SkyvaneTest::writeFile(entry + "/index.html", "<ht"));
         },
         1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case gives it its own entry path, so nothing carries over from the
        // case before.
        const CourseInfo deck = zipCourse(QStringLiteral("kill-%1").arg(++n));
        const CoursewareCacheNecessaryInfo info(deck.mate_info);
        ASSERT_TRUE(info.isCompressionTask());
        const QString entry = info.cachedPath();
        // A temporary task is made just to ask where the unpacking folder would be; nothing is
        // started.
        const QString staging = Lyn::CourseCompressedCacheTask(info).getUncompressDirPath();
        c.leave(entry, staging);
        // Another name's staging folder of a crash, and folders that are none, beside it.
        const QString otherStaging =
            QFileInfo(entry).path() + QStringLiteral("/旧.zip.0123456789abcdef0123456789abcdef.tmp");
        ASSERT_TRUE(SkyvaneTest::writeFile(otherStaging + "/a.png", "a"));
        // Ends in ".tmp" but lacks the 32 hex digits that come before it in a staging folder's
        // name, so the cleanup must leave it alone.
        const QString notStaging = QFileInfo(entry).path() + QStringLiteral("/notes.tmp");
        ASSERT_TRUE(QDir().mkpath(notStaging));
        service().clearRequests();

        // The next start.
        MainCoursewareCacheManager::create();
        EXPECT_FALSE(QFileInfo::exists(staging));
        EXPECT_FALSE(QFileInfo::exists(otherStaging));
        EXPECT_TRUE(QFileInfo(notStaging).isDir());
        // What lies at the entry path must not pass for a finished entry, or the download below
        // would be skipped and the broken content used.
        EXPECT_FALSE(info.checkCached());
        manager()->download(deck);
        // Waits for the mark file and not just for the entry, because something was already at
        // that path before the download.
        ASSERT_TRUE(waitUntil(
            [&] { return running() == 0 && QFileInfo::exists(entry + QStringLiteral("/.courseware_complete")); }));
        EXPECT_EQ(SkyvaneTest::readFile(entry + "/index.html"), QByteArray("<html>deck</html>"));
        EXPECT_EQ(SkyvaneTest::readFile(entry + "/pages/1.txt"), QByteArray("one"));
        EXPECT_TRUE(info.checkCached());
        EXPECT_EQ(service().requestsTo(QUrl(deck.mate_info.trans_zip_url).path().toUtf8()).size(), c.requests);
        EXPECT_FALSE(QFileInfo::exists(staging));
        // Cached now: no task, no request.
        service().clearRequests();
        manager()->download(deck);
        EXPECT_EQ(running(), 0);
        ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
        EXPECT_TRUE(service().requests().isEmpty());
    }
}

// The trees the cache removes after a crash or a kill (leftover staging folders and half-removed trees at
// start, half a tree at an entry path) and the copy of an unpacked tree whose rename failed are file work of
// whole trees: it runs on the pool, never on the GUI thread, and a task ends only once its copy is done.
TEST_F(MainCoursewareCacheManagerTest, TreesTheCacheRemovesOrCopiesAreWorkedOnOffTheGuiThread) {
    // The observer is called on pool threads while the test reads the lists, so both sides take
    // this lock.
    std::mutex mutex;
    QStringList worked;
    QList<QThread*> threads;
    // Captures local variables by reference, so it has to be removed before they go out of scope,
    // and after the pool has finished.
    Lyn::CourseCompressedCacheTask::setTreeWorkObserver([&](const QString& path) {
        std::lock_guard<std::mutex> lock(mutex);
        worked << path;
        threads << QThread::currentThread();
    });
    const auto workedOn = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return worked.size();
    };
    const QString cache = PPathManager::getInstance()->getUserCacheRootPath();
    // Names beginning with a dot are skipped by QDir unless Hidden is given; without that flag the
    // list would be empty from the start and prove nothing.
    const auto hiddenLeft = [&cache] {
        return QDir(cache).entryList(QStringList{QStringLiteral(".courseware_discard_*")},
                                     QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };

    // At start: a crashed unpacking's staging folder, and a tree a removal cut off by an exit left aside.
    const QString staging = cache + QStringLiteral("/旧.zip.0123456789abcdef0123456789abcdef.tmp");
    ASSERT_TRUE(SkyvaneTest::writeFile(staging + "/pages/a.png", "a"));
    // Already carries the name of a tree set aside for removal, so at start it is found by its
    // prefix and the removal is carried through.
    const QString aside = cache + QStringLiteral("/.courseware_discard_00112233445566778899aabbccddeeff");
    ASSERT_TRUE(SkyvaneTest::writeFile(aside + "/b.png", "b"));
    MainCoursewareCacheManager::create();
    // Checked without waiting: the folder must be moved away inside create(), while deleting its
    // contents may take longer on the pool. The two trees together bring the count to 2.
    EXPECT_FALSE(QFileInfo::exists(staging)) << "out of the way at once";
    ASSERT_TRUE(waitUntil([&] { return workedOn() == 2 && hiddenLeft().isEmpty(); }));

    // Half a tree at a zip entry's path: out of the way at once, removed on the pool, fetched again.
    const QByteArray package = ZipArchiveWriter::build({{"index.html", "<html>deck</html>"}});
    ASSERT_FALSE(package.isEmpty());
    service().onPrefix("GET", "/zip/", [package](const ServedRequest&) { return ServedReply::raw(200, package); });
    CourseInfo deck = course(QStringLiteral("half"), 1);
    deck.mate_info.trans_zip_url = service().url(QStringLiteral("/zip/half.zip"));
    deck.mate_info.trans_zip_md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    const CoursewareCacheNecessaryInfo info(deck.mate_info);
    ASSERT_TRUE(info.isCompressionTask());
    // No mark file is written, so the tree counts as unfinished and takes the count from 2 to 3.
    ASSERT_TRUE(SkyvaneTest::writeFile(info.cachedPath() + "/index.html", "<ht"));
    manager()->download(deck);
    ASSERT_TRUE(waitUntil([&] { return running() == 0 && info.checkCached() && workedOn() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return hiddenLeft().isEmpty(); }));
    EXPECT_EQ(SkyvaneTest::readFile(info.cachedPath() + "/index.html"), QByteArray("<html>deck</html>"));

    // An unpacked tree that cannot be renamed into place (something is at the entry path): copied on the
    // pool, and the task ends on the GUI thread once the copy is whole.
    CourseInfo copied = course(QStringLiteral("copied"), 2);
    copied.mate_info.trans_zip_url = service().url(QStringLiteral("/zip/copied.zip"));
    copied.mate_info.trans_zip_md5 = QStringLiteral("fedcba9876543210fedcba9876543210");
    const CoursewareCacheNecessaryInfo copiedInfo(copied.mate_info);
    // This task never downloads. Its unpacked tree is laid out by hand and onUncompressFinished()
    // is called directly, which isolates the step that puts the tree in place.
    Lyn::CourseCompressedCacheTask task(copiedInfo);
    const QString unpacked = task.getUncompressDirPath();
    ASSERT_TRUE(SkyvaneTest::writeFile(unpacked + "/index.html", "<html>copied</html>"));
    ASSERT_TRUE(SkyvaneTest::writeFile(unpacked + "/pages/1.txt", "one"));
    // The mark is part of the unpacked tree and is copied along with it, which lets checkCached()
    // accept the entry afterwards.
    ASSERT_TRUE(SkyvaneTest::writeFile(unpacked + "/.courseware_complete", ""));
    // A directory cannot be renamed over one that is not empty, so this file forces the copy
    // instead of the quick rename.
    ASSERT_TRUE(SkyvaneTest::writeFile(copiedInfo.cachedPath() + "/stale.txt", "stale"));
    QThread* endedOn = nullptr;
    QObject::connect(&task, &Lyn::DownloadTask::finished, &task, [&] { endedOn = QThread::currentThread(); });
    task.onUncompressFinished();
    // Still null right after the call, so the copy was handed on and not done inside
    // onUncompressFinished().
    EXPECT_EQ(endedOn, nullptr) << "the copy runs on; the task has not ended yet";
    ASSERT_TRUE(waitUntil([&] { return endedOn != nullptr; }));
    EXPECT_EQ(endedOn, QThread::currentThread());
    EXPECT_TRUE(copiedInfo.checkCached());
    EXPECT_EQ(SkyvaneTest::readFile(copiedInfo.cachedPath() + "/index.html"), QByteArray("<html>copied</html>"));
    EXPECT_EQ(SkyvaneTest::readFile(copiedInfo.cachedPath() + "/pages/1.txt"), QByteArray("one"));
    // A rename would have moved this tree away; after a copy it has to be removed explicitly.
    EXPECT_FALSE(QFileInfo::exists(unpacked));

    // The pool is drained first, so no worker can still call the observer while it is taken away
    // or touch the lists afterwards.
    QThreadPool::globalInstance()->waitForDone();
    Lyn::CourseCompressedCacheTask::setTreeWorkObserver(nullptr);
    std::lock_guard<std::mutex> lock(mutex);
    // Four trees in all: the staging folder and the one set aside at start, the half tree at the
    // entry path, and the copy.
    ASSERT_EQ(worked.size(), 4);
    EXPECT_EQ(worked.filter(QFileInfo(aside).fileName()).size(), 1);
    // The copy was the last work and is reported under its staging folder's name.
    EXPECT_EQ(QFileInfo(worked.last()).fileName(), QFileInfo(unpacked).fileName());
    for (QThread* thread : threads) EXPECT_NE(thread, QThread::currentThread());
}

TEST_F(MainCoursewareCacheManagerTest, TheDemoCoursesMainCoursewareFromTheLocalService) {
    SkyvaneServers::CoursewareFiles::install(service());
    // With an empty zipPath the zip fields stay empty, so the original file is fetched; otherwise
    // the package is used and the entry becomes a directory.
    auto demo = [this](const QString& netPath, const QString& zipPath) {
        CourseInfo c;
        c.course_time = 1;
        c.mate_info.net_path = netPath;
        // As the course record reader stores them: the path percent-encoded.
        c.mate_info.origin_url = QString::fromLatin1(
            QUrl(service().url(QStringLiteral("/local/files") + netPath)).toEncoded(QUrl::FullyEncoded));
        if (!zipPath.isEmpty()) {
            c.mate_info.trans_zip_url = service().url(QStringLiteral("/local/files") + zipPath);
            c.mate_info.trans_zip_md5 = SkyvaneServers::CoursewareFiles::md5Of(zipPath);
        }
        return c;
    };
    const CourseInfo lecture =
        demo(SkyvaneServers::CoursewareFiles::kLecturePptx, SkyvaneServers::CoursewareFiles::kLecturePackage);
    const CourseInfo group = demo(SkyvaneServers::CoursewareFiles::kGroupPdf, QString());
    manager()->download(lecture);
    manager()->download(group);
    // The lecture is tested with isDir() because a zip package can lie at the entry path as a file
    // before it is unpacked, and mere existence would end the wait too early.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(entryOf(lecture)).isDir() && QFile::exists(entryOf(group)); }));
    EXPECT_TRUE(SkyvaneTest::readFile(entryOf(lecture) + "/index.html").contains("函数与图像"));
    // A name with Chinese characters and a space inside the package must come out of the unpacking
    // unchanged.
    EXPECT_TRUE(QFileInfo(entryOf(lecture) + QStringLiteral("/data/空白 记录.txt")).isFile());
    EXPECT_EQ(SkyvaneTest::readFile(entryOf(group)),
              SkyvaneServers::CoursewareFiles::content(SkyvaneServers::CoursewareFiles::kGroupPdf));
    EXPECT_TRUE(SkyvaneTest::readFile(entryOf(group)).startsWith("%PDF-1.4"));
}
