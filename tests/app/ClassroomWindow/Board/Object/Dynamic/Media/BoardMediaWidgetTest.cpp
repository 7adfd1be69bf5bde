// The board media widgets offscreen: the audio card's surface and faces, the video cover, and the player
// overlay's two modes, its geometry at 1632 x 918 and maximised, the replay and finish notices, and a click
// on the picture against a drag and the 501 ms guard (injected clock).
#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsWidget>
#include <QMouseEvent>
#include <QSignalSpy>

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaWidget.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerCapture.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaWidget.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerRenderer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaWidget.h"
#include "Common/media/MediaGraphicsItemSink.h"
#include "Common/ui/LottieView.h"
#include "RuvLogLines.h"
#include "UiTestSupport.h"

using Lyn::BoardAudioMediaWidget;
using Lyn::BoardPlayerMediaWidget;
using Lyn::BoardVideoMediaWidget;

namespace {

// Gives each test a fresh scene with one parent item that stands for the board object. No view
// shows the scene, so the tests read widget state directly or send events by hand.
class MediaWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiTest::setUpProgramSkin();
        parent = new QGraphicsRectItem(0, 0, 1920, 1080);
        // The scene owns the parent from here on and deletes it together with its children, so the
        // tests never delete what they create under it.
        scene.addItem(parent);
    }
    QGraphicsScene scene;
    QGraphicsRectItem* parent = nullptr;
};

}  // namespace

