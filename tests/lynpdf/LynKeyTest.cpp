/*
 * Checks the value type that names one cached page image: its file name, scaled size, validity,
 * ordering, and the files it writes. The table-driven cases set fields on a default key and
 * compare one computed result, so they need no disk. The later tests build keys with the full
 * constructor, which creates a folder, and therefore work inside a temporary directory. There an
 * image passes through two names: save writes the lock name, renamePath turns it into the finished
 * name, and pixmap reads the finished one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

#include "LynKey.h"
#include "LynPdfFixtures.h"

namespace {

// Has the 32 hex digits of a real digest but belongs to no file; keys take the text as given. It
// starts with 0, so the ordering test can make a larger value by putting f in front.
const QString kMd5 = QStringLiteral("0123456789abcdef0123456789abcdef");

struct IdCase {
    int page;
    QSize size;
    int scale;
    const char* id;
};
// As gtest prints the parameter (and CTest names the case).
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.id; }

class LynKeyIdTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(LynKeyIdTest, NamesTheImage) {
    LynKey key;
    key.page = GetParam().page;
    key.size = GetParam().size;
    key.scale = GetParam().scale;
    EXPECT_EQ(key.id(), QString::fromLatin1(GetParam().id));
}

// The leading group is the page number modulo 10000, padded to four digits: 12345 gives 2345 and 7
// gives 0007. The p group carries the full number, so pages 2345 and 12345 still get different
// names. The width and height are the unscaled ones, and the scale stands at the end as a plain
// percentage.
INSTANTIATE_TEST_SUITE_P(Ids, LynKeyIdTest,
                         ::testing::Values(IdCase{0, QSize(1280, 720), 100, "0000_w_1280_h_720_p0_s100"},
                                           IdCase{12345, QSize(1280, 720), 100, "2345_w_1280_h_720_p12345_s100"},
                                           IdCase{7, QSize(640, 905), 49, "0007_w_640_h_905_p7_s49"},
                                           IdCase{123, QSize(1, 2), 70, "0123_w_1_h_2_p123_s70"}));

struct SizeCase {
    QSize size;
    int scale;
    QSize expected;
};
// As gtest prints the parameter (and CTest names the case).
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << "w" << c.size.width() << "_h" << c.size.height() << "_s" << c.scale;
}

class LynKeySizeTest : public ::testing::TestWithParam<SizeCase> {};

// Each side is multiplied by the percentage and rounded on its own, with a half going up. 50 at 49
// % is 24.5 and must give 25, where truncation would give 24. 1697 at 34 % is 576.98 and gives
// 577, while 1200 at 34 % is exactly 408.
TEST_P(LynKeySizeTest, ScalesWithHalfUp) {
    LynKey key;
    key.size = GetParam().size;
    key.scale = GetParam().scale;
    EXPECT_EQ(key.getSize(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LynKeySizeTest,
                         ::testing::Values(SizeCase{QSize(1000, 800), 70, QSize(700, 560)},
                                           SizeCase{QSize(50, 50), 49, QSize(25, 25)},
                                           SizeCase{QSize(1200, 1697), 100, QSize(1200, 1697)},
                                           SizeCase{QSize(1200, 1697), 34, QSize(408, 577)}));

struct ValidCase {
    int page;
    int pageCount;
    QSize size;
    int scale;
    bool valid;
};
// As gtest prints the parameter (and CTest names the case).
void PrintTo(const ValidCase& c, std::ostream* os) {
    *os << "p" << (c.page < 0 ? "_minus" : "") << std::abs(c.page) << "_of" << c.pageCount << "_w" << c.size.width()
        << "_h" << c.size.height() << "_s" << c.scale;
}

// Each case breaks at most one condition, so a failing case points at the check that changed.
class LynKeyValidTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(LynKeyValidTest, ChecksPageSizeAndScale) {
    LynKey key;
    key.page = GetParam().page;
    key.pageCount = GetParam().pageCount;
    key.size = GetParam().size;
    key.scale = GetParam().scale;
    EXPECT_EQ(key.valid(), GetParam().valid);
}

// Pages count from 0, so with 3 pages 2 is the last valid one and 3 is already outside. Scale 25
// is accepted and 24 is not, which is the floor that ends the reader's retries. A zero width, a
// zero height or a page count of 0 each make the key invalid by themselves.
INSTANTIATE_TEST_SUITE_P(
    Validity, LynKeyValidTest,
    ::testing::Values(ValidCase{0, 3, QSize(10, 10), 25, true}, ValidCase{0, 3, QSize(10, 10), 24, false},
                      ValidCase{2, 3, QSize(10, 10), 100, true}, ValidCase{3, 3, QSize(10, 10), 100, false},
                      ValidCase{-1, 3, QSize(10, 10), 100, false}, ValidCase{0, 3, QSize(0, 10), 100, false},
                      ValidCase{0, 3, QSize(10, 0), 100, false}, ValidCase{0, 0, QSize(10, 10), 100, false}));

TEST(LynKeyTest, DefaultsAndLogString) {
    LynKey key;
    // Page -1 together with a page count of 0 means that a default key is not valid until both are
    // set.
    EXPECT_EQ(key.page, -1);
    EXPECT_EQ(key.size, QSize(0, 0));
    EXPECT_EQ(key.pageCount, 0);
    EXPECT_TRUE(key.filePath.isEmpty());
    EXPECT_TRUE(key.md5.isNull());
    EXPECT_EQ(key.ms, 0);
    EXPECT_EQ(key.scale, 100);
    key.page = 3;
    key.size = QSize(10, 20);
    key.ms = 42;
    key.md5 = kMd5;
    key.filePath = QStringLiteral("/x/a.pdf");
    // The id inside the log line follows the same pattern as the file name, so a logged key can be
    // matched to its file in the cache folder.
    EXPECT_EQ(key.toLogString(), QStringLiteral("ms=42,0003_w_10_h_20_p3_s100,md5=%1,/x/a.pdf").arg(kMd5));
}

// Keys that differ in scale, time or page count alone count as the same page image. The reader
// depends on this: it looks up the reduced scale of a page with a key that still has scale 100.
TEST(LynKeyTest, ScaleAndTimeTakeNoPartInEqualityOrOrder) {
    LynKey a;
    a.page = 1;
    a.size = QSize(100, 200);
    a.md5 = kMd5;
    a.filePath = QStringLiteral("/x/a.pdf");
    LynKey b = a;
    b.scale = 49;
    b.ms = 7;
    b.pageCount = 9;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);

    // Page first, then width, height, MD5 and path.
    LynKey c = a;
    // The size is larger here, so c can sort before a through its lower page alone; page outranks
    // size.
    c.page = 0;
    c.size = QSize(900, 900);
    EXPECT_TRUE(c < a);
    LynKey d = a;
    // Width 99 against 100 decides, although the height of 900 is far larger than 200.
    d.size = QSize(99, 900);
    EXPECT_TRUE(d < a);
    LynKey e = a;
    e.size = QSize(100, 199);
    EXPECT_TRUE(e < a);
    LynKey f = a;
    // MD5 and path pull in opposite directions: the digest now starts with f and sorts later,
    // while "/a.pdf" sorts before "/x/a.pdf". The expected a < f holds only if the MD5 is compared
    // first.
    f.md5 = QStringLiteral("f") + kMd5.mid(1);
    f.filePath = QStringLiteral("/a.pdf");
    EXPECT_TRUE(a < f);
    EXPECT_FALSE(a == f);
    LynKey g = a;
    g.filePath = QStringLiteral("/y/a.pdf");
    EXPECT_TRUE(a < g);
    EXPECT_FALSE(a == g);
}

// Building a valid key has a side effect on disk: the cache folder exists as soon as the
// constructor returns, before any image is saved. The Chinese folder name checks that paths
// outside ASCII survive.
TEST(LynKeyTest, ConstructionMakesTheCacheFolderBesideTheDocument) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("课件/a.pdf"));
    ASSERT_TRUE(LynPdfTest::writeBytes(pdf, "x"));
    const LynKey key(0, QSize(1280, 720), 3, pdf, kMd5);
    const QString folder = QFileInfo(pdf).absolutePath() + QStringLiteral("/cache_") + kMd5;
    EXPECT_EQ(key.getSaveFileDirPath(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The name being written differs from the finished one by the "_lock" before the extension.
    // Both lie in the same folder, so finishing an image is a rename and not a copy.
    EXPECT_EQ(key.getSaveFilePath(), folder + QStringLiteral("/0000_w_1280_h_720_p0_s100_lock.png"));
    EXPECT_EQ(key.getImageFilePath(), folder + QStringLiteral("/0000_w_1280_h_720_p0_s100.png"));
}

// A key without a document, or with page 5 of 3, must leave the disk alone and report an empty
// folder path.
TEST(LynKeyTest, KeysThatCannotBeValidMakeNoFolder) {
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    // An empty document path would resolve against the current directory, so that is moved into
    // the temporary folder, where a stray cache folder would show up in the listing below. It is
    // set back before the checks run.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const LynKey noDocument(0, QSize(100, 100), 0, QString(), QString());
    const LynKey outOfRange(5, QSize(100, 100), 3, dir.filePath(QStringLiteral("a.pdf")), kMd5);
    QDir::setCurrent(old);
    EXPECT_TRUE(noDocument.getSaveFileDirPath().isEmpty());
    EXPECT_TRUE(outOfRange.getSaveFileDirPath().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(noDocument.pixmap().isNull());
    EXPECT_FALSE(noDocument.save(QImage(4, 4, QImage::Format_ARGB32)));
}

// Walks one image through its whole life: nothing there, lock file, finished file, and then a
// second lock file beside the finished one.
TEST(LynKeyTest, SaveRenameAndLoad) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    ASSERT_TRUE(LynPdfTest::writeBytes(pdf, "x"));
    const LynKey key(1, QSize(8, 6), 2, pdf, kMd5);
    EXPECT_FALSE(key.renamePath());  // no lock file yet
    EXPECT_TRUE(key.pixmap().isNull());

    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    ASSERT_TRUE(key.save(image));
    EXPECT_TRUE(QFileInfo::exists(key.getSaveFilePath()));
    EXPECT_TRUE(key.pixmap().isNull());  // only the finished name is read
    ASSERT_TRUE(key.renamePath());
    EXPECT_FALSE(QFileInfo::exists(key.getSaveFilePath()));
    const QImage loaded = key.pixmap();
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(8, 6));
    // PNG keeps pixels without loss, so the colour can be compared exactly.
    EXPECT_EQ(loaded.pixelColor(3, 3), QColor(10, 20, 30));

    // A second lock file does not replace the finished image.
    ASSERT_TRUE(key.save(image));
    // With the finished name already taken the rename reports false and leaves the lock file in
    // place, so a caller cannot read false as "there was no lock file".
    EXPECT_FALSE(key.renamePath());
    EXPECT_TRUE(QFileInfo::exists(key.getSaveFilePath()));
}

TEST(LynKeyTest, DamagedFinishedFileGivesNull) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    ASSERT_TRUE(LynPdfTest::writeBytes(pdf, "x"));
    const LynKey key(0, QSize(8, 6), 1, pdf, kMd5);
    // Written straight to the finished name, past save and renamePath, because a file under that
    // name is what pixmap tries to decode. Content that is no PNG must give a null image.
    ASSERT_TRUE(LynPdfTest::writeBytes(key.getImageFilePath(), "not a png at all"));
    EXPECT_TRUE(key.pixmap().isNull());
}

}  // namespace
