// Board pictures against the loopback HTTPS service: cloud pictures land in the cache under the MD5 of
// their address, a 404 shows nothing, local pictures are announced only once uploaded, rotation and first
// sizes, a picture erased while its upload runs, no decode on repaints, addresses a room may not name, the
// decode bound, and a cloud picture placed here whose file turns out too large taken back from two boards.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QUrl>
#include <cstdlib>

#include "Base/Locale.h"
#include "BoardRelay.h"
#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaWidget.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardImageBound.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureImage.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureLoader.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureObject.h"
#include "Common/core/PPathManager.h"
#include "Common/core/PPlatformUtils.h"
#include "NetTestEnvironment.h"
#include "StaticFileEndpoint.h"
#include "TestWait.h"

using BoardTest::BoardFixture;
using BoardTest::flatJpeg;
using BoardTest::JpegLayout;
using BoardTest::resetPeakMemory;
using BoardTest::statusKb;
using BoardTest::writeHugePng;
using Lyn::BoardPictureImage;
using Lyn::BoardPictureLoader;
using Lyn::BoardPictureObject;
using SkyvaneServers::StaticFileEndpoint;
using SkyvaneTest::waitUntil;

namespace {

QByteArray pictureBytes(const QSize& size, const char* format = "PNG", const QColor& color = QColor("#3381FF")) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

int countLines(const SkyvaneNetTest::LogCapture& log, const QString& text) {
    int count = 0;
    for (const QString& line : log.lines()) count += line.contains(text) ? 1 : 0;
    return count;
}

class BoardPictureNetTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        SkyvaneNetTest::NetTestEnvironment::instance()->service().clearHandlers();
        PPathManager::getInstance()->setUserId(QStringLiteral("picture_tester"));
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 5100);
        view = BoardTest::activeBoard();
        scene = view->getScene();
    }
    void TearDown() override {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BoardFixture::TearDown();
    }
    SkyvaneServers::LoopbackHttpsServer& service() { return SkyvaneNetTest::NetTestEnvironment::instance()->service(); }
    QString localPicture(const QString& name, const QSize& size) {
        const QString path = home.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(SkyvaneTest::writeFile(path, pictureBytes(size)));
        return path;
    }
    // The picture the scene made last (the one addPicture placed).
    BoardPictureObject* added(QSignalSpy& spy) {
        if (spy.isEmpty()) return nullptr;
        return qobject_cast<BoardPictureObject*>(spy.last().at(0).value<Lyn::BoardStandardObject*>());
    }

    std::unique_ptr<BoardTest::TestBoardView> view;
    Lyn::BoardScene* scene = nullptr;
};

}  // namespace

TEST_F(BoardPictureNetTest, CloudPictureLandsInTheCacheUnderItsDigestAndIsAnnouncedOnce) {
    StaticFileEndpoint file(service(), "/files/board/a.b.png");
    file.setContent(pictureBytes(QSize(640, 360)));
    QSignalSpy elements(scene, &Lyn::BoardScene::elementAdded);
    EXPECT_EQ(view->addPicture(file.url()), 0);
    BoardPictureObject* picture = added(elements);
    ASSERT_NE(picture, nullptr);
    QSignalSpy created(picture, &Lyn::BoardStandardObject::created);
    EXPECT_TRUE(picture->isPrepared());
    EXPECT_NE(picture->getObjectId(), 0);
    ASSERT_TRUE(waitUntil([&] { return !picture->getImage().isNull(); }));
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(file.url().toUtf8(), QCryptographicHash::Md5).toHex());
    const QString cache = picture->getLoader()->getCacheFilePath();
    EXPECT_EQ(cache, PPathManager::getInstance()->joinUserCachePath(digest + QStringLiteral(".png")));
    EXPECT_TRUE(QFile::exists(cache));
    EXPECT_EQ(picture->getSize(), QSizeF(640, 360));
    EXPECT_TRUE(picture->isSelected());  // a new picture is selected once it shows
    EXPECT_EQ(created.count(), 0);       // announced inside addPicture, before this spy
    // A second board of the same user finds the file without asking the server.
    file.resetCounts();
    auto* again = new BoardPictureObject(scene->getObjectLayer());
    again->setCreatorId(BoardTest::kOwnUid);
    again->show();
    again->setProperties(QPointF(10, 10), QSizeF(320, 180), 0);
    again->setCloudPath(file.url());
    EXPECT_FALSE(again->getImage().isNull());
    EXPECT_EQ(file.getCount(), 0);
    // A name without a dot is kept whole.
    const QUrl bare(QStringLiteral("https://127.0.0.1:1/files/board/noext"));
    EXPECT_TRUE(BoardPictureLoader::cacheFilePathOf(bare).endsWith(
        QString::fromLatin1(QCryptographicHash::hash(bare.toString().toUtf8(), QCryptographicHash::Md5).toHex()) +
        QStringLiteral("noext")));
}

