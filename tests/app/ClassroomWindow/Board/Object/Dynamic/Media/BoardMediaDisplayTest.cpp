// The board media widgets on a real X display, in a graphics view as the board shows them: audio cards
// (stopped and playing), video covers (the default one and a captured one) and the player overlay (teacher
// controls, maximised, the replay notice, the student's finish notice). The pictures go to
// <build>/media-display for a person to look at; the assertions check a few pixels of the skin.
#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QTest>
#include <functional>

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaWidget.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerCapture.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaWidget.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerRenderer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaWidget.h"
#include "Common/media/MediaGraphicsItemSink.h"
#include "MediaFixtures.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "UiTestSupport.h"

// libxkbcommon-x11 copies X atom names that are not NUL-terminated with strndup; the sanitizer's strict
// string checks count that as an overflow inside the system library, whose reports alone are suppressed.
extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

namespace {

const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

class BoardMediaDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }

    void SetUp() override {
        view.setScene(&scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        view.setBackgroundBrush(QColor(0xF5, 0xF7, 0xFA));
    }

    // The view's picture once it shows what ready() looks for (what the case's checks read): grabbed again,
    // with the events between (the widgets lay themselves out and repaint on them), until it does.
    QImage shoot(const QString& name, const QSize& size, const std::function<bool(const QImage&)>& ready = {}) {
        scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
        view.setFixedSize(size);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        QImage shot;
        SkyvaneTest::waitUntil([&] {
            QCoreApplication::sendPostedEvents();
            shot = view.grab().toImage();
            return !ready || ready(shot);
        });
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/media-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
        return shot;
    }

    QGraphicsScene scene;
    QGraphicsView view;
};

}  // namespace

TEST_F(BoardMediaDisplayTest, AudioCards) {
    auto* stoppedItem = new QGraphicsRectItem(0, 0, 522, 104);
    stoppedItem->setPen(Qt::NoPen);
    stoppedItem->setPos(40, 40);
    scene.addItem(stoppedItem);
    auto* stopped = new Lyn::BoardAudioMediaWidget(stoppedItem);
    stopped->setName(QStringLiteral("第三单元 听力练习 Unit 3 Listening.mp3"));
    stopped->setTime(760);
    stopped->setPos(205);

    auto* playingItem = new QGraphicsRectItem(0, 0, 522, 104);
    playingItem->setPen(Qt::NoPen);
    playingItem->setPos(40, 180);
    scene.addItem(playingItem);
    auto* playing = new Lyn::BoardAudioMediaWidget(playingItem);
    playing->setName(QStringLiteral("课文朗读：春晓（孟浩然）——一个特别特别长的名字，长到放不下为止.mp3"));
    playing->setTime(185);
    playing->setPos(62);
    playing->setPlay(true);

    // The card is white on the board's grey; the play button orange; the long name cut short.
    const QPoint onButton(40 + 21 + 12, 40 + 18 + 32);
    const auto elided = [playing] { return playing->nameLabel()->text().endsWith(QChar(0x2026)); };
    const QImage shot = shoot(QStringLiteral("audio_cards.png"), QSize(602, 324), [&](const QImage& i) {
        const QColor c = i.pixelColor(onButton);
        return i.pixelColor(300, 60) == QColor(Qt::white) && c.red() > 200 && c.blue() < 80 && elided();
    });
    EXPECT_EQ(shot.pixelColor(300, 60), QColor(Qt::white));
    const QColor button = shot.pixelColor(onButton);
    EXPECT_GT(button.red(), 200);
    EXPECT_LT(button.blue(), 80);
    EXPECT_TRUE(elided());
}

TEST_F(BoardMediaDisplayTest, VideoCovers) {
    auto* plainItem = new QGraphicsRectItem(0, 0, 256, 144);
    plainItem->setPen(Qt::NoPen);
    plainItem->setPos(40, 40);
    scene.addItem(plainItem);
    new Lyn::BoardVideoMediaWidget(plainItem);

    QTemporaryDir dir;
    const QString coverFile = dir.filePath(QStringLiteral("cover.png"));
    ASSERT_TRUE(
        Lyn::BoardPlayerCapture::processPixmap(SkyvaneServers::MediaFixtures::framePicture(0, QSize(1920, 1080)))
            .save(coverFile));
    auto* coverItem = new QGraphicsRectItem(0, 0, 256, 144);
    coverItem->setPen(Qt::NoPen);
    coverItem->setPos(336, 40);
    scene.addItem(coverItem);
    auto* covered = new Lyn::BoardVideoMediaWidget(coverItem);
    covered->setIcon(coverFile);
    covered->setName(QStringLiteral("函数图像 第2讲.mp4"));

    // The captured cover shows the clip's colour ramp: red grows from left to right.
    const auto ramp = [](const QImage& i) {
        return i.pixelColor(336 + 240, 40 + 120).red() - i.pixelColor(336 + 16, 40 + 120).red();
    };
    const QImage shot =
        shoot(QStringLiteral("video_covers.png"), QSize(632, 224), [&](const QImage& i) { return ramp(i) > 100; });
    EXPECT_GT(ramp(shot), 100);
}

