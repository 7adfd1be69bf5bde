/*
 * Checks the PDF helper functions against real files built in temporary folders: digests, folder
 * creation, logging, opening, rendering, cache placement and trimming, and PNG writing. Expected
 * values come from an independent source where there is one, such as Qt's MD5 and PNG writer or
 * Poppler itself, and otherwise from fixture sizes and colours. Parameterised cases carry their
 * own input and are named by their PrintTo or name generator. The PNG tests share small helpers
 * that write an image to memory and decode it again, so two writers can be compared by what a
 * reader sees.
 */
#include <gtest/gtest.h>
#include <poppler-qt5.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "LynKey.h"
#include "LynPdfEngine.h"
#include "LynPdfEngineDocument.h"
#include "LynPdfFixtures.h"
#include "LynPdfUtils.h"
#include "TempHome.h"

namespace {

using LynPdfTest::LogCapture;

// The MD5 of zero bytes. The digest test expects it both for a null buffer of length 0 and for a
// file that does not exist.
const QString kEmptyMd5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");

TEST(LynPdfUtilsTest, FileMd5MatchesTheBytes) {
    QTemporaryDir dir;
    // Crosses several 4096-byte chunks and ends inside one.
    QByteArray bytes;
    // 12288 + 77 = 12365 bytes. The cast keeps only the low byte of i * 31, so the data also
    // contains zero bytes and bytes above 127.
    for (int i = 0; i < 3 * 4096 + 77; ++i) bytes.append(static_cast<char>(i * 31));
    const QString path = dir.filePath(QStringLiteral("数据.bin"));
    ASSERT_TRUE(LynPdfTest::writeBytes(path, bytes));
    const QString expected = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    EXPECT_EQ(LynPdfUtils::getFileMd5(path), expected);
    EXPECT_EQ(LynPdfUtils::getDataMd5(bytes.constData(), bytes.size()), expected);
    // A missing file gives the same digest as an empty one, so a caller cannot tell the two apart
    // from the digest alone.
    EXPECT_EQ(LynPdfUtils::getFileMd5(dir.filePath(QStringLiteral("missing"))), kEmptyMd5);
    EXPECT_EQ(LynPdfUtils::getDataMd5(nullptr, 0), kEmptyMd5);
}

TEST(LynPdfUtilsTest, MkPathMakesParents) {
    QTemporaryDir dir;
    const QString deep = dir.filePath(QStringLiteral("a/b/c"));
    EXPECT_TRUE(LynPdfUtils::mkPath(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // Asking again for a folder that already exists still counts as success.
    EXPECT_TRUE(LynPdfUtils::mkPath(deep));
    // A plain file as the parent makes creation impossible whatever rights the test runs with,
    // which a folder with restricted permissions would not guarantee.
    ASSERT_TRUE(LynPdfTest::writeBytes(dir.filePath(QStringLiteral("file")), "x"));
    EXPECT_FALSE(LynPdfUtils::mkPath(dir.filePath(QStringLiteral("file/sub"))));
}

// The level passed to doLog and the level at which the line must reach the capture. The two differ
// for a warning, which arrives as critical.
struct LogCase {
    QtMsgType type;
    QtMsgType written;
};
// As gtest prints the parameter (and CTest names the case).
void PrintTo(const LogCase& c, std::ostream* os) {
    // Indexed by the numeric value of QtMsgType, where info comes last (4), after fatal (3).
    // Sorting the names by severity would mislabel the cases.
    static const char* const kNames[] = {"debug", "warning", "critical", "fatal", "info"};
    *os << kNames[c.type];
}

class LynPdfLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(LynPdfLogTest, WarningsAndWorseAreWrittenAsCritical) {
    LogCapture capture;
    LynPdfUtils::doLog(GetParam().type, QStringLiteral("hello 世界"));
    const QList<LogCapture::Line> lines = capture.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].type, GetParam().written);
    EXPECT_TRUE(lines[0].text.contains(QStringLiteral("[LYNPDF] hello 世界"))) << lines[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Levels, LynPdfLogTest,
                         ::testing::Values(LogCase{QtDebugMsg, QtDebugMsg}, LogCase{QtInfoMsg, QtInfoMsg},
                                           LogCase{QtWarningMsg, QtCriticalMsg},
                                           LogCase{QtCriticalMsg, QtCriticalMsg}));

TEST(LynPdfUtilsTest, OpenFileFillsTheInfo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("讲义.pdf"));
    ASSERT_TRUE(LynPdfTest::writePdf(path, 3, QSizeF(200, 300)));
    LogCapture capture;
    LynPdfDefines::FileInfo info;
    ASSERT_TRUE(LynPdfUtils::openFile(path, info));
    EXPECT_EQ(info.path, path);
    EXPECT_EQ(info.pageCount, 3);
    // The size is in floating point, so half a unit of rounding is allowed; the log line below
    // shows the whole numbers 200 and 300.
    EXPECT_NEAR(info.size.width(), 200.0, 0.5);
    EXPECT_NEAR(info.size.height(), 300.0, 0.5);
    EXPECT_EQ(info.md5, LynPdfUtils::getFileMd5(path));
    // The full text is pinned, so a change to the log wording fails here. Both values go into one
    // arg call, which substitutes them in a single pass: a percent sign in the path is not taken
    // for another placeholder.
    EXPECT_EQ(capture.count(
                  QStringLiteral("[LYNPDF] open file=T,md5=%1,pageCount=3,(w:200h:300),path=%2").arg(info.md5, path),
                  QtInfoMsg),
              1);
}

// One way for opening to fail. make puts the bad thing at the path and returns whether that
// worked; "Missing" creates nothing and just returns true.
struct BadFile {
    const char* name;
    std::function<bool(const QString& path)> make;
};
// As gtest prints the parameter (and CTest names the case).
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

// Returns the bytes of a good two-page document, or an empty array if it could not be made. The
// content is read into memory before the temporary folder goes away with this function.
QByteArray validPdfBytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.pdf"));
    if (!LynPdfTest::writePdf(path, 2)) return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

class LynPdfOpenFailureTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(LynPdfOpenFailureTest, FailsWithALogLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.pdf"));
    // Stops here if the bad file could not be set up, so that a failed setup is not mistaken for
    // the expected failure of openFile.
    ASSERT_TRUE(GetParam().make(path));
    LogCapture capture;
    LynPdfDefines::FileInfo info;
    EXPECT_FALSE(LynPdfUtils::openFile(path, info));
    // A failed open must leave the caller's info as it was constructed: no path and a null md5,
    // not merely an empty one.
    EXPECT_TRUE(info.path.isEmpty());
    EXPECT_TRUE(info.md5.isNull());
    EXPECT_EQ(capture.count(QStringLiteral("[LYNPDF] open file=F,")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LynPdfOpenFailureTest,
    ::testing::Values(
        BadFile{"Missing", [](const QString&) { return true; }},
        BadFile{"Empty", [](const QString& p) { return LynPdfTest::writeBytes(p, QByteArray()); }},
        BadFile{"NotPdf", [](const QString& p) { return LynPdfTest::writeBytes(p, "这不是 PDF, just text\n"); }},
        BadFile{"Directory", [](const QString& p) { return QDir().mkpath(p); }},
        BadFile{"HeaderOnly", [](const QString& p) { return LynPdfTest::writeBytes(p, validPdfBytes().left(16)); }},
        BadFile{"Truncated",
                [](const QString& p) {
                    // The emptiness check matters: without it a failed fixture would write a
                    // zero-byte file, and this case would pass as a second "Empty".
                    const QByteArray bytes = validPdfBytes();
                    return !bytes.isEmpty() && LynPdfTest::writeBytes(p, bytes.left(bytes.size() / 3));
                }},
        BadFile{"NoPages", [](const QString& p) { return LynPdfTest::writeBytes(p, LynPdfTest::noPagesPdf()); }},
        BadFile{
            "Password",
            [](const QString& p) { return LynPdfTest::writeBytes(p, LynPdfTest::passwordPdf("secret", "owner")); }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Backs the "Password" case above: it shows that the fixture opens with its passwords, so the
// refusal there is due to the lock and not to a broken file.
TEST(LynPdfUtilsTest, PasswordFixtureIsARealEncryptedDocument) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(LynPdfTest::writeBytes(path, LynPdfTest::passwordPdf("secret", "owner")));
    // Poppler takes the owner password first and the user password second.
    std::unique_ptr<Poppler::Document> withPassword(Poppler::Document::load(path, "owner", "secret"));
    ASSERT_TRUE(withPassword);
    EXPECT_FALSE(withPassword->isLocked());
    EXPECT_EQ(withPassword->numPages(), 1);
    std::unique_ptr<Poppler::Document> without(Poppler::Document::load(path));
    // Without a password Poppler still returns a document, only a locked one. A null check alone
    // would therefore not detect a protected file.
    ASSERT_TRUE(without);
    EXPECT_TRUE(without->isLocked());
}

TEST(LynPdfUtilsTest, RenderWritesTheStretchedPageOnWhite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.pdf"));
    ASSERT_TRUE(LynPdfTest::writePdf(path, 2, QSizeF(200, 300)));
    const QString md5 = LynPdfUtils::getFileMd5(path);
    std::unique_ptr<LynPdfEngineDocument> document = LynPdfEngine::loadDocument(path);
    ASSERT_TRUE(document);
    // A bitmap of another shape than the page: the page fills it.
    LynKey key(1, QSize(400, 200), 2, path, md5);
    // Scale is a percentage of the bitmap size: 400 x 200 at 70 gives the 280 x 140 expected
    // below.
    key.scale = 70;
    ASSERT_TRUE(LynPdfUtils::render(document.get(), key));
    // render writes only the lock file; the finished name must not appear.
    EXPECT_FALSE(QFileInfo::exists(key.getImageFilePath()));
    QImage image(key.getSaveFilePath());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(280, 140));
    EXPECT_TRUE(image.hasAlphaChannel());
    // The image is 280 wide, so its halves meet at x = 140. x = 70 lies in the coloured left half
    // and x = 200 in the white right half, which holds only if the page was stretched to the full
    // width.
    EXPECT_EQ(image.pixelColor(70, 70), LynPdfTest::colourOf(1));
    EXPECT_EQ(image.pixelColor(200, 120), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(200, 120).alpha(), 255);

    EXPECT_FALSE(LynPdfUtils::render(nullptr, key));
    LynKey outside(1, QSize(40, 20), 2, path, md5);
    // The document has pages 0 and 1, so 5 is out of range and render must return false.
    outside.page = 5;
    EXPECT_FALSE(LynPdfUtils::render(document.get(), outside));
}

TEST(LynPdfUtilsTest, DamagedPageFailsAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.pdf"));
    ASSERT_TRUE(LynPdfTest::writeBytes(path, LynPdfTest::damagedPagePdf()));
    LynPdfDefines::FileInfo info;
    // Opening succeeds and reports the declared count of 3; the damage shows only when the pages
    // are rendered one by one.
    ASSERT_TRUE(LynPdfUtils::openFile(path, info));
    ASSERT_EQ(info.pageCount, 3);
    std::unique_ptr<LynPdfEngineDocument> document = LynPdfEngine::loadDocument(path);
    ASSERT_TRUE(document);
    // The engine skips the broken entry of the page tree, so one of the three declared pages
    // cannot be produced while the others still render.
    int rendered = 0;
    for (int page = 0; page < 3; ++page) {
        rendered += LynPdfUtils::render(document.get(), LynKey(page, QSize(20, 30), 3, path, info.md5)) ? 1 : 0;
    }
    EXPECT_EQ(rendered, 2);
}

class LynPdfCacheDirTest : public SkyvaneTest::TempHomeTest {};

TEST_F(LynPdfCacheDirTest, BesideTheDocumentElseInTheUserCache) {
    QTemporaryDir dir;
    const QString md5 = QStringLiteral("00112233445566778899aabbccddeeff");
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    EXPECT_EQ(LynPdfUtils::cacheDirPath(pdf, md5), QFileInfo(pdf).absolutePath() + QStringLiteral("/cache_") + md5);

    // A plain file where the folder would go stands for a folder that cannot be made.
    const QString other = dir.filePath(QStringLiteral("ro/b.pdf"));
    // This file has exactly the name the cache folder would need beside b.pdf, so the folder
    // cannot be created there and the user cache is chosen.
    ASSERT_TRUE(LynPdfTest::writeBytes(dir.filePath(QStringLiteral("ro/cache_")) + md5, "x"));
    const QString fallback = LynPdfUtils::cacheDirPath(other, md5);
    EXPECT_EQ(fallback, LynPdfUtils::fallbackCacheRoot() + QStringLiteral("/cache_") + md5);
    EXPECT_TRUE(fallback.startsWith(home.path()));
    // cacheDirPath has also created the fallback folder, not just worked out its name.
    EXPECT_TRUE(QFileInfo(fallback).isDir());
}

TEST(LynPdfUtilsTest, TrimDropsTheOldestFinishedImages) {
    QTemporaryDir dir;
    // Times are set explicitly, one minute apart and starting a day ago, so file 0 is clearly the
    // oldest however quickly the files are written.
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
    QStringList names;
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("%1_w_10_h_10_p%1_s100.png").arg(i);
        names.append(name);
        const QString path = dir.filePath(name);
        ASSERT_TRUE(LynPdfTest::writeBytes(path, QByteArray(1000, 'x')));
        QFile file(path);
        // setFileTime needs an open file, and ReadWrite opens it without truncating, so the 1000
        // bytes stay.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(base.addSecs(60 * i), QFileDevice::FileModificationTime));
    }
    const QString lock = dir.filePath(QStringLiteral("9_w_10_h_10_p9_s100_lock.png"));
    ASSERT_TRUE(LynPdfTest::writeBytes(lock, QByteArray(5000, 'x')));
    // Five images make 5000 bytes; dropping the three oldest leaves 2000, the first total within
    // 2500. The 5000-byte lock file is neither counted nor removed: if it counted, even deleting
    // all five images would not reach the limit.
    EXPECT_EQ(LynPdfUtils::trimCacheDir(dir.path(), 2500), 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(QFileInfo::exists(dir.filePath(names[i])), i >= 3) << i;
    EXPECT_TRUE(QFileInfo::exists(lock));
    // The remaining 2000 bytes already fit, so a second pass removes nothing. A folder that does
    // not exist also gives 0.
    EXPECT_EQ(LynPdfUtils::trimCacheDir(dir.path(), 2500), 0);
    EXPECT_EQ(LynPdfUtils::trimCacheDir(dir.filePath(QStringLiteral("none")), 0), 0);
}

// Decodes strictly as PNG, without guessing the format, and returns a null image if the bytes
// cannot be read.
QImage readPng(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    return reader.read();
}

QByteArray pngOf(const QImage& image, int level) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(LynPdfUtils::writePng(image, &buffer, level));
    return buffer.data();
}

// The reference for comparison: the same image through Qt's own writer.
QByteArray qtPngOf(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return buffer.data();
}

// Every pixel its own colour and alpha (no two neighbouring rows alike), in the engine's 32-bit ARGB.
QImage noisyImage(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = random.generate();
    }
    return image;
}

TEST(LynPdfUtilsTest, PngOfAPageImageReadsBackAsQtsOwnWriterWouldGiveIt) {
    // A page-like picture (flat areas, text-like edges, opaque) and noise that cannot be compressed
    // (its data spans many chunks), of odd and tiny sizes.
    QImage page(701, 403, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it must be filled before anything is painted on
    // it.
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the page is copied into the list and read.
        QPainter painter(&page);
        painter.fillRect(QRect(0, 0, 350, 403), QColor(200, 30, 90));
        painter.setPen(Qt::black);
        for (int y = 20; y < 400; y += 13)
            painter.drawText(QPoint(360, y), QStringLiteral("Line of text 课件 %1").arg(y));
    }
    QImage resolution = noisyImage(9, 7, 3);
    // The horizontal and vertical values differ, so swapping them would be noticed.
    resolution.setDotsPerMeterX(5669);
    resolution.setDotsPerMeterY(2835);
    QImage noResolution = noisyImage(3, 2, 4);
    noResolution.setDotsPerMeterX(0);
    noResolution.setDotsPerMeterY(0);
    const QList<QImage> images{page, noisyImage(300, 300, 1), noisyImage(1, 1, 2), resolution, noResolution};
    for (const QImage& image : images) {
        SCOPED_TRACE(testing::Message() << image.width() << "x" << image.height());
        for (const int level : {0, 1, 6, 9}) {
            const QImage ours = readPng(pngOf(image, level));
            const QImage qts = readPng(qtPngOf(image));
            ASSERT_FALSE(ours.isNull()) << level;
            EXPECT_EQ(ours.format(), QImage::Format_ARGB32);
            EXPECT_EQ(ours.format(), qts.format());
            EXPECT_EQ(ours.size(), image.size());
            // Comparing images covers size, format and pixels but not resolution, which is why the
            // dots per metre are checked separately.
            EXPECT_TRUE(ours == image) << level;
            EXPECT_EQ(ours.dotsPerMeterX(), qts.dotsPerMeterX());
            EXPECT_EQ(ours.dotsPerMeterY(), qts.dotsPerMeterY());
        }
    }
    // Files of about the size Qt's writer makes of a page, at the level the cache uses.
    EXPECT_LT(pngOf(page, 1).size(), qtPngOf(page).size() * 2);
}

TEST(LynPdfUtilsTest, PngOfOtherImagesIsQtsOwn) {
    QImage withText = noisyImage(5, 4, 7);
    withText.setText(QStringLiteral("Description"), QStringLiteral("a page"));
    QImage indexed(6, 3, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    // For an indexed image fill takes a colour table index, so 1 means blue here.
    indexed.fill(1);
    QImage opaque(4, 4, QImage::Format_RGB32);
    opaque.fill(QColor(10, 20, 30));
    for (const QImage& image :
         {withText, indexed, opaque, noisyImage(4, 4, 8).convertToFormat(QImage::Format_ARGB32_Premultiplied)}) {
        SCOPED_TRACE(testing::Message() << image.format());
        // The comparison is with Qt's result, not the input, because a format can change on the
        // way through PNG: premultiplied pixels are stored unpremultiplied.
        const QImage ours = readPng(pngOf(image, 1));
        const QImage qts = readPng(qtPngOf(image));
        ASSERT_FALSE(ours.isNull());
        EXPECT_EQ(ours.format(), qts.format());
        EXPECT_TRUE(ours == qts);
        EXPECT_EQ(ours.text(), qts.text());
    }
    // A device that takes no bytes.
    QBuffer readOnly;
    // A buffer opened only for reading refuses writes, and writePng must report that as false.
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(LynPdfUtils::writePng(noisyImage(4, 4, 9), &readOnly, 1));
    EXPECT_FALSE(LynPdfUtils::writePng(QImage(), nullptr, 1));
}

}  // namespace