TEST_F(BoardPictureNetTest, MissingPictureLogsAndShowsNothing) {
    SkyvaneNetTest::LogCapture log;
    StaticFileEndpoint file(service(), "/files/board/gone.png");
    file.setGetStatus(404);
    file.setHeadStatus(404);
    auto* picture = new BoardPictureObject(scene->getObjectLayer());
    picture->show();
    picture->setCloudPath(file.url());
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("[Board] Download Picture Error! (File=")); }));
    QCoreApplication::sendPostedEvents();  // what the failure queued for the item
    EXPECT_TRUE(picture->getImage().isNull());
    EXPECT_EQ(picture->getSize(), QSizeF(0, 0));
    EXPECT_FALSE(QFile::exists(picture->getLoader()->getCacheFilePath()));
}

TEST_F(BoardPictureNetTest, ProgressNeedsATotalAndAnOversizedDownloadFails) {
    BoardPictureLoader loader(QStringLiteral("https://127.0.0.1:1/files/p.png"), nullptr);
    QSignalSpy progress(&loader, &BoardPictureLoader::loadedProgress);
    QSignalSpy failed(&loader, &BoardPictureLoader::loadedError);
    loader.onDownloadProgress(QStringLiteral("x"), 10, 0);
    EXPECT_EQ(progress.count(), 0);
    loader.onDownloadProgress(QStringLiteral("x"), 10, 40);
    ASSERT_EQ(progress.count(), 1);
    EXPECT_EQ(progress.at(0).at(0).toInt(), 25);
    loader.onDownloadProgress(QStringLiteral("x"), 100, BoardPictureLoader::kMaxDownloadBytes + 1);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(progress.count(), 1);
    loader.onDownloadProgress(QStringLiteral("x"), 200, 400);  // stopped: nothing more
    EXPECT_EQ(progress.count(), 1);
}

TEST_F(BoardPictureNetTest, LocalPictureIsAnnouncedOnlyAfterItsUploadWithItsCopyInTheCache) {
    const QString path = localPicture(QStringLiteral("local.png"), QSize(800, 600));
    QSignalSpy elements(scene, &Lyn::BoardScene::elementAdded);
    const int id = view->addPicture(path);
    EXPECT_GT(id, 0);
    BoardPictureObject* picture = added(elements);
    ASSERT_NE(picture, nullptr);
    QSignalSpy created(picture, &Lyn::BoardStandardObject::created);
    EXPECT_FALSE(picture->getImage().isNull());
    EXPECT_EQ(picture->getSize(), QSizeF(800, 600));  // shown at once, not announced
    EXPECT_FALSE(picture->isPrepared());
    QCoreApplication::processEvents();
    EXPECT_EQ(created.count(), 0);
    const QString url = QStringLiteral("https://127.0.0.1:1/files/uploaded/local.png");
    view->updateLocalPicture(id, url);
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(picture->getCloudPath(), url);
    const QString cache = BoardPictureLoader::cacheFilePathOf(QUrl(url));
    EXPECT_EQ(SkyvaneTest::readFile(cache), SkyvaneTest::readFile(path));
    view->updateLocalPicture(id, url);  // used up
    EXPECT_EQ(created.count(), 1);
}

TEST_F(BoardPictureNetTest, FirstSizesInAFullHdViewport) {
    struct Case {
        QSizeF image;
        QSizeF size;
    };
    const QSizeF viewport(1920, 1080);
    for (const Case& c : {Case{{800, 600}, {800, 600}}, Case{{3000, 1000}, {1920, 640}},
                          Case{{1000, 3000}, {360, 1080}}, Case{{4000, 3000}, {1440, 1080}}}) {
        EXPECT_EQ(BoardPictureObject::fitSize(c.image, viewport), c.size) << c.image.width();
    }
    // Placed by the scene: centred in the view.
    QSignalSpy elements(scene, &Lyn::BoardScene::elementAdded);
    view->addPicture(localPicture(QStringLiteral("small.png"), QSize(800, 600)));
    BoardPictureObject* picture = added(elements);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pos(), QPointF(560, 240));
}

