/*
 * Drives the public reader against real PDF files and inspects its private state, the shared read
 * thread and the cache folder. A request for a page either returns an image at once or returns
 * null and later raises sigReadFinished, after which the same request succeeds. Many tests hold
 * the engine mutex to stop rendering, so that the pending list can be examined while it stands
 * still. The manager and its thread are shared by all readers and outlive a single test, so each
 * test waits for idle before it lets its reader go.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "LynKey.h"
#include "LynPdfEngine.h"
#include "LynPdfFixtures.h"
#include "LynPdfManager.h"
#include "LynPdfReader.h"
#include "LynPdfReaderPrivate.h"
#include "LynPdfReaderThread.h"
#include "LynPdfUtils.h"
#include "TempHome.h"
#include "TestWait.h"

namespace {

using LynPdfTest::LogCapture;
using SkyvaneTest::waitForSignal;
using SkyvaneTest::waitUntil;

// Matches the number of different colours in colourOf, so a colour identifies exactly one page of
// this document.
constexpr int kPages = 8;
// Half of the 200 x 300 point page in both directions, so the image keeps its proportions, and a
// 70 % retry gives whole pixels: 70 x 105.
const QSize kSize(100, 150);

class LynPdfReaderTest : public SkyvaneTest::TempHomeTest {
protected:
    void SetUp() override {
        m_path = m_dir.filePath(QStringLiteral("课件 一.pdf"));
        ASSERT_TRUE(LynPdfTest::writePdf(m_path, kPages, QSizeF(200, 300)));
        // Computed from the same file the reader opens, because key() and cacheDir() have to
        // reproduce the reader's own file names.
        m_md5 = LynPdfUtils::getFileMd5(m_path);
        m_reader = std::make_unique<LynPdfReader>();
        d = LynPdfReaderPrivate::get(m_reader.get());
    }

    // A test that destroys the reader itself must also set d to null, since waitIdle reads through
    // d before the reader is reset here.
    void TearDown() override {
        waitIdle();
        m_reader.reset();
    }

    // Gives the key the reader would use for the page. The constructor has no scale parameter, so
    // the scale is set afterwards. Building a valid key also creates the cache folder, so a test
    // that checks for its absence must not call this.
    LynKey key(int page, const QSize& size = kSize, int scale = 100) const {
        LynKey k(page, size, kPages, m_path, m_md5);
        k.scale = scale;
        return k;
    }

    QString cacheDir() const { return QFileInfo(m_path).absolutePath() + QStringLiteral("/cache_") + m_md5; }

    static QList<int> pages(const QList<LynKey>& keys) {
        QList<int> out;
        for (const LynKey& k : keys) out.append(k.page);
        return out;
    }

    // A pending count of 0 alone is not enough: the page the thread has already taken is no longer
    // counted, and isReading covers it. Without a reader (d is null) just the queue is waited for.
    // Returns false on a timeout, so callers assert on it.
    bool waitIdle() {
        LynPdfReaderThread* thread = LynPdfManager::getInstance()->getThread();
        return waitUntil([this, thread] { return (!d || !d->isReading()) && thread->pendingCount() == 0; }) &&
               waitUntil([this] { return !d || !d->isReading(); });
    }

    // One tick of the retry timer, as its 2 s interval would give, through its own connection.
    void fireRereadTimer() {
        // The tick happens inside this call, so tests need not wait 2 s for each retry. A failed
        // ASSERT ends this helper and not the test that called it.
        ASSERT_TRUE(QMetaObject::invokeMethod(&d->rereadTimer(), "timeout", Qt::DirectConnection));
    }

    // Makes renders of the page at the given scales fail: a folder stands where the lock file
    // would be written.
    void blockScales(int page, const QList<int>& scales) {
        // The scale is part of the lock file name, so the scales not listed can still be written;
        // blocking 100 leaves the way free for a retry at 70.
        for (int scale : scales) ASSERT_TRUE(QDir().mkpath(key(page, kSize, scale).getSaveFilePath()));
    }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_md5;
    std::unique_ptr<LynPdfReader> m_reader;
    // Points into the object that m_reader owns and dangles once the reader is reset.
    LynPdfReaderPrivate* d = nullptr;
};

TEST_F(LynPdfReaderTest, BeforeOpenNothingIsScheduledAndNoFolderIsMade) {
    const QString old = QDir::currentPath();
    // The reader has no document path yet, so a folder made by mistake would land in the current
    // directory; it is moved to the temporary home, where the two listings are compared.
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(m_reader->getPageCount(), 0);
    // The size is 1 x 1 and not empty before a document is known, and getPageSize falls back to
    // the same value.
    EXPECT_EQ(m_reader->getDefaultPageSize(), QSizeF(1.0, 1.0));
    EXPECT_TRUE(m_reader->getFilePath().isEmpty());
    EXPECT_FALSE(m_reader->isOpen());
    EXPECT_EQ(m_reader->getVersion(), QStringLiteral("1.0.0"));
    EXPECT_TRUE(m_reader->getPagePixmap(0, kSize, true).isNull());
    EXPECT_TRUE(d->runningKeys().isEmpty());
    EXPECT_FALSE(d->isReading());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QDir::setCurrent(old);
}

TEST_F(LynPdfReaderTest, OpenReportsPagesAndFirstPageSize) {
    EXPECT_FALSE(d->rereadTimer().isActive());
    ASSERT_TRUE(m_reader->open(m_path));
    EXPECT_TRUE(m_reader->isOpen());
    EXPECT_EQ(m_reader->getPageCount(), kPages);
    // Compared with a tolerance of half a point, since the page size passes through the PDF writer
    // and the engine.
    EXPECT_NEAR(m_reader->getDefaultPageSize().width(), 200.0, 0.5);
    EXPECT_NEAR(m_reader->getDefaultPageSize().height(), 300.0, 0.5);
    EXPECT_EQ(m_reader->getFilePath(), m_path);
    // The retry timer runs from the moment of a successful open, even though no page has failed
    // yet.
    EXPECT_TRUE(d->rereadTimer().isActive());
    EXPECT_EQ(d->rereadTimer().interval(), 2000);
}

TEST_F(LynPdfReaderTest, EachPageHasItsOwnSize) {
    // Portrait, landscape, a portrait page turned a quarter, a page that cannot be read, portrait again.
    const QString mixed = home.path() + QStringLiteral("/mixed.pdf");
    const QByteArray portrait = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>";
    // Object numbers follow the list, so the five pages are objects 3 to 7. A quarter turn swaps
    // 200 x 300 to 300 x 200. Object 6 is a string and no page, and the page it stands for is
    // reported with the first page's size instead of an empty one.
    ASSERT_TRUE(LynPdfTest::writeBytes(mixed, LynPdfTest::assemblePdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                               "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 >>",
                                               portrait, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 150] >>",
                                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Rotate 90 >>",
                                               "(this is no page)", portrait})));
    ASSERT_TRUE(m_reader->open(mixed));
    ASSERT_EQ(m_reader->getPageCount(), 5);
    const QSizeF expected[] = {{200, 300}, {420, 150}, {300, 200}, {200, 300}, {200, 300}};
    for (int page = 0; page < 5; ++page) {
        EXPECT_NEAR(m_reader->getPageSize(page).width(), expected[page].width(), 0.5) << page;
        EXPECT_NEAR(m_reader->getPageSize(page).height(), expected[page].height(), 0.5) << page;
    }
    // Outside the document: the first page's size, as before an open.
    for (const int page : {-1, 5, 1 << 30}) {
        // Exact equality is right here, as both calls must return the same stored default and not
        // two measurements.
        EXPECT_EQ(m_reader->getPageSize(page), m_reader->getDefaultPageSize()) << page;
    }
}

// One way for an open to fail. The bytes come from a function, so they are made when the test runs
// and not while the table is being built.
struct BadOpen {
    // Also becomes part of the gtest name, so it may hold just letters, digits and underscores and
    // must differ between cases.
    const char* name;
    std::function<QByteArray()> bytes;  // empty function: no file at all
};
// As gtest prints the parameter (and CTest names the case).
void PrintTo(const BadOpen& c, std::ostream* os) { *os << c.name; }

class LynPdfReaderOpenFailureTest : public LynPdfReaderTest, public ::testing::WithParamInterface<BadOpen> {};

// The same rules hold for every kind of bad file: open returns false, one message names the file,
// one gives the F result, the timer stays off, and page requests schedule nothing. A failed open
// does not bind the reader to the path, so a good file can follow.
TEST_P(LynPdfReaderOpenFailureTest, StaysUnopenedAndLogs) {
    const QString bad = m_dir.filePath(QStringLiteral("bad.pdf"));
    if (GetParam().bytes) {
        ASSERT_TRUE(LynPdfTest::writeBytes(bad, GetParam().bytes()));
    }
    LogCapture capture;
    EXPECT_FALSE(m_reader->open(bad));
    EXPECT_FALSE(m_reader->isOpen());
    EXPECT_EQ(m_reader->getPageCount() > 0 ? 1 : 0, 0);
    EXPECT_EQ(capture.count(QStringLiteral("[LYNPDF] open file is error,%1").arg(bad), QtInfoMsg), 1);
    EXPECT_EQ(capture.count(QStringLiteral("[LYNPDF] open file=F,")), 1);
    EXPECT_FALSE(d->rereadTimer().isActive());
    EXPECT_TRUE(m_reader->getPagePixmap(0, kSize, true).isNull());
    EXPECT_TRUE(d->runningKeys().isEmpty());
    // A later open tries again, with any path.
    ASSERT_TRUE(m_reader->open(m_path));
    EXPECT_EQ(m_reader->getPageCount(), kPages);
}

// Keeps the first third of a valid file. A PDF has its cross-reference table and trailer at the
// end, so both are lost.
QByteArray truncatedPdf() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.pdf"));
    if (!LynPdfTest::writePdf(path, 3)) return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    const QByteArray all = file.readAll();
    return all.left(all.size() / 3);
}

// NoPages is well formed and is still refused, as there would be nothing to show. For Password the
// open call takes just a path, so there is no way to supply the password.
INSTANTIATE_TEST_SUITE_P(Files, LynPdfReaderOpenFailureTest,
                         ::testing::Values(BadOpen{"Missing", {}}, BadOpen{"Empty", [] { return QByteArray(); }},
                                           BadOpen{"Truncated", truncatedPdf},
                                           BadOpen{"NotPdf", [] { return QByteArray("<html>no pdf here</html>"); }},
                                           BadOpen{"NoPages", [] { return LynPdfTest::noPagesPdf(); }},
                                           BadOpen{"Password",
                                                   [] { return LynPdfTest::passwordPdf("secret", "owner"); }}),
                         [](const ::testing::TestParamInfo<BadOpen>& info) { return std::string(info.param.name); });

// The first successful open binds the reader to its document for good. Closing merely pauses it,
// which is why isOpen stays true, and a later open is a resume if the path is the same and a
// refusal if it is not.
TEST_F(LynPdfReaderTest, LaterOpensResumeTheFirstDocumentOnly) {
    const QString other = m_dir.filePath(QStringLiteral("other.pdf"));
    ASSERT_TRUE(LynPdfTest::writePdf(other, 2));
    ASSERT_TRUE(m_reader->open(m_path));
    m_reader->close();
    EXPECT_TRUE(d->isPaused());
    EXPECT_FALSE(d->rereadTimer().isActive());
    EXPECT_TRUE(m_reader->isOpen());
    // Another file is refused rather than answered with this document's pages.
    LogCapture capture;
    EXPECT_FALSE(m_reader->open(other));
    EXPECT_EQ(capture.count(QStringLiteral("[LYNPDF] open refused,")), 1);
    EXPECT_TRUE(d->isPaused());
    EXPECT_EQ(m_reader->getPageCount(), kPages);
    EXPECT_EQ(m_reader->getFilePath(), m_path);
    // The same file resumes without being read again.
    ASSERT_TRUE(QFile::remove(m_path));
    EXPECT_TRUE(m_reader->open(m_path));
    EXPECT_FALSE(d->isPaused());
    EXPECT_TRUE(d->rereadTimer().isActive());
    EXPECT_EQ(capture.count(QStringLiteral("open file=")), 0);
}

// Follows the basic exchange from start to end: null, signal, image. The signal carries the page
// and the size of the image, and by then the key has left the pending list.
TEST_F(LynPdfReaderTest, FirstRequestGivesNothingThenTheSignalThenTheImage) {
    ASSERT_TRUE(m_reader->open(m_path));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    EXPECT_TRUE(m_reader->getPagePixmap(2, kSize, true).isNull());
    ASSERT_TRUE(waitForSignal(spy));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 2);
    EXPECT_EQ(spy[0][1].toSize(), kSize);
    const QImage image = m_reader->getPagePixmap(2, kSize, true);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), kSize);
    // At half size x 25 lies in the coloured left half and x 75 in the white right half. The page
    // number sits near the top, well above y 100.
    EXPECT_EQ(image.pixelColor(25, 75), LynPdfTest::colourOf(2));
    EXPECT_EQ(image.pixelColor(75, 100), QColor(Qt::white));
    EXPECT_TRUE(d->runningKeys().isEmpty());
    EXPECT_FALSE(d->isReading());

    // The cache folder beside the document holds the finished image and no lock file.
    EXPECT_EQ(QDir(cacheDir()).entryList(QDir::Files), QStringList{QStringLiteral("0002_w_100_h_150_p2_s100.png")});
    // Served from memory: nothing more is scheduled or signalled.
    EXPECT_FALSE(m_reader->getPagePixmap(2, kSize, false).isNull());
    EXPECT_TRUE(d->runningKeys().isEmpty());
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(LynPdfReaderTest, SameSizeTwiceIsOneEntryAnotherSizeIsASecond) {
    ASSERT_TRUE(m_reader->open(m_path));
    // Rendering needs this mutex, so while it is held no page can finish and the pending list
    // changes through the requests alone.
    QMutexLocker engine(&LynPdfEngine::mutex());
    EXPECT_TRUE(m_reader->getPagePixmap(1, kSize, true).isNull());
    EXPECT_TRUE(m_reader->getPagePixmap(1, kSize, true).isNull());
    // A repeated request finds its key already in the list; page and size together decide, so 50 x
    // 75 is a separate entry with its own file.
    EXPECT_EQ(d->runningKeys().size(), 1);
    EXPECT_TRUE(m_reader->getPagePixmap(1, QSize(50, 75), true).isNull());
    EXPECT_EQ(d->runningKeys().size(), 2);
    engine.unlock();
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    ASSERT_TRUE(waitUntil([&spy] { return spy.size() == 2; }));
    // The listing is sorted as text, where "w_100" comes before "w_50".
    EXPECT_EQ(QDir(cacheDir()).entryList(QDir::Files), (QStringList{QStringLiteral("0001_w_100_h_150_p1_s100.png"),
                                                                    QStringLiteral("0001_w_50_h_75_p1_s100.png")}));
}

// The pending list holds six keys. A seventh pushes out the one at the front, which here is page
// 0, but the thread already has that page, so being dropped from the list does not cancel it.
TEST_F(LynPdfReaderTest, TheSeventhPendingKeyDropsTheOldest) {
    ASSERT_TRUE(m_reader->open(m_path));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    {
        QMutexLocker engine(&LynPdfEngine::mutex());
        for (int page = 0; page < 7; ++page) EXPECT_TRUE(m_reader->getPagePixmap(page, kSize, true).isNull());
        // Page 0 went to the read thread first and stays there; it fell out of the pending list.
        EXPECT_EQ(pages(d->runningKeys()), (QList<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(d->isReading());
    }
    // Seven signals and not six: the page in flight reports too, although it is no longer listed.
    // The rest are taken from the end of the list, so the latest request comes first.
    ASSERT_TRUE(waitUntil([&spy] { return spy.size() == 7; }));
    QList<int> order;
    for (const QList<QVariant>& call : spy) order.append(call[0].toInt());
    // The page in flight still arrives; then the newest pending first.
    EXPECT_EQ(order, (QList<int>{0, 6, 5, 4, 3, 2, 1}));
}

// A request without focus goes two places before the end, or to the front if the list is shorter.
// After 7, 0, 1, 2, 3 and 4 the list is 1, 2, 3, 4, 0, 7. Page 5 makes it 1, 2, 3, 4, 5, 0, 7,
// which is one too many, so page 1 is dropped from the front.
TEST_F(LynPdfReaderTest, ADroppedKeyIsNotRenderedUnlessAskedAgain) {
    ASSERT_TRUE(m_reader->open(m_path));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    {
        QMutexLocker engine(&LynPdfEngine::mutex());
        m_reader->getPagePixmap(7, kSize, true);  // in flight
        for (int page = 0; page < 6; ++page) m_reader->getPagePixmap(page, kSize, false);
        // Look-ahead keys wait in front of the newest two; the seventh key drops the lowest.
        EXPECT_EQ(pages(d->runningKeys()), (QList<int>{2, 3, 4, 5, 0, 7}));
    }
    ASSERT_TRUE(waitUntil([&spy] { return spy.size() == 6; }));
    ASSERT_TRUE(waitIdle());
    // Delivers anything still queued, so a signal for the dropped page 1 would show up in the
    // order below.
    QCoreApplication::processEvents();
    QList<int> order;
    for (const QList<QVariant>& call : spy) order.append(call[0].toInt());
    // Page 7 was in flight; after it the list is worked off from its end: 0, 5, 4, 3, 2.
    EXPECT_EQ(order, (QList<int>{7, 0, 5, 4, 3, 2}));
    EXPECT_FALSE(QFileInfo::exists(key(1).getImageFilePath()));
    EXPECT_TRUE(m_reader->getPagePixmap(1, kSize, false).isNull());
    ASSERT_TRUE(waitUntil([&spy] { return spy.size() == 7; }));
    EXPECT_EQ(spy[6][0].toInt(), 1);
}

// One request placed into a list of known length. The expected index is the old length with focus,
// and the old length minus two, but at least 0, without it.
struct FocusCase {
    int pendingBefore;  // pending keys, the first of them in flight
    bool isFocus;
    int expectedIndex;
};
// As gtest prints the parameter (and CTest names the case).
void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << c.pendingBefore << "pending" << (c.isFocus ? "_focus" : "_other");
}

class LynPdfReaderFocusTest : public LynPdfReaderTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(LynPdfReaderFocusTest, PlacesTheKeyByItsFocus) {
    ASSERT_TRUE(m_reader->open(m_path));
    QMutexLocker engine(&LynPdfEngine::mutex());
    for (int page = 0; page < GetParam().pendingBefore; ++page) m_reader->getPagePixmap(page, kSize, true);
    // With at most five keys before the request the list reaches six at the most, so nothing is
    // dropped and the index shows the insertion alone.
    ASSERT_EQ(d->runningKeys().size(), GetParam().pendingBefore);
    m_reader->getPagePixmap(7, kSize, GetParam().isFocus);
    ASSERT_EQ(d->runningKeys().size(), GetParam().pendingBefore + 1);
    EXPECT_EQ(pages(d->runningKeys()).indexOf(7), GetParam().expectedIndex);
}

// Without focus, 1 and 2 pending keys both give index 0, 3 gives 1 and 5 gives 3. With focus the
// key goes last, where the thread's next page is taken from.
INSTANTIATE_TEST_SUITE_P(Rule, LynPdfReaderFocusTest,
                         ::testing::Values(FocusCase{1, false, 0}, FocusCase{2, false, 0}, FocusCase{3, false, 1},
                                           FocusCase{5, false, 3}, FocusCase{2, true, 2}, FocusCase{5, true, 5}));

TEST_F(LynPdfReaderTest, AskingAgainMovesAPendingKeyToTheEnd) {
    ASSERT_TRUE(m_reader->open(m_path));
    QMutexLocker engine(&LynPdfEngine::mutex());
    for (int page = 0; page < 4; ++page) m_reader->getPagePixmap(page, kSize, true);
    m_reader->getPagePixmap(1, kSize, true);
    // Page 1 moves from second place to last and is not listed twice, so a page the user returns
    // to overtakes the others.
    EXPECT_EQ(pages(d->runningKeys()), (QList<int>{0, 2, 3, 1}));
}

// Memory holds three images. The fourth drops the oldest, whose finished file stays in the cache
// folder, so showing it again costs a file read and no render.
TEST_F(LynPdfReaderTest, AFourthImagePushesTheOldestOutOfMemoryButNotOffDisk) {
    ASSERT_TRUE(m_reader->open(m_path));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    for (int page = 0; page < 4; ++page) {
        m_reader->getPagePixmap(page, kSize, true);
        // Waiting for each page keeps them arriving in page order; requested together, they would
        // be rendered newest first and the oldest in memory would be another page.
        ASSERT_TRUE(waitUntil([&spy, page] { return spy.size() == page + 1; }));
    }
    EXPECT_EQ(pages(d->cachedKeys()), (QList<int>{1, 2, 3}));
    // From the finished file on disk, at once, with nothing rendered.
    const QImage image = m_reader->getPagePixmap(0, kSize, true);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(25, 75), LynPdfTest::colourOf(0));
    EXPECT_TRUE(d->runningKeys().isEmpty());
    EXPECT_FALSE(d->isReading());
    // Reading page 0 back counts as a new arrival: it goes to the end and pushes out page 1.
    EXPECT_EQ(pages(d->cachedKeys()), (QList<int>{2, 3, 0}));
}

// The file is placed by hand under the name the reader would give it. Its colour does not occur in
// the document, so getting that colour back shows that the file was used. With focus this happens
// in the request itself, without the thread.
TEST_F(LynPdfReaderTest, AFinishedFileFromAnEarlierRunIsUsedWithoutRendering) {
    QImage earlier(kSize, QImage::Format_ARGB32);
    earlier.fill(QColor(1, 2, 3));
    ASSERT_TRUE(QDir().mkpath(cacheDir()));
    ASSERT_TRUE(earlier.save(cacheDir() + QStringLiteral("/0005_w_100_h_150_p5_s100.png")));
    ASSERT_TRUE(m_reader->open(m_path));
    const QImage image = m_reader->getPagePixmap(5, kSize, true);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(10, 10), QColor(1, 2, 3));
    EXPECT_FALSE(d->isReading());
}

// Counterpart of the test above for a request without focus: the image is on disk as well, but
// decoding it would hold up the calling thread, so the request returns null and the answer comes
// by signal.
TEST_F(LynPdfReaderTest, APageReadAheadThatIsOnDiskIsReadOnTheReadThread) {
    // A finished image of another colour than the page: coming back in that colour it was read, not rendered.
    QImage earlier(kSize, QImage::Format_ARGB32);
    earlier.fill(QColor(1, 2, 3));
    ASSERT_TRUE(QDir().mkpath(cacheDir()));
    ASSERT_TRUE(earlier.save(cacheDir() + QStringLiteral("/0005_w_100_h_150_p5_s100.png")));
    ASSERT_TRUE(m_reader->open(m_path));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    // Not decoded on this thread: nothing at hand yet, the page goes to the read thread.
    EXPECT_TRUE(m_reader->getPagePixmap(5, kSize, false).isNull());
    EXPECT_TRUE(d->isReading() || d->runningKeys().contains(key(5)));
    ASSERT_TRUE(waitForSignal(spy));
    EXPECT_EQ(spy[0][0].toInt(), 5);
    EXPECT_EQ(spy[0][1].toSize(), kSize);
    EXPECT_EQ(pages(d->cachedKeys()), QList<int>{5});
    const QImage image = m_reader->getPagePixmap(5, kSize, false);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(10, 10), QColor(1, 2, 3));
    // No lock file was made, as the finished file was read and not written again.
    EXPECT_FALSE(QFileInfo::exists(key(5).getSaveFilePath()));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(spy.size(), 1);
}

// The image held in memory must equal what pixmap reads from the finished file, in format and
// pixels, so a page looks the same whether it comes from memory or, later, from disk.
TEST_F(LynPdfReaderTest, ARenderedPageIsServedAsItsFinishedFileReadsBack) {
    ASSERT_TRUE(m_reader->open(m_path));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    m_reader->getPagePixmap(6, kSize, true);
    ASSERT_TRUE(waitForSignal(spy));
    const QImage served = m_reader->getPagePixmap(6, kSize, true);
    const QImage onDisk = key(6).pixmap();
    ASSERT_FALSE(served.isNull());
    ASSERT_FALSE(onDisk.isNull());
    EXPECT_EQ(served.format(), onDisk.format());
    EXPECT_TRUE(served == onDisk);
    // Opaque RGB, which the screen copies instead of blending, with the pixels of the file.
    EXPECT_EQ(served.format(), QImage::Format_RGB32);
    EXPECT_TRUE(QImage(key(6).getImageFilePath()).convertToFormat(QImage::Format_RGB32) == served);
}

TEST_F(LynPdfReaderTest, AnOpenReaderKeepsItsDocumentLoadedUntilItIsClosed) {
    LynPdfReaderThread* thread = LynPdfManager::getInstance()->getThread();
    ASSERT_TRUE(m_reader->open(m_path));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    m_reader->getPagePixmap(0, kSize, true);
    ASSERT_TRUE(waitForSignal(spy));
    m_reader->getPagePixmap(1, kSize, true);
    ASSERT_TRUE(waitUntil([&spy] { return spy.size() == 2; }));
    // Two pages were rendered with one document open, so it was not loaded again for the second
    // page.
    EXPECT_EQ(thread->openDocumentCount(), 1);
    // A closed reader (a view behind another) holds no open document.
    m_reader->close();
    // The document is closed on the read thread and not inside close(), so the count has to be
    // waited for.
    EXPECT_TRUE(waitUntil([thread] { return thread->openDocumentCount() == 0; }));
    // Opened again: kept again from its next page on, until the reader goes.
    ASSERT_TRUE(m_reader->open(m_path));
    m_reader->getPagePixmap(2, kSize, true);
    ASSERT_TRUE(waitUntil([&spy] { return spy.size() == 3; }));
    EXPECT_EQ(thread->openDocumentCount(), 1);
    ASSERT_TRUE(waitIdle());
    m_reader.reset();
    d = nullptr;
    EXPECT_TRUE(waitUntil([thread] { return thread->openDocumentCount() == 0; }));
}

TEST_F(LynPdfReaderTest, TheThreadIsIdleOnlyWithItsPageRenderedAndALetGoDocumentClosed) {
    LynPdfReaderThread* thread = LynPdfManager::getInstance()->getThread();
    ASSERT_TRUE(m_reader->open(m_path));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    m_reader->getPagePixmap(4, kSize, true);
    // isIdle speaks for the thread alone: the page is rendered, but its answer may not have
    // reached the reader yet, so the signal is awaited separately.
    ASSERT_TRUE(waitUntil([thread] { return thread->isIdle(); }));
    // The page was rendered (its answer is on its way) and the open reader's document stays loaded.
    EXPECT_EQ(thread->pendingCount(), 0);
    EXPECT_EQ(thread->openDocumentCount(), 1);
    EXPECT_TRUE(waitForSignal(spy));
    // Let go of: idle again only once the document is closed on the thread.
    m_reader->close();
    ASSERT_TRUE(waitUntil([thread] { return thread->isIdle(); }));
    // Checked without waiting, because isIdle must not turn true while a released document is
    // still open on the thread.
    EXPECT_EQ(thread->openDocumentCount(), 0);
}

TEST_F(LynPdfReaderTest, AThreadThatNeverRanIsIdleAfterADocumentWasLetGo) {
    // A new manager's thread starts only at its first page request: a document opened and let go before that
    // leaves nothing for it to close, so it is idle at once (and stays so without ever running).
    m_reader.reset();
    d = nullptr;
    // The next getInstance builds a new manager with a fresh thread. The fixture's reader goes
    // first, so that no other reader can make the new thread start.
    LynPdfManager::destroyInstance();
    LynPdfReaderThread* thread = LynPdfManager::getInstance()->getThread();
    ASSERT_FALSE(thread->isRunning());
    LynPdfReader reader;
    ASSERT_TRUE(reader.open(m_path));
    reader.close();
    EXPECT_FALSE(thread->isRunning());
    // No loop is running that could carry out a close, so a thread that counted the release as
    // outstanding work would never become idle.
    EXPECT_TRUE(thread->isIdle());
    EXPECT_EQ(thread->openDocumentCount(), 0);
}

TEST_F(LynPdfReaderTest, AReaderHoldsItsDocumentOnTheThreadOfANewManager) {
    ASSERT_TRUE(m_reader->open(m_path));
    // The manager is replaced under an open reader. Its next request must go to the new thread,
    // start it and load the document there, so the reader may not keep a pointer to the old
    // thread.
    LynPdfManager::destroyInstance();
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    m_reader->getPagePixmap(3, kSize, true);
    ASSERT_TRUE(waitForSignal(spy));
    EXPECT_EQ(LynPdfManager::getInstance()->getThread()->openDocumentCount(), 1);
    m_reader->close();
    EXPECT_TRUE(waitUntil([] { return LynPdfManager::getInstance()->getThread()->openDocumentCount() == 0; }));
}

TEST_F(LynPdfReaderTest, APageReadAheadThatArrivesAfterTheReaderClosedOrWentIsHarmless) {
    // Pages 0 and 1 on disk, out of memory.
    ASSERT_TRUE(m_reader->open(m_path));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    m_reader->getPagePixmap(0, kSize, true);
    m_reader->getPagePixmap(1, kSize, true);
    ASSERT_TRUE(waitUntil([&spy] { return spy.size() == 2; }));
    ASSERT_TRUE(waitIdle());
    m_reader->close();
    ASSERT_TRUE(m_reader->open(m_path));
    // Another reader keeps the read thread busy while this one's page read ahead waits there.
    LynPdfReader other;
    ASSERT_TRUE(other.open(m_path));
    LynPdfReaderThread* thread = LynPdfManager::getInstance()->getThread();
    {
        QMutexLocker engine(&LynPdfEngine::mutex());
        other.getPagePixmap(7, kSize, true);
        // The queue being empty means that page 7 is now in the thread's hands, held up by the
        // engine mutex. The request that follows therefore stays in the queue, which the count of
        // 1 confirms.
        ASSERT_TRUE(waitUntil([thread] { return thread->pendingCount() == 0; }));
        EXPECT_TRUE(m_reader->getPagePixmap(0, kSize, false).isNull());
        EXPECT_EQ(thread->pendingCount(), 1);
        // Closed (its view hidden): the page still comes, as a render asked for before a close does.
        m_reader->close();
    }
    ASSERT_TRUE(waitUntil([&spy] {
        for (const QList<QVariant>& call : spy)
            if (call[0].toInt() == 0) return true;
        return false;
    }));
    ASSERT_TRUE(waitIdle());

    // And with the reader gone before its page read ahead is done.
    ASSERT_TRUE(m_reader->open(m_path));
    {
        QMutexLocker engine(&LynPdfEngine::mutex());
        other.getPagePixmap(6, kSize, true);
        ASSERT_TRUE(waitUntil([thread] { return thread->pendingCount() == 0; }));
        EXPECT_TRUE(m_reader->getPagePixmap(1, kSize, false).isNull());
        EXPECT_EQ(thread->pendingCount(), 1);
        // The reader is destroyed while its page still waits in the queue, so the thread must be
        // able to finish that page without its requester.
        m_reader.reset();
        d = nullptr;
    }
    ASSERT_TRUE(waitUntil([thread] { return thread->pendingCount() == 0; }));
    LynPdfReaderPrivate* o = LynPdfReaderPrivate::get(&other);
    ASSERT_TRUE(waitUntil([o] { return !o->isReading(); }));
    QCoreApplication::processEvents();
    // The page the other reader asked for is there; the one read ahead for the reader that went is in
    // the other reader's memory now, as any page of the document finishing on the thread is.
    EXPECT_FALSE(other.getPagePixmap(6, kSize, true).isNull());
    // Finished pages are announced to every reader and matched by document, not by requester. Both
    // readers have the same file open, so page 1 ends up in the memory of the other one.
    EXPECT_TRUE(waitUntil([o, this] { return o->cachedKeys().contains(key(1)); }));
}

TEST_F(LynPdfReaderTest, AHalfWrittenLockFileIsNeverTakenAsAnImage) {
    ASSERT_TRUE(m_reader->open(m_path));
    QImage image(kSize, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const LynKey k = key(3);
    ASSERT_TRUE(image.save(k.getSaveFilePath(), "PNG"));
    QFile lock(k.getSaveFilePath());
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    // Half of a PNG still begins with a valid header, which makes it the kind of file that could
    // be mistaken for an image.
    ASSERT_TRUE(lock.resize(lock.size() / 2));  // killed mid-write
    lock.close();
    // The document goes away, so this render produces nothing.
    ASSERT_TRUE(QFile::remove(m_path));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    EXPECT_TRUE(m_reader->getPagePixmap(3, kSize, true).isNull());
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.size(), 0);
    EXPECT_FALSE(QFileInfo::exists(k.getImageFilePath()));
    // The failed attempt also clears the leftover lock file away, so it cannot stand in the way of
    // a later render.
    EXPECT_FALSE(QFileInfo::exists(k.getSaveFilePath()));
    EXPECT_TRUE(m_reader->getPagePixmap(3, kSize, false).isNull());
}

// After a failure the page is tried again at 70 % of the last scale, on the timer and not at once.
// Blocking the lock file of scale 100 alone makes the first attempt fail and the second succeed.
TEST_F(LynPdfReaderTest, AFailedRenderIsRetriedAtSeventyPercentOnTheTimer) {
    ASSERT_TRUE(m_reader->open(m_path));
    blockScales(4, {100});
    LogCapture capture;
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    EXPECT_TRUE(m_reader->getPagePixmap(4, kSize, true).isNull());
    ASSERT_TRUE(waitIdle());
    // Failed at full size: a retry at 70 % waits for the 2 s timer, nothing is in flight.
    EXPECT_EQ(spy.size(), 0);
    ASSERT_EQ(d->rereadKeys().size(), 1);
    EXPECT_EQ(d->rereadKeys()[0].scale, 70);
    // Found with a key of scale 100 although the stored one has 70, because scale takes no part in
    // comparing keys.
    EXPECT_EQ(d->scaleMap().value(key(4)), 70);
    EXPECT_TRUE(d->runningKeys().isEmpty());
    EXPECT_EQ(d->rereadTimer().interval(), 2000);
    EXPECT_TRUE(d->rereadTimer().isActive());
    EXPECT_EQ(capture.count(QStringLiteral("[LYNPDF] reread key=0004_w_100_h_150_p4_s70")), 1);

    fireRereadTimer();
    ASSERT_TRUE(waitForSignal(spy));
    EXPECT_EQ(spy[0][0].toInt(), 4);
    // The signal reports the size actually rendered, 70 x 105, and not the 100 x 150 asked for, so
    // receivers cannot match it against their request by size.
    EXPECT_EQ(spy[0][1].toSize(), QSize(70, 105));
    EXPECT_EQ(capture.count(QStringLiteral("onRereadTimeout;m_rereadList=1;m_rereadList=(0004_w_100_h_150_p4_s70);"
                                           "m_runningReaderHList=();reread key=0004_w_100_h_150_p4_s70")),
              1);
    // Later requests for that page and size keep the smaller image, from memory or from its file.
    EXPECT_EQ(m_reader->getPagePixmap(4, kSize, true).size(), QSize(70, 105));
    // Three more pages fill the memory and push page 4 out, so the check after the loop is
    // answered from the s70 file.
    for (int page = 0; page < 3; ++page) {
        m_reader->getPagePixmap(page, kSize, true);
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(m_reader->getPagePixmap(4, kSize, true).size(), QSize(70, 105));
    EXPECT_TRUE(QFileInfo::exists(cacheDir() + QStringLiteral("/0004_w_100_h_150_p4_s70.png")));

    // close and open forget the smaller scale: the page is asked for at full size again.
    m_reader->close();
    EXPECT_TRUE(d->scaleMap().isEmpty());
    ASSERT_TRUE(m_reader->open(m_path));
    // Keeps the new request pending, so that its scale can be read before the attempt is over.
    QMutexLocker engine(&LynPdfEngine::mutex());
    EXPECT_TRUE(m_reader->getPagePixmap(4, kSize, true).isNull());
    ASSERT_EQ(d->runningKeys().size(), 1);
    EXPECT_EQ(d->runningKeys()[0].scale, 100);
}

// Each retry takes 70 % of the last scale and drops the fraction: 100, 70, 49, 34 (from 34.3), 23
// (from 23.8). 23 lies under the 25 a valid key needs, so no fourth retry is queued, but the value
// stays in the map and marks the page as given up.
TEST_F(LynPdfReaderTest, APageThatNeverRendersIsGivenUpBelowThirtyFourPercent) {
    ASSERT_TRUE(m_reader->open(m_path));
    blockScales(6, {100, 70, 49, 34});
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    m_reader->getPagePixmap(6, kSize, true);
    ASSERT_TRUE(waitIdle());
    for (int expected : {70, 49, 34}) {
        ASSERT_EQ(d->rereadKeys().size(), 1);
        EXPECT_EQ(d->rereadKeys()[0].scale, expected);
        fireRereadTimer();
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_TRUE(d->rereadKeys().isEmpty());
    EXPECT_EQ(d->scaleMap().value(key(6)), 23);
    EXPECT_EQ(spy.size(), 0);
    // Now ignored until close.
    EXPECT_TRUE(m_reader->getPagePixmap(6, kSize, true).isNull());
    EXPECT_TRUE(d->runningKeys().isEmpty());
    EXPECT_FALSE(d->isReading());
}

TEST_F(LynPdfReaderTest, TheTimerDoesNothingWhilePausedOrBusy) {
    ASSERT_TRUE(m_reader->open(m_path));
    blockScales(1, {100});
    m_reader->getPagePixmap(1, kSize, true);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(d->rereadKeys().size(), 1);
    {
        QMutexLocker engine(&LynPdfEngine::mutex());
        m_reader->getPagePixmap(2, kSize, true);
        ASSERT_TRUE(d->isReading());
        // Called directly while page 2 is out: the tick must leave the retry where it is, since
        // the reader has one page at a time on the thread.
        d->onRereadTimeout();
        EXPECT_EQ(d->rereadKeys().size(), 1);
        EXPECT_EQ(pages(d->runningKeys()), QList<int>{2});
    }
    ASSERT_TRUE(waitIdle());
    // A paused reader still renders what it is asked for but queues no retries.
    m_reader->close();
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    EXPECT_TRUE(m_reader->getPagePixmap(3, kSize, true).isNull());
    ASSERT_TRUE(waitForSignal(spy));
    EXPECT_EQ(spy[0][0].toInt(), 3);
    m_reader->getPagePixmap(1, kSize, true);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(d->rereadKeys().isEmpty());
    d->onRereadTimeout();
    EXPECT_FALSE(d->isReading());
}

// Two readers on one document both receive every finished page. The second may take over the first
// one's page 0, but must stay marked as reading until its own page 1 arrives; freeing itself early
// would put a second page in flight.
TEST_F(LynPdfReaderTest, AnotherReadersPageDoesNotFreeThisReadersSlot) {
    ASSERT_TRUE(m_reader->open(m_path));
    LynPdfReader second;
    LynPdfReaderPrivate* d2 = LynPdfReaderPrivate::get(&second);
    ASSERT_TRUE(second.open(m_path));
    // Sampled inside the signal for page 0, the one moment at which the wrong slot could have been
    // freed; by the time the test goes on, page 1 may be done as well.
    bool secondBusyOnPageZero = false;
    QObject::connect(&second, &LynPdfReader::sigReadFinished, &second, [&](int page, const QSize&) {
        if (page == 0) secondBusyOnPageZero = d2->isReading();
    });
    QSignalSpy spy(&second, &LynPdfReader::sigReadFinished);
    {
        QMutexLocker engine(&LynPdfEngine::mutex());
        m_reader->getPagePixmap(0, kSize, true);
        // Makes sure that the thread holds page 0 before page 1 is queued, so that page 0 is
        // announced first.
        ASSERT_TRUE(waitUntil([] { return LynPdfManager::getInstance()->getThread()->pendingCount() == 0; }));
        second.getPagePixmap(1, kSize, true);
    }
    ASSERT_TRUE(waitUntil([&spy] { return spy.size() == 2; }));
    // The second reader took the first reader's page as its own, but its own page was still out.
    EXPECT_TRUE(secondBusyOnPageZero);
    EXPECT_FALSE(second.getPagePixmap(0, kSize, true).isNull());
    EXPECT_FALSE(second.getPagePixmap(1, kSize, true).isNull());
    // The second reader lives on the stack of this test, so its work is finished before it goes
    // out of scope.
    ASSERT_TRUE(waitUntil([d2] { return !d2->isReading(); }));
}

// Both readers ask for the same page number and size, so path and MD5 are what tells their pages
// apart.
TEST_F(LynPdfReaderTest, APageForAnotherDocumentIsIgnored) {
    const QString other = m_dir.filePath(QStringLiteral("other.pdf"));
    ASSERT_TRUE(LynPdfTest::writePdf(other, 3));
    ASSERT_TRUE(m_reader->open(m_path));
    LynPdfReader second;
    ASSERT_TRUE(second.open(other));
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    QSignalSpy spy2(&second, &LynPdfReader::sigReadFinished);
    second.getPagePixmap(0, kSize, true);
    ASSERT_TRUE(waitForSignal(spy2));
    // Gives the first reader the chance to handle the announcement, so that the empty spy and
    // memory mean it was ignored and not merely late.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.size(), 0);
    EXPECT_TRUE(d->cachedKeys().isEmpty());
}

// The manager goes while the reader still waits for page 0. The reader must not stay marked as
// reading for an answer that may be lost, or page 5 would never be sent to the new thread.
TEST_F(LynPdfReaderTest, AReaderOutlivesTheManager) {
    ASSERT_TRUE(m_reader->open(m_path));
    {
        QMutexLocker engine(&LynPdfEngine::mutex());
        m_reader->getPagePixmap(0, kSize, true);
        ASSERT_TRUE(d->isReading());
    }
    // The thread finishes the page in hand before it goes; its answer may never arrive.
    LynPdfManager::destroyInstance();
    QSignalSpy spy(m_reader.get(), &LynPdfReader::sigReadFinished);
    m_reader->getPagePixmap(5, kSize, true);
    // Looks for page 5 among all signals, since page 0 may or may not have been announced before
    // it.
    ASSERT_TRUE(waitUntil([&spy] {
        for (const QList<QVariant>& call : spy)
            if (call[0].toInt() == 5) return true;
        return false;
    }));
}

TEST_F(LynPdfReaderTest, DeletingAReaderWithAPageInFlightIsSafe) {
    ASSERT_TRUE(m_reader->open(m_path));
    m_reader->getPagePixmap(0, kSize, true);
    LogCapture capture;
    m_reader.reset();
    d = nullptr;
    // Destroying an open reader logs close twice and the destructor once, the latter as a critical
    // message.
    EXPECT_EQ(capture.count(QStringLiteral("[LYNPDF] close void LynPdfReaderPrivate::close(),")), 2);
    EXPECT_EQ(
        capture.count(QStringLiteral("[LYNPDF] virtual LynPdfReaderPrivate::~LynPdfReaderPrivate(),"), QtCriticalMsg),
        1);
    LynPdfReaderThread* thread = LynPdfManager::getInstance()->getThread();
    ASSERT_TRUE(waitUntil([thread] { return thread->pendingCount() == 0; }));
    // An empty queue just means the thread has taken the page, so the lock file is what shows that
    // it was rendered. With its reader gone nobody renames it, and it keeps the lock name.
    ASSERT_TRUE(waitUntil([this] { return QFileInfo::exists(key(0).getSaveFilePath()); }));
    // Lets a late answer be delivered now, while the test still runs, when its receiver no longer
    // exists.
    QCoreApplication::processEvents();
}

}  // namespace