TEST_F(MediaWidgetTest, AudioCardIsBuiltAsLaidOut) {
    auto* audio = new BoardAudioMediaWidget(parent);
    EXPECT_EQ(audio->frame()->objectName(), QStringLiteral("AudioFrame"));
    EXPECT_EQ(audio->frame()->size(), QSize(522, 104));
    EXPECT_EQ(audio->frame()->cursor().shape(), Qt::SizeAllCursor);
    // Play and pause share one rectangle because only one of them shows at a time. The slider ends
    // flush with the card's bottom edge: 85 + 19 = 104.
    const struct {
        QWidget* widget;
        const char* name;
        QRect geometry;
    } table[] = {
        {audio->nameLabel(), "AudioNameLabel", QRect(104, 19, 395, 30)},
        {audio->timeLabel(), "AudioTimeLabel", QRect(104, 56, 130, 25)},
        {audio->timeSlider(), "AudioTimeSlider", QRect(0, 85, 522, 19)},
        {audio->playButton(), "AudioPlayButton", QRect(21, 18, 65, 65)},
        {audio->pauseButton(), "AudioPauseButton", QRect(21, 18, 65, 65)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.widget->objectName(), QString::fromLatin1(row.name));
        EXPECT_EQ(row.widget->geometry(), row.geometry);
        EXPECT_EQ(row.widget->parentWidget(), audio->frame());
    }
    // isHidden() reads the widget's own hidden state, so the answer doesn't depend on whether its
    // ancestors are on screen. A length that was never set keeps the slider hidden.
    EXPECT_TRUE(audio->timeSlider()->isHidden());
    EXPECT_FALSE(audio->timeSlider()->isEnabled());
    EXPECT_TRUE(audio->pauseButton()->isHidden());
    EXPECT_FALSE(audio->playButton()->isHidden());
    EXPECT_EQ(audio->playButton()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(audio->timeSlider()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(audio->timeLabel()->textFormat(), Qt::RichText);
    EXPECT_EQ(audio->nameLabel()->textFormat(), Qt::PlainText);
}

TEST_F(MediaWidgetTest, AudioTimeLabelSliderAndHeldSlider) {
    auto* audio = new BoardAudioMediaWidget(parent);
    audio->setTime(0);
    EXPECT_TRUE(audio->timeSlider()->isHidden());
    audio->setTime(4000);
    EXPECT_FALSE(audio->timeSlider()->isHidden());
    EXPECT_EQ(audio->timeSlider()->maximum(), 4000);
    // Seconds become minutes that do not roll over into hours: 3725 = 62 * 60 + 5 gives 62:05, and
    // the length 4000 = 66 * 60 + 40 gives 66:40.
    audio->setPos(3725);
    EXPECT_EQ(audio->timeLabel()->text(),
              QStringLiteral("<font color='#333333'>62:05</font><font color='#BFBFBF'>/66:40</font>"));
    EXPECT_EQ(audio->timeSlider()->value(), 3725);
    // A report while the user holds the slider changes neither the label nor the slider.
    audio->timeSlider()->setSliderDown(true);
    audio->setPos(10);
    EXPECT_EQ(audio->timeSlider()->value(), 3725);
    EXPECT_TRUE(audio->timeLabel()->text().contains(QStringLiteral("62:05")));
    audio->timeSlider()->setSliderDown(false);
    audio->setTime(0);
    EXPECT_TRUE(audio->timeSlider()->isHidden());
}

TEST_F(MediaWidgetTest, AudioPlayingFaceHasOneAnimationAndFinishingEndsIt) {
    auto* audio = new BoardAudioMediaWidget(parent);
    audio->setTime(100);
    audio->setPlay(true);
    Lyn::LottieView* first = audio->playingAnimation();
    ASSERT_NE(first, nullptr);
    // A repeated setPlay(true) must neither replace the animation nor add another: the pointer
    // shows the first, the count of children the second.
    audio->setPlay(true);
    EXPECT_EQ(audio->playingAnimation(), first);
    EXPECT_EQ(audio->frame()->findChildren<Lyn::LottieView*>().size(), 1);
    EXPECT_EQ(first->geometry(), QRect(21, 18, 65, 65));
    // The animation lies on the same rectangle as the pause button, so it has to let the mouse
    // through or the button could not be clicked.
    EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(audio->timeSlider()->isEnabled());
    EXPECT_TRUE(audio->playButton()->isHidden());
    EXPECT_FALSE(audio->pauseButton()->isHidden());
    audio->setPlay(false);
    EXPECT_EQ(audio->playingAnimation(), nullptr);
    audio->setPlay(true);
    // Moved away from 0 first, so that the 0 expected after finishing proves a reset.
    audio->setPos(40);
    audio->setFinished(true);
    EXPECT_EQ(audio->playingAnimation(), nullptr);
    EXPECT_FALSE(audio->timeSlider()->isEnabled());
    EXPECT_FALSE(audio->playButton()->isHidden());
    EXPECT_TRUE(audio->pauseButton()->isHidden());
    EXPECT_EQ(audio->timeSlider()->value(), 0);
}

TEST_F(MediaWidgetTest, AudioNameIsPlainAndElided) {
    auto* audio = new BoardAudioMediaWidget(parent);
    // Markup in a name has to appear as typed, not be rendered.
    audio->setName(QStringLiteral("<b>a</b>"));
    EXPECT_EQ(audio->nameLabel()->text(), QStringLiteral("<b>a</b>"));
    const QString longName = QString(200, QChar(0x8BFE));  // "课" two hundred times
    audio->setName(longName);
    EXPECT_TRUE(audio->nameLabel()->text().endsWith(QChar(0x2026)));
    // 395 is the name label's width in the card's layout; the shortened text, ellipsis (U+2026)
    // included, has to fit in it.
    EXPECT_LE(QFontMetrics(audio->nameLabel()->font()).horizontalAdvance(audio->nameLabel()->text()), 395);
}

TEST_F(MediaWidgetTest, PressOnTheSliderSeeksToThePressedPlace) {
    auto* audio = new BoardAudioMediaWidget(parent);
    audio->setTime(200);
    // The slider is enabled only while playing, and a disabled one would ignore the press.
    audio->setPlay(true);
    QSignalSpy dragged(audio, &Lyn::BoardMediaWidget::progressSliderDragged);
    UiTest::press(audio->timeSlider(), QPoint(261, 9));
    ASSERT_EQ(dragged.count(), 1);
    // The pressed place maps linearly to the length: x = 261 is the middle of the 522 wide slider,
    // so 200 s give second 100.
    EXPECT_EQ(dragged.at(0).at(0).toInt(), 261 * 200 / 522);
}

TEST_F(MediaWidgetTest, AudioButtonsReport) {
    auto* audio = new BoardAudioMediaWidget(parent);
    QSignalSpy play(audio, &Lyn::BoardMediaWidget::playButtonClicked);
    QSignalSpy pause(audio, &Lyn::BoardMediaWidget::pauseButtonClicked);
    audio->playButton()->click();
    // The counts of one below also show that setPlay() itself reports neither a play nor a pause.
    audio->setPlay(true);
    audio->pauseButton()->click();
    EXPECT_EQ(play.count(), 1);
    EXPECT_EQ(pause.count(), 1);
}

TEST_F(MediaWidgetTest, VideoCoverHidesItsObjectWhilePlayingAndEscapesItsName) {
    auto* video = new BoardVideoMediaWidget(parent);
    EXPECT_EQ(video->frame()->objectName(), QStringLiteral("VideoFrame"));
    EXPECT_EQ(video->frame()->size(), QSize(256, 144));
    EXPECT_EQ(video->iconLabel()->geometry(), QRect(0, 0, 256, 144));
    EXPECT_TRUE(video->iconLabel()->hasScaledContents());
    EXPECT_FALSE(video->iconLabel()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(video->playButton()->objectName(), QStringLiteral("VideoPlayButton"));
    EXPECT_EQ(video->playButton()->geometry(), QRect(97, 41, 61, 61));
    // Playing hides the parent item, not just the cover: it turns invisible and its opacity goes
    // to 0, and both have to come back when playing ends.
    video->setPlay(true);
    EXPECT_FALSE(parent->isVisible());
    EXPECT_EQ(parent->opacity(), 0.0);
    video->setPlay(false);
    EXPECT_TRUE(parent->isVisible());
    EXPECT_EQ(parent->opacity(), 1.0);
    // Qt renders a tooltip that looks like rich text as such, so the name has to be escaped or its
    // tag would be interpreted. Ordinary characters stay as they are.
    video->setName(QStringLiteral("<img src=/etc/x.png>课"));
    EXPECT_FALSE(video->toolTip().contains(QStringLiteral("<img")));
    EXPECT_TRUE(video->toolTip().contains(QStringLiteral("&lt;img src=/etc/x.png&gt;课")));
}

TEST_F(MediaWidgetTest, PlayerTeacherModeAt1632By918) {
    auto* player = new BoardPlayerMediaWidget(parent);
    // There is no surface until a mode is chosen, so the accessors may be used only after a
    // switch.
    EXPECT_EQ(player->frame(), nullptr);
    player->switchToTeacherMode();
    player->resize(1632, 918);
    ASSERT_NE(player->frame(), nullptr);
    EXPECT_EQ(player->frame()->geometry(), QRect(0, 0, 1632, 918));
    EXPECT_EQ(player->topFrame()->geometry(), QRect(0, 0, 1632, 70));
    EXPECT_EQ(player->bottomFrame()->geometry(), QRect(0, 828, 1632, 90));
    EXPECT_EQ(player->timeSlider()->geometry(), QRect(0, 898, 1632, 20));
    EXPECT_EQ(player->timeLabel()->geometry(), QRect(20, 871, 130, 25));
    // The two top buttons sit 15 either side of the middle, 816: close starts at 816 + 15 = 831,
    // and the 50 wide maximise button at 816 - 15 - 50 = 751.
    EXPECT_EQ(player->closeButton()->geometry(), QRect(831, 60, 50, 50));
    EXPECT_EQ(player->enterMaxButton()->geometry(), QRect(751, 60, 50, 50));
    EXPECT_EQ(player->nameLabel()->geometry(), QRect(63, 14, 1632 - 127, 25));
    // Centred both ways: (1632 - 84) / 2 = 774 and (918 - 84) / 2 = 417. The replay button takes
    // the same place, with its label 20 below: 417 + 84 + 20 = 521.
    EXPECT_EQ(player->playButton()->geometry(), QRect(774, 417, 84, 84));
    EXPECT_EQ(player->replayButton()->geometry(), QRect(774, 417, 84, 84));
    EXPECT_EQ(player->replayLabel()->geometry(), QRect(780, 521, 72, 25));
    EXPECT_TRUE(player->replayFrame()->isHidden());
    EXPECT_TRUE(player->playButton()->isHidden());
    EXPECT_TRUE(player->leaveMaxButton()->isHidden());
    EXPECT_TRUE(player->timeSlider()->isHidden());
    EXPECT_EQ(player->replayLabel()->text(), QStringLiteral("播放结束"));
    EXPECT_EQ(player->finishFrame(), nullptr);
    EXPECT_EQ(player->timeLabel()->text(),
              QStringLiteral("<font color='#FFFFFF'>00:00</font><font color='#FFFFFF'> / 00:00</font>"));
}

TEST_F(MediaWidgetTest, PlayerMaximisedGeometry) {
    auto* player = new BoardPlayerMediaWidget(parent);
    player->switchToTeacherMode();
    // Each change of setMax() is followed by a resize, and the geometry is read only after both.
    player->setMax(true);
    player->resize(1920, 1080);
    EXPECT_TRUE(player->enterMaxButton()->isHidden());
    EXPECT_FALSE(player->leaveMaxButton()->isHidden());
    EXPECT_EQ(player->bottomFrame()->geometry(), QRect(0, 930, 1920, 150));
    // Maximised, the bottom bar is 150 high instead of 90 and the slider no longer touches the
    // lower edge: it ends at 979 + 20 = 999 of 1080.
    EXPECT_EQ(player->timeSlider()->geometry(), QRect(0, 979, 1920, 20));
    EXPECT_EQ(player->timeLabel()->pos(), QPoint(20, 952));
    EXPECT_EQ(player->leaveMaxButton()->pos(), QPoint(1920 / 2 - 50 - 15, 60));
    // Leaving the maximised state has to restore the ordinary layout, with no trace of the taller
    // bar.
    player->setMax(false);
    player->resize(1632, 918);
    EXPECT_EQ(player->bottomFrame()->geometry(), QRect(0, 828, 1632, 90));
}

TEST_F(MediaWidgetTest, PlayerStudentModeAndEachSwitchBuildsANewSurface) {
    auto* player = new BoardPlayerMediaWidget(parent);
    player->switchToTeacherMode();
    // A QPointer turns null when its frame is deleted, which lets the test see the old surface go
    // without touching freed memory.
    QPointer<QFrame> teacherFrame = player->frame();
    player->switchToStudentMode();
    player->resize(1632, 918);
    EXPECT_NE(player->frame(), teacherFrame.data());
    // No event loop runs here, so deferred deletions have to be delivered by hand before the old
    // frame can be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(teacherFrame.isNull());
    EXPECT_EQ(player->closeButton(), nullptr);
    EXPECT_EQ(player->timeSlider(), nullptr);
    ASSERT_NE(player->finishFrame(), nullptr);
    EXPECT_TRUE(player->finishFrame()->isHidden());
    EXPECT_EQ(player->playButton()->size(), QSize(82, 82));
    EXPECT_FALSE(player->playButton()->isEnabled());
    EXPECT_TRUE(player->playButton()->isHidden());
    // Centred in 1632 x 918: (1632 - 170) / 2 = 731 and (918 - 48) / 2 = 435.
    EXPECT_EQ(player->finishLabel()->geometry(), QRect(731, 435, 170, 48));
    EXPECT_EQ(player->finishLabel()->text(), QStringLiteral("播放结束"));
    // The student surface reports nothing by itself.
    QSignalSpy play(player, &Lyn::BoardMediaWidget::playButtonClicked);
    // click() does nothing on a disabled button, so without this the count of 0 would prove
    // nothing about the missing connection.
    player->playButton()->setEnabled(true);
    player->playButton()->click();
    EXPECT_EQ(play.count(), 0);
}

TEST_F(MediaWidgetTest, PlayerFinishNoticesStayUp) {
    auto* teacher = new BoardPlayerMediaWidget(parent);
    teacher->switchToTeacherMode();
    teacher->setTime(30);
    teacher->setPlay(true);
    // Hidden first, so that finishing has to bring the overlay back by itself.
    teacher->hide();
    EXPECT_FALSE(teacher->isVisible());
    teacher->setFinished(true);
    EXPECT_TRUE(teacher->isVisible());
    EXPECT_FALSE(teacher->replayFrame()->isHidden());
    EXPECT_FALSE(teacher->timeSlider()->isEnabled());
    teacher->hide();  // the replay notice stays
    EXPECT_TRUE(teacher->isVisible());
    // Even when playing is set while the notice was up, the centre play button must stay hidden,
    // as it shares its place with the replay button.
    teacher->setPlay(true);
    EXPECT_TRUE(teacher->playButton()->isHidden());
    QSignalSpy replay(teacher, &BoardPlayerMediaWidget::replyButtonClicked);
    teacher->replayButton()->click();
    EXPECT_EQ(replay.count(), 1);
    teacher->setFinished(false);
    EXPECT_TRUE(teacher->replayFrame()->isHidden());

    auto* student = new BoardPlayerMediaWidget(parent);
    student->switchToStudentMode();
    student->setFinished(true);
    EXPECT_FALSE(student->finishFrame()->isHidden());
    // On the student surface setPlay(true) alone takes the finish notice down; no
    // setFinished(false) is needed.
    student->setPlay(true);
    EXPECT_TRUE(student->finishFrame()->isHidden());
}

// One release of the mouse on the picture: the state it meets, and the signals and log line
// expected from it.
struct ClickCase {
    const char* name;
    QPointF offset;  // of the release from the press
    qint64 afterMs;  // since the surface was built
    // True leaves the player paused with its play button up; false has it playing.
    bool playShowing;
    bool replayShowing;
    int plays;
    int pauses;
    bool tooFastLogged;
};

// The case's name in gtest's listings and messages (instead of the struct's bytes).
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class PlayerClickTest : public MediaWidgetTest, public ::testing::WithParamInterface<ClickCase> {};

// Builds a playing, paused or finished teacher surface, moves the clock on and sends one release
// through the scene. At most one of play and pause is expected, depending on distance, time and
// state.
TEST_P(PlayerClickTest, ClickOnThePicture) {
    const ClickCase c = GetParam();
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000000);
    auto* player = new BoardPlayerMediaWidget(parent);
    // The clock reads now by reference, so advancing the variable later advances the widget's
    // time. It is set before the surface is built because the guard counts from that moment.
    player->setClock([&now] { return now; });
    // The release goes to the parent item and reaches the player only through this filter, which
    // needs both items in the same scene.
    parent->installSceneEventFilter(player);
    player->switchToTeacherMode();
    player->resize(1632, 918);
    player->setTime(60);
    player->setPlay(!c.playShowing);
    if (c.replayShowing) player->setFinished(true);
    now = now.addMSecs(c.afterMs);
    // The spies start after the setup, so nothing emitted by setPlay() or setFinished() could be
    // counted.
    QSignalSpy play(player, &Lyn::BoardMediaWidget::playButtonClicked);
    QSignalSpy pause(player, &Lyn::BoardMediaWidget::pauseButtonClicked);
    const SkyvaneTest::RuvLogLines log(Ruv::LOG_LEVEL_DEBUG);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    // No press is sent; the press position carried by the release is what the distance is measured
    // from.
    release.setButtonDownScenePos(Qt::LeftButton, QPointF(500, 400));
    release.setScenePos(QPointF(500, 400) + c.offset);
    scene.sendEvent(parent, &release);
    EXPECT_EQ(play.count(), c.plays);
    EXPECT_EQ(pause.count(), c.pauses);
    EXPECT_EQ(log.contains(QStringLiteral("click too fast.")), c.tooFastLogged);
}

// The guard ends between 500 and 501 ms. It does not hold back a click while the play button
// shows, as the 100 ms case proves. Distance adds both axes: (2, 1) is 3 and still a click, (3,
// -2) is 5 and a drag. A drag, or a click under the replay notice, gives no signal and no log
// line.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerClickTest,
    ::testing::Values(ClickCase{"too_fast", QPointF(2, 1), 400, false, false, 0, 0, true},
                      ClickCase{"just_too_fast", QPointF(1, 1), 500, false, false, 0, 0, true},
                      ClickCase{"pause_after_guard", QPointF(2, 1), 600, false, false, 0, 1, false},
                      ClickCase{"at_501_ms", QPointF(0, 0), 501, false, false, 0, 1, false},
                      ClickCase{"play_when_its_button_shows", QPointF(3, 0), 100, true, false, 1, 0, false},
                      ClickCase{"drag_is_no_click", QPointF(6, 0), 600, false, false, 0, 0, false},
                      ClickCase{"five_is_a_drag", QPointF(3, -2), 600, false, false, 0, 0, false},
                      ClickCase{"replay_notice_up", QPointF(1, 0), 600, false, true, 0, 0, false}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// Checks that the drawing fills the given size until a standard size is known, and then is the
// largest one of that aspect that fits inside.
TEST(BoardPlayerRendererTest, DrawingSizeKeepsTheStandardAspect) {
    QGraphicsScene scene;
    auto* item = new QGraphicsWidget;
    scene.addItem(item);
    Lyn::BoardPlayerRenderer renderer(item);
    EXPECT_EQ(renderer.getItem()->parentItem(), item);
    renderer.resize(QSizeF(1000, 300));
    EXPECT_EQ(renderer.getRenderer()->rendererSize(), QSize(1000, 300));
    renderer.setStandardSize(QSize(16, 9));
    renderer.resize(QSizeF(1000, 300));
    // The height limits here: 300 * 16 / 9 = 533.3, cut to 533, while the full width of 1000 would
    // need a height of 562.
    EXPECT_EQ(renderer.getRenderer()->rendererSize(), QSize(533, 300));
    // Here the width limits: 1632.4 * 9 / 16 = 918.2, just under 918.4, and the fractions are
    // dropped to whole pixels.
    renderer.resize(QSizeF(1632.4, 918.4));
    EXPECT_EQ(renderer.getRenderer()->rendererSize(), QSize(1632, 918));
    renderer.setZValue(3);
    EXPECT_EQ(renderer.getItem()->zValue(), 3);
}

TEST(BoardPlayerCaptureTest, CoverCutsTheMiddleOfEitherShape) {
    // A picture whose rows and columns say where they came from: red across, green down.
    const auto ramp = [](const QSize& size) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Dividing by the size minus one makes the last column and row exactly 255. Both
                // sides must therefore be longer than one pixel.
                image.setPixel(x, y, qRgb(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1), 0));
            }
        }
        return image;
    };
    // 1920 x 1080 has the same 16:9 shape as 512 x 288, so nothing is cut off.
    const QImage wide = Lyn::BoardPlayerCapture::processPixmap(ramp(QSize(1920, 1080)));
    ASSERT_EQ(wide.size(), QSize(512, 288));
    // The whole frame: the left column is red 0, the right one red 255; top green 0, bottom 255.
    EXPECT_LT(qRed(wide.pixel(12, 144)), 12);
    EXPECT_GT(qRed(wide.pixel(499, 144)), 243);
    EXPECT_LT(qGreen(wide.pixel(256, 12)), 14);
    EXPECT_GT(qGreen(wide.pixel(256, 275)), 241);
    // The corners come out transparent although the source has no alpha, so the colours above are
    // sampled 12 pixels in from the edges.
    EXPECT_EQ(qAlpha(wide.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(wide.pixel(511, 287)), 0);

    // Portrait: scaled to 512 x 910, the middle 288 rows remain (rows 311 to 598 of 910).
    const QImage tall = Lyn::BoardPlayerCapture::processPixmap(ramp(QSize(1080, 1920)));
    ASSERT_EQ(tall.size(), QSize(512, 288));
    // Row 12 of the cover is row 323 of the scaled picture: 255 * 323 / 909 = 90. Row 275 is row
    // 586, giving 164. Squeezing the whole height in would give about 10 and 244 instead. The
    // tolerance of 3 covers smoothing.
    EXPECT_NEAR(qGreen(tall.pixel(256, 0 + 12)), 255 * (311 + 12) / 909, 3);
    EXPECT_NEAR(qGreen(tall.pixel(256, 275)), 255 * (311 + 275) / 909, 3);
    // Only rows are cut from a portrait picture; red still runs over the full width.
    EXPECT_LT(qRed(tall.pixel(12, 144)), 12);
    EXPECT_GT(qRed(tall.pixel(499, 144)), 243);
}