TEST_F(BoardPictureNetTest, RotationTurnsAboutTheCentreInQuarterSteps) {
    const QString path = localPicture(QStringLiteral("turn.png"), QSize(400, 300));
    auto* picture = new BoardPictureObject(scene->getObjectLayer());
    picture->setCreatorId(BoardTest::kOwnUid);
    picture->show();
    picture->loadLocalPicture(path);
    picture->setPos(100, 100);
    QSignalSpy modified(picture, &Lyn::BoardStandardObject::modified);
    picture->setSelected(false);
    picture->rotateClockwise();
    EXPECT_EQ(picture->getAngle(), 0);  // not selected: nothing
    picture->setSelected(true);
    picture->rotateClockwise();
    EXPECT_EQ(picture->getAngle(), 90);
    EXPECT_EQ(picture->getSize(), QSizeF(300, 400));
    EXPECT_EQ(picture->pos(), QPointF(150, 50));
    EXPECT_EQ(picture->getImage().getSize(), QSize(300, 400));
    EXPECT_EQ(modified.count(), 1);
    for (int i = 0; i < 3; ++i) picture->rotateClockwise();
    EXPECT_EQ(picture->getAngle(), 0);
    EXPECT_EQ(picture->getSize(), QSizeF(400, 300));
    EXPECT_EQ(picture->getImage().getSize(), QSize(400, 300));
    // The tool bar's one button turns it.
    ASSERT_EQ(picture->getToolButtons().size(), 1);
    EXPECT_EQ(picture->getToolButtons().at(0).objectName, QStringLiteral("RotateButton"));
    EXPECT_EQ(picture->getToolButtons().at(0).toolTip, QStringLiteral("旋转"));
    picture->getToolButtons().at(0).action();
    EXPECT_EQ(picture->getAngle(), 90);
}

TEST_F(BoardPictureNetTest, PictureErasedWhileUploadingLeavesNothingForTheLateUpload) {
    const QString path = localPicture(QStringLiteral("erased.png"), QSize(200, 200));
    QSignalSpy elements(scene, &Lyn::BoardScene::elementAdded);
    const int id = view->addPicture(path);
    QPointer<BoardPictureObject> picture = added(elements);
    ASSERT_TRUE(picture);
    QSignalSpy removed(scene, &Lyn::BoardScene::elementRemoved);
    view->setAction(Lyn::ActionErase);
    // An erase band across the picture (centred at 960, 540).
    BoardTest::viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(700, 300));
    BoardTest::viewMouse(view.get(), QEvent::MouseMove, QPointF(1000, 600));
    BoardTest::viewMouse(view.get(), QEvent::MouseMove, QPointF(1200, 800));
    BoardTest::viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(1200, 800));
    EXPECT_EQ(removed.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(picture.isNull());
    view->updateLocalPicture(id, QStringLiteral("https://127.0.0.1:1/files/late.png"));  // nothing to call
    EXPECT_FALSE(QFile::exists(BoardPictureLoader::cacheFilePathOf(QUrl(QStringLiteral("https://127.0.0.1:1/files/late.png")))));
}

TEST_F(BoardPictureNetTest, RepaintsOfARotatedPictureDecodeNothing) {
    SkyvaneNetTest::LogCapture log;
    const QString path = localPicture(QStringLiteral("paint.png"), QSize(400, 300));
    auto* picture = new BoardPictureObject(scene->getObjectLayer());
    picture->setCreatorId(BoardTest::kOwnUid);
    picture->show();
    picture->loadLocalPicture(path);
    picture->setSelected(true);
    picture->rotateClockwise();
    const int decodes = countLines(log, QStringLiteral("baseSize="));
    EXPECT_GE(decodes, 1);
    for (int i = 0; i < 5; ++i) view->viewport()->grab();
    EXPECT_EQ(countLines(log, QStringLiteral("baseSize=")), decodes);
    // A room change of angle while squeezed turns the picture once it is decoded again, on its first paint.
    picture->squeeze();
    picture->setProperties(picture->pos(), picture->getSize(), 180);
    picture->unsqueeze();
    view->viewport()->grab();
    const int afterTurn = countLines(log, QStringLiteral("baseSize="));
    EXPECT_LE(afterTurn, decodes + 2);
    for (int i = 0; i < 5; ++i) view->viewport()->grab();
    EXPECT_EQ(countLines(log, QStringLiteral("baseSize=")), afterTurn);
    EXPECT_EQ(picture->getImage().getMatrix(), QMatrix().rotate(180));
}

