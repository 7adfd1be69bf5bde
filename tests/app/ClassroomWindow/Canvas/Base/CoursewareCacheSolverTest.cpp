/*
 * Drives a CoursewareCacheSolver against a test HTTP service and checks whether a fetch ends with
 * a ready cache entry or with a miss. The fixture builds the bytes the service hands out and the
 * records whose URLs point at it, while Spies counts the solver's signals and hits() counts the
 * requests that arrived. A fetch can end inside fetchCache() or later from the event loop, so the
 * spies are attached before the fetch and the asynchronous cases wait for an end signal. Entries
 * live on disk under a path taken from the solver's entry, which lets a test prepare a file, a
 * directory or a package there beforehand, or hand the result to a second solver.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUrl>

#include "ClassroomWindow/Canvas/Base/CoursewareCacheSolver.h"
#include "Http/Download/Manager/GlobalDownloadManager.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheTaskFactory.h"
#include "NetTestEnvironment.h"
#include "TempHome.h"
#include "TestWait.h"
#include "ZipArchiveWriter.h"

using Lyn::CoursewareCacheSolver;
using Lyn::CoursewareInfo;
using Lyn::CoursewareType;
using Lyn::GlobalDownloadManager;
using SkyvaneNetTest::LogCapture;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneServers::ZipArchiveWriter;
using SkyvaneTest::waitUntil;

namespace {

class CoursewareCacheSolverTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Not a real PDF: a plain entry is stored as it arrives, and a later test compares the
        // cached file with these bytes.
        pdf = QByteArray(50000, 'd');
        // Pictures do not compress: the transfer takes a while under the throttle.
        QByteArray picture(200000, '\0');
        // A linear congruential generator with a fixed seed gives the same noise on every run. The
        // product wraps modulo 2^32, which is well defined for unsigned values, and the top byte
        // is taken because the low bits repeat after short periods. From seed 7 the first state is
        // 3429651764, and shifted right by 24 that gives the byte 204.
        quint32 seed = 7;
        for (char& c : picture) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
        // pages/blank.txt is empty on purpose: an empty file makes an unmarked tree count as
        // incomplete, so a second fetch of this package depends on the completion mark.
        slides = ZipArchiveWriter::build({{"index.html", "<html>deck</html>"},
                                          {"pages/", {}, 0x10},
                                          {"pages/1.png", picture, 0, false},
                                          {"pages/blank.txt", {}}});
        // The package is matched by its exact path, while a path ending in .pdf gets the same PDF
        // bytes whatever its name. The rest under /files/ is a 404, which is how /files/gone.bin
        // makes a download fail.
        service().onPrefix("GET", "/files/", [this](const ServedRequest& r) {
            if (r.path == "/files/deck.zip") return ServedReply::raw(200, slides).throttled(8192, 30);
            if (r.path.endsWith(".pdf")) return ServedReply::raw(200, pdf);
            return ServedReply::raw(404, "missing");
        });
    }
    void TearDown() override {
        // The network manager is a singleton, so a reply still open here would carry over into the
        // next test. The wait comes before the base fixture is taken down.
        waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        NetTest::TearDown();
    }
    // The three URLs differ, so a test can tell from the chosen one which field the solver read.
    // The converted name has a space and non-ASCII characters to exercise the encoding.
    CoursewareInfo record(CoursewareType type, const QString& netPath) {
        CoursewareInfo r;
        r.type = type;
        r.net_path = netPath;
        r.original_file_url = service().url(QStringLiteral("/files/original.pdf"));
        r.converted_file_url = service().url(QStringLiteral("/files/转换 后.pdf"));
        r.zip_file_url = service().url(QStringLiteral("/files/deck.zip"));
        return r;
    }
    // Counts requests of all paths, including those answered with 404.
    int hits() { return service().requests().size(); }

    SkyvaneTest::TempHome home;
    QByteArray pdf;
    QByteArray slides;
};

// A spy records from its construction on. It has to exist before fetchCache(), because a cached
// entry is reported before that call returns.
struct Spies {
    explicit Spies(CoursewareCacheSolver* s)
        : finished(s, &CoursewareCacheSolver::cacheDownloadFinished),
          miss(s, &CoursewareCacheSolver::cacheMiss),
          start(s, &CoursewareCacheSolver::downloadStart),
          progress(s, &CoursewareCacheSolver::downloadProgressChanged) {}
    QSignalSpy finished;
    QSignalSpy miss;
    QSignalSpy start;
    QSignalSpy progress;
    // True after either outcome. The counts add up over several fetches on one solver, so after a
    // first miss this stays true and cannot be used to wait for a later result.
    bool ended() const { return finished.count() + miss.count() > 0; }
};

}  // namespace

TEST_F(CoursewareCacheSolverTest, TheUrlFollowsTheKind) {
    struct Case {
        CoursewareType type;
        QString path;
    };
    // Slides take the zip URL, documents the converted one and the other kinds the original. The
    // expected document path is the UTF-8 percent-encoding of the name in record(): 转 becomes E8
    // BD AC and the space becomes %20.
    for (const Case& c :
         {Case{Lyn::CW_SLIDES, "/files/deck.zip"},
          Case{Lyn::CW_DOCUMENT, "/files/%E8%BD%AC%E6%8D%A2%20%E5%90%8E.pdf"},
          Case{Lyn::CW_PDF, "/files/original.pdf"}, Case{Lyn::CW_VIDEO, "/files/original.pdf"},
          Case{Lyn::CW_BOARD, "/files/original.pdf"}}) {
        const CoursewareInfo r = record(c.type, QStringLiteral("/云盘/课件 1.pptx"));
        CoursewareCacheSolver solver(&r, nullptr);
        EXPECT_EQ(solver.realDownloadUrl(c.type), service().url(c.path));
        EXPECT_EQ(solver.entry().url, service().url(c.path));
        // The entry is named after the last segment of the net path, with its space and extension
        // kept.
        EXPECT_EQ(solver.entry().name, QStringLiteral("课件 1.pptx"));
    }
}

TEST_F(CoursewareCacheSolverTest, ZipCoursewareDownloadsOnceAndIsThenReadyWithoutARequest) {
    const CoursewareInfo r = record(Lyn::CW_SLIDES, QStringLiteral("/云盘/第一讲.pptx"));
    CoursewareCacheSolver solver(&r, nullptr);
    solver.setAutoDownloadCache(true);
    Spies spies(&solver);
    solver.fetchCache();
    // Checked without waiting: the start is announced before fetchCache() returns.
    EXPECT_EQ(spies.start.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return spies.ended(); }));
    ASSERT_EQ(spies.finished.count(), 1);
    const QString dir = spies.finished.at(0).at(0).toString();
    EXPECT_EQ(dir, solver.entry().cachedPath());
    EXPECT_TRUE(QFileInfo(dir + "/pages/1.png").isFile());
    EXPECT_GT(spies.progress.count(), 0);
    // The third argument of the last progress signal is the size of the zip as transferred, not
    // that of the unpacked files.
    EXPECT_EQ(spies.progress.last().at(2).toLongLong(), slides.size());
    EXPECT_EQ(hits(), 1);

    // The unpacked package holds an empty file: the completion mark says it is whole.
    CoursewareCacheSolver again(&r, nullptr);
    // This solver is not told to download, so an entry that was not ready would show up as a miss.
    // The result is checked without a wait because a ready entry is reported inside fetchCache().
    Spies second(&again);
    again.fetchCache();
    EXPECT_EQ(second.finished.count(), 1);
    EXPECT_EQ(second.start.count(), 0);
    EXPECT_EQ(hits(), 1);
}

TEST_F(CoursewareCacheSolverTest, MissesAndTheirReasons) {
    struct Case {
        const char* label;
        std::function<void(CoursewareInfo&)> change;
        bool autoDownload;
        const char* reason;
    };
    // The logged reason tells the misses apart: 3 when nothing is cached and downloading is off, 4
    // when the net path or the URL is empty, 2 when a transfer was tried and failed.
    const QList<Case> cases{
        {"not cached, no automatic download", [](CoursewareInfo&) {}, false, "reason=3"},
        {"no net path", [](CoursewareInfo& r) { r.net_path.clear(); }, true, "reason=4"},
        {"no URL for the kind", [](CoursewareInfo& r) { r.original_file_url.clear(); }, true, "reason=4"},
        {"download fails", [this](CoursewareInfo& r) { r.original_file_url = service().url("/files/gone.bin"); }, true,
         "reason=2"},
    };
    for (const Case& c : cases) {
        CoursewareInfo r = record(Lyn::CW_PDF, QStringLiteral("/a/doc.pdf"));
        // The record is changed before the solver is built, since the constructor already works
        // out the entry from it.
        c.change(r);
        // A new capture for each case keeps a reason logged by an earlier one from satisfying the
        // check. Two cases expect the same reason=4.
        LogCapture log;
        CoursewareCacheSolver solver(&r, nullptr);
        solver.setAutoDownloadCache(c.autoDownload);
        Spies spies(&solver);
        solver.fetchCache();
        ASSERT_TRUE(waitUntil([&] { return spies.ended(); })) << c.label;
        EXPECT_EQ(spies.miss.count(), 1) << c.label;
        EXPECT_EQ(spies.finished.count(), 0) << c.label;
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.reason))) << c.label;
    }
    // The first three cases end before a request is made, and the last one asks for gone.bin
    // instead.
    EXPECT_EQ(service().requestsTo("/files/original.pdf").size(), 0);
}

TEST_F(CoursewareCacheSolverTest, CachedPlainEntryIsReadyAtOnce) {
    const CoursewareInfo r = record(Lyn::CW_PDF, QStringLiteral("/a/doc.pdf"));
    CoursewareCacheSolver solver(&r, nullptr);
    // For a plain file, being present at the entry path is enough. It needs no completion mark,
    // and six bytes that are no PDF are accepted.
    ASSERT_TRUE(SkyvaneTest::writeFile(solver.entry().cachedPath(), "cached"));
    Spies spies(&solver);
    solver.fetchCache();
    ASSERT_EQ(spies.finished.count(), 1);
    EXPECT_EQ(spies.finished.at(0).at(0).toString(), solver.entry().cachedPath());
    EXPECT_EQ(spies.start.count(), 0);
    EXPECT_EQ(hits(), 0);
}

TEST_F(CoursewareCacheSolverTest, TreeCheckOfUnmarkedZipEntries) {
    const CoursewareInfo r = record(Lyn::CW_SLIDES, QStringLiteral("/a/deck.pptx"));
    CoursewareCacheSolver solver(&r, nullptr);
    const QString dir = solver.entry().cachedPath();
    // An empty directory is a whole tree, but without the mark of a finished unpacking it is no cached
    // entry (an unpacking cut off leaves such trees): not ready, also on a later fetch.
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(CoursewareCacheSolver::checkUncompressedResult(dir));
    Spies spies(&solver);
    LogCapture log;
    solver.fetchCache();
    solver.fetchCache();
    EXPECT_EQ(spies.finished.count(), 0);
    EXPECT_EQ(spies.miss.count(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("reason=3")));
    // One empty file without the mark: incomplete.
    ASSERT_TRUE(SkyvaneTest::writeFile(dir + "/sub/page.js", "x"));
    // The empty file lies two levels down, so the check has to descend through the whole tree to
    // find it. page.js has content and would pass by itself.
    ASSERT_TRUE(SkyvaneTest::writeFile(dir + "/sub/deeper/empty.css", ""));
    EXPECT_FALSE(CoursewareCacheSolver::checkUncompressedResult(dir));
    // A zip file lying at the entry path (unpacking still running) is not a tree.
    EXPECT_FALSE(CoursewareCacheSolver::checkUncompressedResult(dir + "/sub/page.js"));
    EXPECT_FALSE(CoursewareCacheSolver::checkUncompressedResult(dir + "/none"));
    // Starting lower down gives the same answer, because deeper/empty.css is still below this
    // directory.
    EXPECT_TRUE(CoursewareCacheSolver::checkUncompressedResult(dir + "/sub") == false);
    // The mark makes it whole and ready, empty file and all.
    ASSERT_TRUE(SkyvaneTest::writeFile(dir + "/.courseware_complete", ""));
    EXPECT_TRUE(CoursewareCacheSolver::checkUncompressedResult(dir));
    solver.fetchCache();
    // The count covers all three fetches on this solver. The first two added misses, so this one
    // result comes from the last.
    EXPECT_EQ(spies.finished.count(), 1);
    EXPECT_EQ(hits(), 0);
}

TEST_F(CoursewareCacheSolverTest, APackageAnEarlierRunLeftUnpackedOpensWithoutARequest) {
    // The program ended while it unpacked: the package still lies at the entry path.
    const CoursewareInfo r = record(Lyn::CW_SLIDES, QStringLiteral("/a/第二讲.pptx"));
    CoursewareCacheSolver solver(&r, nullptr);
    solver.setAutoDownloadCache(true);
    // The same path holds the zip file first and the unpacked directory afterwards, so the package
    // has to make way before the tree can take its place.
    ASSERT_TRUE(SkyvaneTest::writeFile(solver.entry().cachedPath(), slides));
    Spies spies(&solver);
    solver.fetchCache();
    ASSERT_TRUE(waitUntil([&] { return spies.ended(); }));
    ASSERT_EQ(spies.finished.count(), 1);
    const QString dir = spies.finished.at(0).at(0).toString();
    EXPECT_EQ(dir, solver.entry().cachedPath());
    EXPECT_TRUE(QFileInfo(dir + "/pages/1.png").isFile());
    EXPECT_EQ(SkyvaneTest::readFile(dir + "/index.html"), QByteArray("<html>deck</html>"));
    // Downloading is switched on, so zero requests shows that the package on disk was used and not
    // fetched anew.
    EXPECT_EQ(hits(), 0);
}

TEST_F(CoursewareCacheSolverTest, AConvertedFileThatAppearsMakesANewEntry) {
    CoursewareInfo r = record(Lyn::CW_DOCUMENT, QStringLiteral("/a/讲义.docx"));
    r.converted_file_url.clear();
    CoursewareCacheSolver solver(&r, nullptr);
    solver.setAutoDownloadCache(true);
    const QString before = solver.entry().cachedPath();
    Spies spies(&solver);
    solver.fetchCache();
    // With the converted URL empty, a document has nothing to download, and the miss comes before
    // fetchCache() returns.
    EXPECT_EQ(spies.miss.count(), 1);
    CoursewareInfo converted = r;
    converted.converted_file_url = service().url(QStringLiteral("/files/讲义.pdf"));
    // The update starts the new fetch itself; fetchCache() is not called again. Just the URL
    // differs between the two records, so the changed path shows that the entry depends on it.
    solver.onCoursewareUpdated(&converted);
    EXPECT_NE(solver.entry().cachedPath(), before);
    // Waits for the finished signal and not for ended(), which the earlier miss has already made
    // true.
    ASSERT_TRUE(SkyvaneTest::waitForSignal(spies.finished));
    EXPECT_EQ(SkyvaneTest::readFile(solver.entry().cachedPath()), pdf);
}

TEST_F(CoursewareCacheSolverTest, ASecondOwnerFollowsTheRunningDownload) {
    const CoursewareInfo r = record(Lyn::CW_SLIDES, QStringLiteral("/a/main.pptx"));
    CoursewareCacheSolver solver(&r, nullptr);
    solver.setAutoDownloadCache(true);
    // The main courseware cache manager fetches the same entry already.
    auto running = Lyn::CoursewareCacheTaskFactory::createSharedTask(solver.entry());
    // The transfer must be running before fetchCache(), so that the solver meets a download it did
    // not start.
    ASSERT_TRUE(GlobalDownloadManager::getInstance()->download(running.staticCast<Lyn::DownloadTask>()));
    Spies spies(&solver);
    solver.fetchCache();
    ASSERT_TRUE(waitUntil([&] { return spies.ended(); }));
    ASSERT_EQ(spies.finished.count(), 1);
    EXPECT_EQ(spies.finished.at(0).at(0).toString(), solver.entry().cachedPath());
    // One request for two interested parties: the solver joined the running transfer and still
    // reported the result as its own.
    EXPECT_EQ(service().requestsTo("/files/deck.zip").size(), 1);
}

TEST_F(CoursewareCacheSolverTest, AFollowedDownloadThatStopsIsFetchedAgain) {
    const CoursewareInfo r = record(Lyn::CW_SLIDES, QStringLiteral("/a/main2.pptx"));
    CoursewareCacheSolver solver(&r, nullptr);
    solver.setAutoDownloadCache(true);
    auto running = Lyn::CoursewareCacheTaskFactory::createSharedTask(solver.entry());
    ASSERT_TRUE(GlobalDownloadManager::getInstance()->download(running.staticCast<Lyn::DownloadTask>()));
    Spies spies(&solver);
    solver.fetchCache();
    // A class window opens: the manager stops its transfer.
    running->stopReply();
    ASSERT_TRUE(waitUntil([&] { return spies.ended(); }));
    ASSERT_EQ(spies.finished.count(), 1);
    EXPECT_TRUE(QFileInfo(solver.entry().cachedPath()).isDir());
}

TEST_F(CoursewareCacheSolverTest, DestroyingTheSolverStopsItsTransfer) {
    const CoursewareInfo r = record(Lyn::CW_SLIDES, QStringLiteral("/a/gone.pptx"));
    // The transfer stops halfway and stays open, so it still runs whenever the solver goes.
    service().on("GET", "/files/deck.zip", [this](const ServedRequest&) {
        return ServedReply::raw(200, slides).stallAfter(slides.size() / 2, SkyvaneTest::kWaitMs * 2);
    });
    QString tmp;
    {
        CoursewareCacheSolver solver(&r, nullptr);
        solver.setAutoDownloadCache(true);
        solver.fetchCache();
        tmp = solver.entry().cachedPath() + ".tmp";
        // Waiting for the temporary file makes sure the transfer is really writing before the
        // solver is destroyed. Otherwise the final check could pass because nothing had been
        // written.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(tmp); }));
    }
    // chopped(4) drops ".tmp" and leaves the entry path, under which the manager knows the task.
    // The file is checked after the manager has let the task go, as the stop need not be complete
    // when the destructor returns.
    ASSERT_TRUE(waitUntil([&] { return !GlobalDownloadManager::getInstance()->isRepeatTask(tmp.chopped(4)); }));
    EXPECT_FALSE(QFile::exists(tmp));
}