namespace {

// A player object stand-in: the renderer's picture under the overlay, as the board puts them.
struct PlayerOnBoard {
    QGraphicsWidget* item;
    Lyn::BoardPlayerRenderer* renderer;
    Lyn::BoardPlayerMediaWidget* widget;
};

PlayerOnBoard makePlayer(QGraphicsScene& scene, const QSize& size, int frame) {
    PlayerOnBoard p;
    p.item = new QGraphicsWidget;
    p.item->resize(size);
    scene.addItem(p.item);
    p.renderer = new Lyn::BoardPlayerRenderer(p.item);
    p.renderer->setStandardSize(QSize(16, 9));
    p.renderer->setZValue(0);
    p.renderer->resize(QSizeF(size));
    p.renderer->getRenderer()->receiveFrame(SkyvaneServers::MediaFixtures::framePicture(frame, QSize(1920, 1080)), 480);
    p.widget = new Lyn::BoardPlayerMediaWidget(p.item);
    p.widget->setZValue(1);
    return p;
}

}  // namespace

TEST_F(BoardMediaDisplayTest, PlayerTeacherControls) {
    PlayerOnBoard p = makePlayer(scene, QSize(1632, 918), 12);
    p.widget->switchToTeacherMode();
    p.widget->resize(1632, 918);
    p.widget->setName(QStringLiteral("函数图像 第2讲.mp4"));
    p.widget->setTime(185);
    p.widget->setPos(62);
    p.widget->setPlay(true);
    p.widget->show();
    // The close button is on the picture, white on a dark disc.
    const QPoint onClose(831 + 25, 60 + 25);
    const QImage shot = shoot(QStringLiteral("player_teacher.png"), QSize(1632, 918),
                              [&](const QImage& i) { return i.pixelColor(onClose).lightness() > 200; });
    EXPECT_GT(shot.pixelColor(onClose).lightness(), 200);
}

TEST_F(BoardMediaDisplayTest, PlayerMaximised) {
    PlayerOnBoard p = makePlayer(scene, QSize(1632, 918), 30);
    p.widget->switchToTeacherMode();
    p.widget->setMax(true);
    p.widget->resize(1632, 918);
    p.widget->setName(QStringLiteral("最大化播放"));
    p.widget->setTime(3725);
    p.widget->setPos(1210);
    p.widget->setPlay(false);
    p.widget->show();
    shoot(QStringLiteral("player_teacher_max.png"), QSize(1632, 918));
    EXPECT_FALSE(p.widget->playButton()->isHidden());
}

TEST_F(BoardMediaDisplayTest, PlayerReplayNotice) {
    PlayerOnBoard p = makePlayer(scene, QSize(1632, 918), 49);
    p.widget->switchToTeacherMode();
    p.widget->resize(1632, 918);
    p.widget->setTime(185);
    p.widget->setFinished(true);
    shoot(QStringLiteral("player_replay.png"), QSize(1632, 918));
    EXPECT_TRUE(p.widget->isVisible());
}

TEST_F(BoardMediaDisplayTest, PlayerStudentFinishNotice) {
    PlayerOnBoard p = makePlayer(scene, QSize(1632, 918), 49);
    p.widget->switchToStudentMode();
    p.widget->resize(1632, 918);
    p.widget->show();
    p.widget->setFinished(true);
    // The notice's dark pill sits in the middle.
    const QPoint onNotice(816 - 70, 459);
    const QImage shot = shoot(QStringLiteral("player_student_finished.png"), QSize(1632, 918),
                              [&](const QImage& i) { return i.pixelColor(onNotice).lightness() < 120; });
    EXPECT_LT(shot.pixelColor(onNotice).lightness(), 120);
}