TEST_F(BoardPictureNetTest, AddressesTheRoomMayNotNameAreRefused) {
    SkyvaneNetTest::LogCapture log;
    StaticFileEndpoint untrusted(SkyvaneNetTest::NetTestEnvironment::instance()->untrusted(), "/files/x.png");
    untrusted.setContent(pictureBytes(QSize(10, 10)));
    const QString secret = localPicture(QStringLiteral("secret.png"), QSize(10, 10));
    for (const QString& path : {QStringLiteral("https://evil.example/x.png"), QStringLiteral("ftp://127.0.0.1/x.png"),
                                QStringLiteral("file://") + secret, secret,
                                QStringLiteral("https://user@evil.example/x.png")}) {
        auto* picture = new BoardPictureObject(scene->getObjectLayer());
        picture->show();
        picture->setProperties(QPointF(0, 0), QSizeF(10, 10), 0);
        picture->setCloudPath(path);
        EXPECT_EQ(picture->getLoader(), nullptr) << path.toStdString();
        EXPECT_TRUE(picture->getImage().isNull()) << path.toStdString();
        EXPECT_FALSE(picture->isPrepared());
    }
    EXPECT_EQ(countLines(log, QStringLiteral("picture address refused")), 5);
    // The owner's own choice of a foreign address is not announced either.
    QSignalSpy elements(scene, &Lyn::BoardScene::elementAdded);
    view->addPicture(QStringLiteral("https://evil.example/y.png"));
    BoardPictureObject* picture = added(elements);
    ASSERT_NE(picture, nullptr);
    QSignalSpy created(picture, &Lyn::BoardStandardObject::created);
    QCoreApplication::processEvents();
    EXPECT_FALSE(picture->isPrepared());
    EXPECT_EQ(untrusted.getCount(), 0);
}

TEST_F(BoardPictureNetTest, DecodeBoundAndOversizedHeaders) {
    struct Case {
        QSize base;
        QSize screen;
        double ratio;
        QSize read;
    };
    for (const Case& c : {Case{{4000, 3000}, {1920, 1080}, 1, {1663, 1247}},
                          Case{{4000, 3000}, {1920, 1080}, 2, {3326, 2494}},
                          Case{{1000, 800}, {1920, 1080}, 1, {1000, 800}},
                          Case{{1000, 800}, {1920, 1080}, 2, {2000, 1600}}}) {
        EXPECT_EQ(BoardPictureImage::readSize(c.base, c.screen, c.ratio), c.read) << c.base.width() << " " << c.ratio;
    }
    // Read at full size whenever the bound is not smaller than the file (1000 x 800 at either ratio).
    BoardPictureImage image;
    image.load();
    EXPECT_TRUE(image.setPath(localPicture(QStringLiteral("full.png"), QSize(1000, 800))));
    EXPECT_EQ(image.getSize(), QSize(1000, 800));
    // A header claiming more than 20,000 pixels a side is not decoded.
    SkyvaneNetTest::LogCapture log;
    EXPECT_FALSE(image.setPath(localPicture(QStringLiteral("wide.png"), QSize(20001, 1))));
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("picture too large, not decoded")));
    EXPECT_TRUE(image.setPath(localPicture(QStringLiteral("edge.png"), QSize(20000, 1))));
}

TEST_F(BoardPictureNetTest, DecodeBoundLimitsTheArea) {
    const struct {
        QSize size;
        bool admitted;
    } cases[] = {{{8192, 8192}, true},   {{8193, 8192}, false},   {{20000, 1}, true},
                 {{20001, 1}, false},    {{19999, 19999}, false}, {{16384, 4096}, true},
                 {{16384, 4097}, false}, {{-1, -1}, false},       {{0, 0}, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Lyn::BoardImageBound::admits(c.size), c.admitted) << c.size.width() << "x" << c.size.height();
    }
}

