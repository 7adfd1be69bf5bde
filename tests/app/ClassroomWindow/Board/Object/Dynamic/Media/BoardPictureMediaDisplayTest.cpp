// A board on a real X display (1920 x 1080 screen) with two pictures (one turned a quarter), an audio card
// playing and a player showing a picture of its video, saved as board-media-display/board-player.png and
// board-audio.png (one media plays at a time, so the playing card and the player are two moments) for a person
// to look at; and a 4000 x 3000 photo decoded at the largest screen's bound.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerEngine.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerRenderer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureObject.h"
#include "Common/core/PPathManager.h"
#include "Common/media/MediaGraphicsItemSink.h"
#include "MediaTestSupport.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "UiTestSupport.h"

// libxkbcommon-x11 copies X atom names that are not NUL-terminated with strndup; the sanitizer's strict
// string checks count that as an overflow inside the system library, whose reports alone are suppressed.
extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

namespace VideoTest {
// The X connection loads the GL driver; it must stay mapped for the leak check's suppressions.
void pinGlDriverLibraries();
}  // namespace VideoTest

namespace {

const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

// A photo-like picture: a colour ramp with a frame and a label, so rotation shows.
QImage photo(const QSize& size, const QString& label) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ramp(0, 0, size.width(), size.height());
    ramp.setColorAt(0, QColor("#3381FF"));
    ramp.setColorAt(1, QColor("#48BD32"));
    painter.fillRect(image.rect(), ramp);
    painter.setPen(QPen(QColor("#FF8A00"), size.width() / 40.0));
    painter.drawRect(image.rect().adjusted(10, 10, -10, -10));
    QFont font = painter.font();
    font.setPixelSize(size.height() / 5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, label);
    painter.fillRect(QRect(0, 0, size.width() / 6, size.height() / 6), QColor("#FF1919"));  // top-left mark
    return image;
}

class BoardPictureMediaDisplayTest : public BoardTest::BoardFixture {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    void SetUp() override {
        BoardFixture::SetUp();
        PPathManager::getInstance()->setUserId(QStringLiteral("display_tester"));
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 5100);
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VideoTest::pinGlDriverLibraries();
        BoardFixture::TearDown();
    }
    QString save(const QString& name, const QImage& image) {
        const QString path = home.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

}  // namespace

TEST_F(BoardPictureMediaDisplayTest, LargePhotoDecodesAtTheScreensBound) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080));
    ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 1.0);
    Lyn::BoardPictureImage image;
    image.load();
    ASSERT_TRUE(image.setPath(save(QStringLiteral("large.jpg"), photo(QSize(4000, 3000), QStringLiteral("4000")))));
    EXPECT_EQ(image.getSize(), QSize(1663, 1247));
}

TEST_F(BoardPictureMediaDisplayTest, PicturesAudioAndPlayerOnABoard) {
    BoardTest::TestBoardView view(1080, 1);
    view.setPageDetail(1, 16.0 / 9);
    view.resize(1920, 1080);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Lyn::BoardScene* scene = view.getScene();
    scene->setAction(Lyn::ActionSelect);
    Lyn::BoardObjectLayer* objects = scene->getObjectLayer();

    // Two pictures placed as the room would place them (layer units), the second turned a quarter.
    const QString first = save(QStringLiteral("first.png"), photo(QSize(800, 450), QStringLiteral("A")));
    const QString second = save(QStringLiteral("second.png"), photo(QSize(800, 450), QStringLiteral("B")));
    auto* straight = new Lyn::BoardPictureObject(objects);
    straight->setCreatorId(BoardTest::kOwnUid);
    straight->setProperties(QPointF(60, 60), objects->transformFromScaled(QSizeF(560, 315)), 0);
    straight->show();
    straight->loadLocalPicture(first);
    auto* turned = new Lyn::BoardPictureObject(objects);
    turned->setCreatorId(BoardTest::kOwnUid);
    turned->setProperties(QPointF(700, 40), objects->transformFromScaled(QSizeF(315, 560)), 90);
    turned->show();
    turned->loadLocalPicture(second);
    EXPECT_EQ(turned->getImage().getSize(), QSize(450, 800));

    // An audio card, playing.
    QSignalSpy added(scene, &Lyn::BoardScene::elementAdded);
    view.addMultimedia(Lyn::BoardMultimediaAudio, MediaTest::Fixtures::instance()->longMp3(), QStringLiteral("课堂音频.mp3"));
    ASSERT_EQ(added.count(), 1);
    auto* audio = qobject_cast<Lyn::BoardAudioMediaObject*>(added.last().at(0).value<Lyn::BoardStandardObject*>());
    ASSERT_NE(audio, nullptr);
    audio->setPosition(QPointF(60, 420));
    QCoreApplication::processEvents();
    audio->onPlayButtonClicked();
    Lyn::BoardPlayerEngine* sound = scene->getMultimediaLayer()->currentEngine();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return sound->isPlaying() && audio->getTime() > 0; }));

    // A video played: its player shows a picture, made smaller and moved to the right.
    view.addMultimedia(Lyn::BoardMultimediaVideo, MediaTest::Fixtures::instance()->smallClip(), QStringLiteral("实验.mp4"));
    auto* video = qobject_cast<Lyn::BoardVideoMediaObject*>(added.last().at(0).value<Lyn::BoardStandardObject*>());
    ASSERT_NE(video, nullptr);
    video->setPosition(QPointF(640, 700));
    QCoreApplication::processEvents();
    video->onPlayButtonClicked();
    Lyn::BoardPlayerMediaObject* player = scene->getMultimediaLayer()->player();
    ASSERT_NE(player, nullptr);
    QCoreApplication::processEvents();
    player->setSize(player->transformFromScaled(QSizeF(800, 450)), false);
    player->setPosition(QPointF(1080, 560));
    Lyn::MediaGraphicsItemSink* picture = player->getRenderer()->getRenderer();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !picture->currentFrame().isNull(); }));
    scene->clearSelection();
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/board-media-display");
    ASSERT_TRUE(QDir().mkpath(dir));
    // The turned picture's red mark (top-left of the file) is at its top-right on the board.
    const QRectF turnedRect = turned->mapRectToScene(turned->rect());
    const QPoint mark = view.mapFromScene(turnedRect.topRight() + QPointF(-turnedRect.width() * 0.05, turnedRect.height() * 0.05));
    const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 80; };
    // The player's area shows the clip, not the board's background.
    const QPoint inside = view.mapFromScene(player->mapToScene(player->rect().center()));
    const auto clipShown = [&](const QImage& i) {
        return i.pixelColor(inside) != i.pixelColor(QPoint(5, i.height() - 5));
    };
    const QImage shot =
        BoardTest::grabWhen(&view, [&](const QImage& i) { return red(i.pixelColor(mark)) && clipShown(i); });
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/board-player.png")));
    EXPECT_EQ(red(shot.pixelColor(mark)), true) << shot.pixelColor(mark).name().toStdString();
    EXPECT_TRUE(clipShown(shot));
    EXPECT_FALSE(audio->isPlaying());  // the video took over

    // One media plays at a time: playing the audio again closes the player; the card shows it playing.
    audio->onPlayButtonClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scene->getMultimediaLayer()->player(), nullptr);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return scene->getMultimediaLayer()->currentEngine()->isPlaying(); }));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return audio->getPos() >= 1; }));
    QTest::qWait(200);
    ASSERT_TRUE(view.grab().save(dir + QStringLiteral("/board-audio.png")));
}
