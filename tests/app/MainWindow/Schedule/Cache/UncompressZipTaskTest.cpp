/*
 * Archives written by ZipArchiveWriter are unpacked here at two levels. Some tests call the static
 * UncompressZipTask::unpack directly on a zip and a destination under a temporary directory, and
 * look at its result, its reason text and the tree it leaves. The others put a zip at a cache
 * entry path, run CourseCompressedCacheTask on the global thread pool, and wait for finished or
 * taskNetError, which arrive through this thread's event loop. The free-space source, the refusal
 * callback and the UI hooks are static state shared by the whole process, so the test that sets
 * them also resets them before it returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWidget>
#include <ostream>

#include "Base/Locale.h"
#include "Common/core/PPathManager.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/Schedule/Cache/CacheSpaceNotice.h"
#include "MainWindow/Schedule/Cache/CourseCompressedCacheTask.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheNecessaryInfo.h"
#include "MainWindow/Schedule/Cache/UncompressZipTask.h"
#include "TempHome.h"
#include "TestWait.h"
#include "ZipArchiveWriter.h"

using Lyn::CourseCompressedCacheTask;
using Lyn::CoursewareCacheNecessaryInfo;
using Lyn::UncompressZipTask;
using SkyvaneServers::ZipArchiveWriter;
using Entry = ZipArchiveWriter::Entry;

namespace {

// The DOS directory bit alone, with a zero high word.
constexpr quint32 kDirAttr = 0x10;
// What Info-ZIP on a Unix-like system stores for a directory: mode bits in the high word beside the DOS bit.
constexpr quint32 kUnixDirAttr = (040755u << 16) | 0x10;
// The directory type is in the Unix mode alone and the low word stays zero, so a test of the DOS
// bit would miss it.
constexpr quint32 kUnixDirModeOnly = 040755u << 16;
// A regular file with mode 0644 in the high word.
constexpr quint32 kUnixFileAttr = 0100644u << 16;

// Lists every file and directory below root as sorted relative paths, so a whole tree can be
// compared with one expected list.
QStringList treeOf(const QString& root) {
    QStringList out;
    // Hidden is needed because the completion mark's name starts with a dot; without it the mark
    // would be missing from every listing.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order, so comparisons would depend on the file system without the
    // sort.
    out.sort();
    return out;
}

// Gives an empty array both for an empty file and for one that can't be opened. A test of an empty
// file therefore has to prove in another way that the file exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UncompressZipTaskTest : public SkyvaneTest::TempHomeTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The archive and the destination sit one level down so escapes would land beside them.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("work/dest")));
        zip = m_dir.filePath(QStringLiteral("work/a.zip"));
        dest = m_dir.filePath(QStringLiteral("work/dest"));
    }
    // Rewrites the archive at zip and unpacks it into dest. The limits default to the task's own,
    // so a test passes them only to make them smaller. A failed write is recorded by EXPECT_TRUE
    // and the unpacking still runs.
    bool unpack(const QList<Entry>& entries, QString* why = nullptr, qint64 maxEntries = UncompressZipTask::kMaxEntries,
                qint64 maxBytes = UncompressZipTask::kMaxUnpackedBytes) {
        EXPECT_TRUE(ZipArchiveWriter::write(zip, entries));
        return UncompressZipTask::unpack(zip, dest, why, maxEntries, maxBytes);
    }
    // Everything outside dest: only the archive.
    QStringList outside() {
        QStringList all = treeOf(m_dir.path());
        QStringList out;
        for (const QString& p : all) {
            // The prefix also drops the dest directory itself. When nothing has escaped, what
            // remains is its parent "work" and "work/a.zip".
            if (!p.startsWith(QLatin1String("work/dest"))) out << p;
        }
        return out;
    }

    QTemporaryDir m_dir;
    QString zip;
    QString dest;
};

}  // namespace

TEST_F(UncompressZipTaskTest, WritesFilesDirectoriesAndTheCompletionMark) {
    const QByteArray big(200000, 'q');
    // Directories come in three encodings: DOS bit, DOS bit with Unix mode, and Unix mode alone.
    // The "win" folder has no entry of its own, so it has to be created from the path of its file,
    // whose backslash counts as a separator.
    ASSERT_TRUE(unpack({{"index.html", "<html></html>"},
                        {"assets/", {}, kDirAttr},
                        {"assets/big.bin", big},
                        {"unix/", {}, kUnixDirAttr},
                        {"mode-only/", {}, kUnixDirModeOnly},
                        {"unix/page.js", "x", kUnixFileAttr},
                        {"win\\style.css", "body{}"},
                        {"课件 一/空.txt", {}},
                        {"stored.txt", "plain", 0, false}}));
    // The order is that of QString's comparison by code unit: the dot comes before the letters,
    // and the Chinese names follow all the ASCII ones.
    EXPECT_EQ(treeOf(dest),
              (QStringList{QStringLiteral(".courseware_complete"), "assets", "assets/big.bin", "index.html",
                           "mode-only", "stored.txt", "unix", "unix/page.js", "win", "win/style.css",
                           QStringLiteral("课件 一"), QStringLiteral("课件 一/空.txt")}));
    EXPECT_EQ(readAll(dest + "/assets/big.bin"), big);
    EXPECT_EQ(readAll(dest + "/win/style.css"), QByteArray("body{}"));
    // Size 0 alone would also fit a missing file; the tree comparison above has already shown that
    // this one exists.
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/课件 一/空.txt")).size(), 0);
    EXPECT_TRUE(QFileInfo(dest + "/unix").isDir());
}

TEST_F(UncompressZipTaskTest, AnEmptyArchiveGivesAnEmptyMarkedDirectory) {
    QString why;
    // No entries is a success, not an error, and the mark is still written, so an empty package
    // counts as complete.
    ASSERT_TRUE(unpack({}, &why)) << why.toStdString();
    EXPECT_EQ(treeOf(dest), QStringList{QStringLiteral(".courseware_complete")});
}

// One archive that must be refused, with the limits to unpack it under. The label serves as the
// test's name, as gtest's printed value and as the message of a failed check.
struct BadArchive {
    const char* label;
    QList<Entry> entries;
    qint64 maxEntries;
    qint64 maxBytes;
};

// How gtest shows a case in its listing and its messages.
void PrintTo(const BadArchive& archive, std::ostream* out) { *out << archive.label; }

class UncompressZipRejectTest : public UncompressZipTaskTest, public ::testing::WithParamInterface<BadArchive> {};

// Refusal means a false result, a reason, no completion mark and nothing new beside dest. Files
// already written inside dest are tolerated: in the "parent" case ok.txt comes before the bad
// entry, and the test makes no claim about it.
TEST_P(UncompressZipRejectTest, FailsAndWritesNothingOutside) {
    QString why;
    EXPECT_FALSE(unpack(GetParam().entries, &why, GetParam().maxEntries, GetParam().maxBytes)) << GetParam().label;
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(outside().join(","), QStringLiteral("work,work/a.zip")) << GetParam().label;
    EXPECT_FALSE(QFile::exists(dest + "/.courseware_complete"));
}

// Short names for the task's own limits, for cases that are refused for another reason. The
// free-space test below uses them too.
const qint64 kE = UncompressZipTask::kMaxEntries;
const qint64 kB = UncompressZipTask::kMaxUnpackedBytes;
// Two cases tighten a limit. Three entries exceed a maximum of 2. Two files of 5000 bytes each fit
// under 8000 alone but come to 10000 together, so the limit has to be on the running total.
// "a/../../x" goes into a folder and then climbs two levels, ending beside dest. In the last case
// f is already a file when f/g needs it as a folder.
INSTANTIATE_TEST_SUITE_P(
    Names, UncompressZipRejectTest,
    ::testing::Values(BadArchive{"parent", {{"ok.txt", "a"}, {"../x", "evil"}}, kE, kB},
                      BadArchive{"nested parent", {{"a/../../x", "evil"}}, kE, kB},
                      BadArchive{"backslash parent", {{"..\\x", "evil"}}, kE, kB},
                      BadArchive{"absolute", {{"/x", "evil"}}, kE, kB},
                      BadArchive{"drive", {{"C:\\x", "evil"}}, kE, kB},
                      BadArchive{"long name", {{QByteArray(300, 'n'), "a"}}, kE, kB},
                      BadArchive{"too many entries", {{"1", "a"}, {"2", "b"}, {"3", "c"}}, 2, kB},
                      BadArchive{
                          "too many bytes", {{"a", QByteArray(5000, 'a')}, {"b", QByteArray(5000, 'b')}}, kE, 8000},
                      BadArchive{"file under a file", {{"f", "a"}, {"f/g", "b"}}, kE, kB}),
    [](const ::testing::TestParamInfo<BadArchive>& info) {
        // gtest accepts only letters, digits and underscores in a parameter name, so "too many
        // bytes" becomes "too_many_bytes".
        QString name = QString::fromLatin1(info.param.label);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST_F(UncompressZipTaskTest, NameOfExactlyTheBufferSizeIsRead) {
    const QByteArray name(UncompressZipTask::kMaxEntryNameBytes - 4, 'n');
    // Most file systems take 255 bytes per component: split the name over two.
    QByteArray path = name.left(120) + '/' + name.mid(121);
    // The slash takes the place of one character instead of adding one: 120 + 1 + (n - 121) = n.
    // This guards that sum, since a shorter path would no longer test the intended length.
    ASSERT_EQ(path.size(), UncompressZipTask::kMaxEntryNameBytes - 4);
    ASSERT_TRUE(unpack({{path, "a"}}));
    EXPECT_EQ(readAll(dest + "/" + QString::fromLatin1(path)), QByteArray("a"));
}

TEST_F(UncompressZipTaskTest, GarbageAndMissingFilesFail) {
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\x50'));
    f.close();
    // 4096 repeated bytes hold no zip structure to read. The reason pointer is left out here, so a
    // failure must also work without one.
    EXPECT_FALSE(UncompressZipTask::unpack(zip, dest));
    EXPECT_FALSE(UncompressZipTask::unpack(m_dir.filePath("none.zip"), dest));
}

TEST_F(UncompressZipTaskTest, CompressedTaskUnpacksOnThePoolAndTakesTheEntryPath) {
    const CoursewareCacheNecessaryInfo info(QStringLiteral("课件 包.zip"), QStringLiteral("https://h/p/a.zip"));
    // The archive sits at the entry path itself. On success a directory takes over that same path,
    // so the zip has to go before the unpacked tree can move in.
    ASSERT_TRUE(ZipArchiveWriter::write(info.cachedPath(), {{"index.html", "<p>"}, {"img/", {}, kUnixDirAttr}}));
    CourseCompressedCacheTask task(info);
    QSignalSpy finished(&task, &CourseCompressedCacheTask::finished);
    QSignalSpy failed(&task, &CourseCompressedCacheTask::taskNetError);
    task.uncompress();
    // The work ends on a pool thread but its report is delivered by this thread's event loop,
    // which wait() runs. The spies are connected before uncompress() so that no signal can be
    // missed.
    ASSERT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(finished.at(0).at(0).toString(), info.cachedPath());
    EXPECT_TRUE(QFileInfo(info.cachedPath()).isDir());
    EXPECT_EQ(readAll(info.cachedPath() + "/index.html"), QByteArray("<p>"));
    EXPECT_FALSE(QFileInfo::exists(task.getUncompressDirPath()));
    // Nothing but the entry is left in the cache.
    const QString cache = QFileInfo(info.cachedPath()).path();
    EXPECT_EQ(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QFileInfo(info.cachedPath()).fileName()});
}

TEST_F(UncompressZipTaskTest, FailedUnpackingRemovesTheZipAndTheStagingDirectory) {
    const CoursewareCacheNecessaryInfo info(QStringLiteral("bad.zip"), QStringLiteral("https://h/p/bad.zip"));
    // The good entry comes first, so the staging directory may already hold a file when the second
    // entry is refused; the cleanup has to cope with a partly filled directory.
    ASSERT_TRUE(ZipArchiveWriter::write(info.cachedPath(), {{"ok.txt", "fine"}, {"../../x", "evil"}}));
    CourseCompressedCacheTask task(info);
    QSignalSpy finished(&task, &CourseCompressedCacheTask::finished);
    QSignalSpy failed(&task, &CourseCompressedCacheTask::taskNetError);
    task.uncompress();
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(failed.at(0).at(0).toString(), info.cachedPath());
    EXPECT_EQ(failed.at(0).at(1).toInt(), -1);
    // The reason text that unpack produces does not travel with the signal; a listener gets only
    // the path and the code.
    EXPECT_EQ(failed.at(0).at(2).toString(), QString());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(info.cachedPath()));
    EXPECT_FALSE(QFileInfo::exists(task.getUncompressDirPath()));
    const QString cache = QFileInfo(info.cachedPath()).path();
    EXPECT_TRUE(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // From a staging directory directly inside the cache folder, "../../x" would land in the
    // folder that holds the cache, so that is where to look for an escaped file.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(cache).path() + "/x"));
}

TEST_F(UncompressZipTaskTest, APackageThatDoesNotFitTheFreeSpaceIsRefusedBeforeAnythingIsWritten) {
    // 5000 bytes to unpack; the disk has one byte fewer, or exactly that.
    const QList<Entry> entries = {
        {"a.bin", QByteArray(3000, 'a')}, {"b/", {}, kDirAttr}, {"b/c.bin", QByteArray(2000, 'c')}};
    ASSERT_TRUE(ZipArchiveWriter::write(zip, entries));
    struct Case {
        qint64 freeBytes;
        bool unpacked;
    };
    // The limit is inclusive: 3000 + 0 + 2000 = 5000 bytes are refused with 4999 free and accepted
    // with 5000. The directory entry adds nothing to the sum.
    for (const Case c : {Case{4999, false}, Case{5000, true}}) {
        // Each round starts with an empty dest, so the tree found afterwards comes from that round
        // alone.
        ASSERT_TRUE(QDir(dest).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(dest));
        QString why;
        EXPECT_EQ(UncompressZipTask::unpack(zip, dest, &why, kE, kB, c.freeBytes), c.unpacked) << c.freeBytes;
        if (c.unpacked) {
            EXPECT_EQ(readAll(dest + "/b/c.bin"), QByteArray(2000, 'c'));
        } else {
            EXPECT_TRUE(why.contains(QStringLiteral("not enough free space"))) << why.toStdString();
            // Stricter than the other refusals: the sizes are added up before the first write, so
            // not even a.bin may be present.
            EXPECT_TRUE(treeOf(dest).isEmpty());
        }
    }
}

TEST_F(UncompressZipTaskTest, APackageRefusedForLackOfSpaceIsToldToTheUserOverTheWindowInFront) {
    // The cache's owner sees a plain unpacking failure; the user is told why, over the open classroom,
    // else over the window in front, else (the user is in another program) over the main window.
    if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    // These widgets are never shown; they only have to be distinct, so the test can tell which one
    // the message was given as its parent.
    QWidget classroom;
    QWidget mainWindow;
    QWidget dialog;
    // This hook and the toast hook below hold references to locals of this test, so both must be
    // gone before it returns.
    Lyn::HttpUiHooks::mainWindowGetMainWindow = [&mainWindow] { return &mainWindow; };
    struct Shown {
        QWidget* parent;
        QString text;
        int msec;
    };
    QList<Shown> shown;
    Lyn::HttpUiHooks::toastDisplay = [&shown](QWidget* parent, const QString& text, int msec) {
        shown.append({parent, text, msec});
    };
    Lyn::CacheSpaceNotice::install();
    // The same answer for any path. Each archive in the loop unpacks to 5000 bytes, one more than
    // this.
    UncompressZipTask::freeSpaceOf = [](const QString&) { return qint64(4999); };
    struct Case {
        const char* name;
        QWidget* open;    // the classroom window, when one is open
        QWidget* active;  // the program's window in front, if any
        QWidget* expected;
    };
    // The first case sets both a classroom and an active window, which proves that the classroom
    // takes precedence.
    const Case cases[] = {{"in a class", &classroom, &mainWindow, &classroom},
                          {"outside a class", nullptr, &dialog, &dialog},
                          {"in another program", nullptr, nullptr, &mainWindow}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        // The hook outlives this iteration, so it captures the pointer by value. After the loop it
        // keeps the null of the last case.
        QWidget* open = c.open;
        Lyn::HttpUiHooks::classroomGetCurrentClassroom = [open] { return open; };
        QApplication::setActiveWindow(c.active);
        // If the platform did not take the activation, the case would test a different situation
        // from the one it names, so stop here.
        ASSERT_EQ(QApplication::activeWindow(), c.active);
        // The changing number in the URL gives every case its own cache entry although the file
        // name is the same.
        const CoursewareCacheNecessaryInfo info(QStringLiteral("大.zip"),
                                                QStringLiteral("https://h/%1/big.zip").arg(++n));
        ASSERT_TRUE(ZipArchiveWriter::write(info.cachedPath(),
                                            {{"a.bin", QByteArray(3000, 'a')}, {"b.bin", QByteArray(2000, 'b')}}));
        CourseCompressedCacheTask task(info);
        QSignalSpy failed(&task, &CourseCompressedCacheTask::taskNetError);
        task.uncompress();
        // Waits for the signal and the message together, so the test does not depend on which of
        // them comes first.
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return failed.count() == 1 && !shown.isEmpty(); }));
        EXPECT_EQ(failed.at(0).at(1).toInt(), CourseCompressedCacheTask::kUncompressErrorCode);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].parent, c.expected);
        EXPECT_EQ(shown[0].text, Lyn::CacheSpaceNotice::text());
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("储存空间不足"))) << shown[0].text.toStdString();
        EXPECT_EQ(shown[0].msec, Lyn::CacheSpaceNotice::kToastMs);
    }
    // Any other failure says nothing to the user.
    shown.clear();
    const CoursewareCacheNecessaryInfo bad(QStringLiteral("bad.zip"), QStringLiteral("https://h/bad/bad.zip"));
    // Four bytes fit easily into the 4999 reported as free, so the bad path is the only cause of
    // this failure.
    ASSERT_TRUE(ZipArchiveWriter::write(bad.cachedPath(), {{"../../x", "evil"}}));
    CourseCompressedCacheTask task(bad);
    QSignalSpy failed(&task, &CourseCompressedCacheTask::taskNetError);
    task.uncompress();
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    // Lets a message that is still queued arrive, so that the empty list means none was sent and
    // not that it was late.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty());
    QApplication::setActiveWindow(nullptr);
    UncompressZipTask::spaceRefused = nullptr;
    UncompressZipTask::freeSpaceOf = nullptr;
    Lyn::HttpUiHooks::mainWindowGetMainWindow = nullptr;
    Lyn::HttpUiHooks::reset();
}

TEST_F(UncompressZipTaskTest, AnUnpackedTreeThatCannotBeRenamedIntoPlaceIsCopiedOrFailsLeavingNothing) {
    // Something occupies the entry path when the tree is moved there, so the rename fails: the tree is
    // copied in, mark included; when the copy fails too, nothing of the entry is kept and the failure
    // is reported. Either way no staging copy stays behind.
    struct Case {
        const char* name;
        QString inTheWay;  // a file in the directory at the entry path
        bool copied;
    };
    // The foreign old.txt clashes with nothing in the package, so both can share the directory. A
    // file named img, however, makes it impossible to create the folder img/ for a.png.
    const Case cases[] = {
        {"a directory holding another file", QStringLiteral("old.txt"), true},
        {"a file where the package has a folder", QStringLiteral("img"), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CoursewareCacheNecessaryInfo info(QStringLiteral("占用.zip"),
                                                QStringLiteral("https://h/%1/a.zip").arg(++n));
        ASSERT_TRUE(ZipArchiveWriter::write(info.cachedPath(),
                                            {{"index.html", "<p>"}, {"img/", {}, kDirAttr}, {"img/a.png", "png"}}));
        CourseCompressedCacheTask task(info);
        QSignalSpy finished(&task, &CourseCompressedCacheTask::finished);
        QSignalSpy failed(&task, &CourseCompressedCacheTask::taskNetError);
        task.uncompress();
        // The unpacking is done; its report waits in this thread's queue until the loop runs again.
        QThreadPool::globalInstance()->waitForDone();
        ASSERT_EQ(finished.count() + failed.count(), 0);
        // The zip gives way to a directory with a file in it. A rename can't replace a directory
        // that isn't empty, which forces the copy.
        ASSERT_TRUE(QFile::remove(info.cachedPath()));
        ASSERT_TRUE(QDir().mkpath(info.cachedPath()));
        ASSERT_TRUE(SkyvaneTest::writeFile(info.cachedPath() + QLatin1Char('/') + c.inTheWay, "in the way"));
        // Running the event loop delivers the waiting report, and only then is the tree moved to
        // the entry path, which by now is occupied.
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return finished.count() + failed.count() > 0; }));
        EXPECT_FALSE(QFileInfo::exists(task.getUncompressDirPath()));
        if (c.copied) {
            EXPECT_EQ(finished.count(), 1);
            EXPECT_EQ(failed.count(), 0);
            EXPECT_EQ(readAll(info.cachedPath() + "/index.html"), QByteArray("<p>"));
            EXPECT_EQ(readAll(info.cachedPath() + "/img/a.png"), QByteArray("png"));
            EXPECT_TRUE(info.checkCached());
        } else {
            EXPECT_EQ(finished.count(), 0);
            ASSERT_EQ(failed.count(), 1);
            // The archive itself unpacked well, so this is reported as a write error and not as an
            // unpacking failure.
            EXPECT_EQ(failed.at(0).at(1).toInt(), Lyn::DownloadTask::kWriteErrorCode);
            // The whole directory goes, including the file that was in the way, so a half-copied
            // package can't be taken for a cached one.
            EXPECT_FALSE(QFileInfo::exists(info.cachedPath()));
            EXPECT_FALSE(info.checkCached());
        }
    }
}

TEST_F(UncompressZipTaskTest, EntriesThatShareANameStageApart) {
    const CoursewareCacheNecessaryInfo a(QStringLiteral("same.zip"), QStringLiteral("https://h/1/same.zip"));
    const CoursewareCacheNecessaryInfo b(QStringLiteral("same.zip"), QStringLiteral("https://h/2/same.zip"));
    CourseCompressedCacheTask ta(a);
    CourseCompressedCacheTask tb(b);
    // The two entries differ only in their URL. With a shared staging directory, two tasks running
    // at once would mix their files or delete each other's.
    EXPECT_NE(ta.getUncompressDirPath(), tb.getUncompressDirPath());
    EXPECT_NE(ta.getUncompressDirPath(), a.cachedPath() + ".tmp");
}