// A 19,999 x 19,999 PNG (a few megabytes, 1.6 GB decoded) as a board picture from the room, as a picture
// added here and as a video cover: refused from its header, with no large allocation, each in its failure
// state: the room's picture keeps its size and draws nothing, the one added here is not placed, the cover
// card keeps the picture it showed.
TEST_F(BoardPictureNetTest, AHugePictureOrCoverIsRefusedWithoutDecoding) {
    const QString huge = home.path() + QStringLiteral("/huge.png");
    ASSERT_TRUE(writeHugePng(huge, 19999));
    ASSERT_EQ(QImageReader(huge).size(), QSize(19999, 19999));
    StaticFileEndpoint file(service(), "/files/board/huge.png");
    const QString cache = BoardPictureLoader::cacheFilePathOf(QUrl(file.url()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cache).path()));
    ASSERT_TRUE(QFile::copy(huge, cache));
    SkyvaneNetTest::LogCapture log;
    ASSERT_TRUE(resetPeakMemory());
    const qint64 before = statusKb("VmRSS:");

    BoardPictureImage image;
    image.load();
    EXPECT_FALSE(image.setPath(huge));
    EXPECT_TRUE(image.isNull());

    auto* fromRoom = new BoardPictureObject(scene->getObjectLayer());
    fromRoom->setCreatorId(888);  // another member
    fromRoom->show();
    fromRoom->setProperties(QPointF(10, 10), QSizeF(320, 180), 0);
    fromRoom->setCloudPath(file.url());
    fromRoom->unsqueeze();
    EXPECT_TRUE(fromRoom->getImage().isNull());
    EXPECT_EQ(fromRoom->getSize(), QSizeF(320, 180));
    EXPECT_EQ(file.getCount(), 0);

    QSignalSpy elements(scene, &Lyn::BoardScene::elementAdded);
    EXPECT_EQ(view->addPicture(huge), Lyn::BoardScene::kPictureRefused);
    EXPECT_TRUE(elements.isEmpty());

    // A cover the bound admits shows; the huge one after it leaves it there.
    Lyn::BoardVideoMediaWidget cover(nullptr);
    cover.setIcon(localPicture(QStringLiteral("cover.png"), QSize(200, 100)));
    EXPECT_EQ(cover.iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(200, 100));
    cover.setIcon(huge);
    EXPECT_EQ(cover.iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(200, 100));

    const qint64 peak = statusKb("VmHWM:");
    ASSERT_GT(before, 0);
    EXPECT_LT(peak - before, 256 * 1024) << "peak " << peak << " kB, " << before << " kB before";
    EXPECT_GE(countLines(log, QStringLiteral("picture too large, not decoded")), 2);
    EXPECT_EQ(countLines(log, QStringLiteral("local picture too large or unreadable, not placed")), 1);
    EXPECT_EQ(countLines(log, QStringLiteral("video cover not decoded")), 1);
}

// Which JPEGs decode scaled as they are read: one sequential scan of every component. Anything else (a
// progressive file, a scan per component, another format, a file cut before its scan) does not.
TEST_F(BoardPictureNetTest, OnlyASingleScanJpegCountsAsDecodedScaled) {
    const QSize size(64, 48);
    const QByteArray baseline = flatJpeg(size, JpegLayout::Baseline);
    const struct {
        const char* name;
        QByteArray bytes;
        bool single;
    } cases[] = {
        {"baseline", baseline, true},
        {"progressive", flatJpeg(size, JpegLayout::Progressive), false},
        {"scan per component", flatJpeg(size, JpegLayout::ScanPerComponent), false},
        {"png", pictureBytes(size), false},
        {"cut before its scan", baseline.left(baseline.indexOf(QByteArray("\xFF\xDA", 2))), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(Lyn::BoardImageBound::isSingleScanJpeg(&buffer), c.single) << c.name;
    }
    // The hand-made files are what they claim: Qt reads the baseline one as flat grey.
    QByteArray bytes = baseline;
    QBuffer buffer(&bytes);
    const QImage grey = QImageReader(&buffer, "jpeg").read();
    ASSERT_EQ(grey.size(), size);
    EXPECT_LE(std::abs(qGray(grey.pixel(30, 20)) - 128), 2);
}

// A cover larger than its 256 x 144 card is kept at the card's device pixels, whatever its kind; one no
// larger is kept as it is. An 8192 x 8192 JPEG (256 MB decoded whole) costs the card a few megabytes.
TEST_F(BoardPictureNetTest, ACoverIsKeptAtTheSizeOfItsCard) {
    const double ratio = qGuiApp->devicePixelRatio();
    const QSize card = QSize(Lyn::BoardVideoMediaWidget::kWidth, Lyn::BoardVideoMediaWidget::kHeight) * ratio;
    Lyn::BoardVideoMediaWidget cover(nullptr);
    const struct {
        QSize size;
        QSize kept;
    } cases[] = {{{200, 100}, {200, 100}}, {card, card}, {{1000, 100}, card}, {{2048, 1152}, card}};
    for (const auto& c : cases) {
        cover.setIcon(localPicture(QStringLiteral("cover-%1.png").arg(c.size.width()), c.size));
        EXPECT_EQ(cover.iconLabel()->pixmap(Qt::ReturnByValue).size(), c.kept) << c.size.width();
    }

    const QString large = home.path() + QStringLiteral("/large-cover.jpg");
    ASSERT_TRUE(SkyvaneTest::writeFile(large, flatJpeg(QSize(8192, 8192), JpegLayout::Baseline)));
    ASSERT_EQ(QImageReader(large).size(), QSize(8192, 8192));
    const qint64 wholeKb = 8192LL * 8192 * 4 / 1024;
    ASSERT_TRUE(resetPeakMemory());
    const qint64 before = statusKb("VmRSS:");
    ASSERT_GT(before, 0);
    cover.setIcon(large);
    const qint64 grown = statusKb("VmHWM:") - before;
    const QImage kept = cover.iconLabel()->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(kept.size(), card);
    EXPECT_LE(std::abs(qGray(kept.pixel(card.width() / 2, card.height() / 2)) - 128), 2) << "the file's grey";
    EXPECT_LT(grown, wholeKb / 8) << "grew " << grown << " kB; the whole picture is " << wholeKb << " kB";
}

// A 108 MP phone photo (12000 x 9000, 432 MB decoded whole) added here. As a baseline JPEG it is decoded
// scaled while it is read: placed at the screen's size, and peak memory stays far below the whole decode.
// A progressive one, or one of a scan per component, would be decoded whole: nothing is placed or announced,
// and the caller learns it is refused (it uploads nothing and tells the user: CanvasScreenShotTest).
TEST_F(BoardPictureNetTest, ALargePhotoIsPlacedWhenItDecodesScaledAndRefusedWhenNot) {
    const QSize photo(12000, 9000);
    const qint64 wholeKb = 12000LL * 9000 * 4 / 1024;
    const struct {
        const char* name;
        JpegLayout layout;
        bool placed;
    } cases[] = {
        {"baseline", JpegLayout::Baseline, true},
        {"progressive", JpegLayout::Progressive, false},
        {"scan-per-component", JpegLayout::ScanPerComponent, false},
    };
    for (const auto& c : cases) {
        const QString path = home.path() + QStringLiteral("/%1.jpg").arg(QLatin1String(c.name));
        ASSERT_TRUE(SkyvaneTest::writeFile(path, flatJpeg(photo, c.layout))) << c.name;
        ASSERT_EQ(QImageReader(path).size(), photo) << c.name;
        fake()->clearCalls();
        QSignalSpy elements(scene, &Lyn::BoardScene::elementAdded);
        ASSERT_TRUE(resetPeakMemory());
        const qint64 before = statusKb("VmRSS:");
        ASSERT_GT(before, 0);
        const int id = view->addPicture(path);
        const qint64 grown = statusKb("VmHWM:") - before;
        EXPECT_LT(grown, wholeKb / 4) << c.name << " grew " << grown << " kB";
        if (c.placed) {
            EXPECT_GT(id, 0) << c.name;
            BoardPictureObject* picture = added(elements);
            ASSERT_NE(picture, nullptr) << c.name;
            const QSize read = BoardPictureImage::readSize(photo, PPlatformUtils::getMaxScreenSize(false),
                                                           qGuiApp->devicePixelRatio());
            EXPECT_EQ(picture->getImage().getSize(), read) << c.name;
            EXPECT_LT(static_cast<qint64>(read.width()) * read.height() * 4 / 1024, wholeKb / 16) << c.name;
            EXPECT_GT(picture->getSize().width(), 0) << c.name;
            // Announced once uploaded, as any picture.
            QSignalSpy created(picture, &Lyn::BoardStandardObject::created);
            view->updateLocalPicture(id, QStringLiteral("https://127.0.0.1:1/files/uploaded/%1.jpg").arg(c.name));
            EXPECT_EQ(created.count(), 1) << c.name;
        } else {
            EXPECT_EQ(id, Lyn::BoardScene::kPictureRefused) << c.name;
            EXPECT_TRUE(elements.isEmpty()) << c.name;
            QCoreApplication::processEvents();
            EXPECT_TRUE(fake()->callsNamed("kv_set").empty()) << c.name;
            EXPECT_TRUE(fake()->callsNamed("request_atomic_id").empty()) << c.name;
        }
    }
}

// A picture dropped on the class goes up, then onto the board from the cloud: announced before its file is
// here, so the other member's board (through the relay in the room's place) takes it at once. A 12000 x 9000
// progressive JPEG, which this machine would decode whole, is taken back once its file is here: off the
// inserter's board with its key, so off the other board too; the inserter is told, and neither undo nor redo
// brings it back. A baseline one of the same size decodes scaled and stays on both boards.
TEST_F(BoardPictureNetTest, ADroppedPictureThisMachineDoesNotDecodeIsTakenBackFromEveryBoard) {
    constexpr quint32 kInserterOnPeer = 888;
    const std::unique_ptr<BoardTest::TestBoardView> peer = BoardTest::activeBoard();
    BoardTest::BoardRelay relay;
    relay.linkPictures(view.get(), peer.get(), kInserterOnPeer);
    const struct {
        const char* name;
        JpegLayout layout;
        bool kept;
    } cases[] = {
        {"progressive", JpegLayout::Progressive, false},
        {"baseline", JpegLayout::Baseline, true},
    };
    int z = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StaticFileEndpoint file(service(), QByteArray("/files/drop/") + c.name + ".jpg");
        file.setContent(flatJpeg(QSize(12000, 9000), c.layout));
        // Held until the picture is on both boards, as when the room answers before the file is here.
        file.setThrottle(1024, 1000);
        QSignalSpy elements(scene, &Lyn::BoardScene::elementAdded);
        QSignalSpy refused(scene, &Lyn::BoardScene::pictureRefused);
        EXPECT_EQ(view->addPicture(file.url()), 0);
        const QPointer<BoardPictureObject> picture = added(elements);
        ASSERT_TRUE(picture);
        const quint16 id = picture->getObjectId();
        Lyn::BoardGlobalData::getInstance()->updatePendingZObject(z++);  // the room's answer: it goes out
        ASSERT_TRUE(relay.picturesRelayed.contains(QString::number(id)));
        const QPointer<Lyn::BoardStandardObject> onPeer = peer->getEventHandler()->getObject(id);
        ASSERT_TRUE(qobject_cast<BoardPictureObject*>(onPeer.data()));
        const int kvSets = static_cast<int>(fake()->callsNamed("kv_set").size());

        file.releaseThrottled();
        if (c.kept) {
            ASSERT_TRUE(waitUntil([&] {
                return picture && !picture->getImage().isNull() &&
                       !qobject_cast<BoardPictureObject*>(onPeer.data())->getImage().isNull();
            }));
            EXPECT_EQ(view->getEventHandler()->getObject(id), picture.data());
            EXPECT_EQ(peer->getEventHandler()->getObject(id), onPeer.data());
            EXPECT_EQ(refused.count(), 0);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return refused.count() == 1; }));
        EXPECT_EQ(view->getEventHandler()->getObject(id), nullptr);
        EXPECT_TRUE(!picture || !picture->scene());
        EXPECT_TRUE(relay.picturesRelayed.contains(QStringLiteral("removed:%1").arg(id)));
        EXPECT_EQ(peer->getEventHandler()->getObject(id), nullptr);
        EXPECT_TRUE(!onPeer || !onPeer->scene());
        // Not a step of the user's to take back: undo and redo write nothing and bring nothing back.
        view->doUndoRequested(true);
        view->doUndoRequested(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(static_cast<int>(fake()->callsNamed("kv_set").size()), kvSets);
        EXPECT_EQ(view->getEventHandler()->getObject(id), nullptr);
        EXPECT_EQ(peer->getEventHandler()->getObject(id), nullptr);
        EXPECT_TRUE(picture.isNull());
    }
}
