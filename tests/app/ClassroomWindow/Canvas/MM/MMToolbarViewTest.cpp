// The media tool bar and the player overlay: time texts, the slider's jump and seeking, the key-time mark,
// the loop switch, the overlay's pieces per state, clicks on the picture and the tool bar's hiding.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarSlider.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarView.h"
#include "Common/ui/MovieLabel.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneTest::waitUntil;

namespace {

// The label has hours throughout the table, while the tool tip drops them below one hour: 3599
// reads 59:59 and 3600 reads 01:00:00. The other rows sit on either side of a minute, or carry
// into each field, as 3661 = 3600 + 60 + 1 does.
TEST(MMToolbarViewTest, TimeTexts) {
    const struct {
        int seconds;
        const char* label;
        const char* tip;
    } cases[] = {
        {0, "00:00:00", "00:00"},       {59, "00:00:59", "00:59"},       {61, "00:01:01", "01:01"},
        {3599, "00:59:59", "59:59"},    {3600, "01:00:00", "01:00:00"},  {3661, "01:01:01", "01:01:01"},
        {36000, "10:00:00", "10:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MMToolbarView::timeText(c.seconds), QLatin1String(c.label)) << c.seconds;
        EXPECT_EQ(MMToolbarView::toolTipText(c.seconds), QLatin1String(c.tip)) << c.seconds;
    }
    MMToolbarView bar(true, nullptr, false);
    bar.setTotalTime(3661);
    bar.setCurrentTime(59);
    EXPECT_EQ(bar.totalTimeLabel()->text(), QStringLiteral("01:01:01"));
    EXPECT_EQ(bar.currentTimeLabel()->text(), QStringLiteral("00:00:59"));
    EXPECT_EQ(bar.getCurrentTime(), 59);
    bar.setState(MMToolbarView::Ended);
    // Once ended, the bar reports the total as its current time, although the last time set was
    // 59.
    EXPECT_EQ(bar.getCurrentTime(), 3661);
}

// Built with both flags true, the bar has the loop pair and the speed button; the plain bar at the
// end, with both false, has none of them. In each pair one button is hidden while the other shows.
TEST(MMToolbarViewTest, ButtonsReportAndSwapWithoutTouchingEachOther) {
    MMToolbarView bar(true, nullptr, true);
    bar.resize(600, MMToolbarView::kHeight);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // A new bar counts as playing, so it offers pause, and it starts with looping off.
    EXPECT_TRUE(bar.playButton()->isHidden());
    EXPECT_FALSE(bar.pauseButton()->isHidden());
    EXPECT_TRUE(bar.loopButton()->isHidden());
    EXPECT_FALSE(bar.notLoopButton()->isHidden());
    EXPECT_EQ(bar.loopButton()->size(), QSize(30, 20));
    EXPECT_EQ(bar.height(), 48);

    QSignalSpy play(&bar, &MMToolbarView::playButtonClicked), pause(&bar, &MMToolbarView::pauseButtonClicked);
    QSignalSpy loop(&bar, &MMToolbarView::loopBtnClicked), notLoop(&bar, &MMToolbarView::notLoopBtnClicked);
    QSignalSpy speed(&bar, &MMToolbarView::sigSpeedBtnClicked);
    QTest::mouseClick(bar.pauseButton(), Qt::LeftButton);
    EXPECT_EQ(pause.count(), 1);
    // The click itself flips the flag and swaps the icons; nothing in this test answers the
    // signal.
    EXPECT_FALSE(bar.isPlaying());
    EXPECT_FALSE(bar.playButton()->isHidden());
    QTest::mouseClick(bar.playButton(), Qt::LeftButton);
    EXPECT_EQ(play.count(), 1);
    EXPECT_TRUE(bar.isPlaying());
    // The state shown is the player's; the flag stays the user's.
    bar.setState(MMToolbarView::Paused);
    // setState() changes the icon but not the flag, so isPlaying() alone does not tell which
    // button is showing.
    EXPECT_TRUE(bar.isPlaying());
    EXPECT_FALSE(bar.playButton()->isHidden());

    QTest::mouseClick(bar.notLoopButton(), Qt::LeftButton);
    EXPECT_EQ(notLoop.count(), 1);
    // The loop icons are set through setLoopMode(). It has to come before the next click, which
    // needs the loop button to be visible.
    bar.setLoopMode(true);
    EXPECT_FALSE(bar.loopButton()->isHidden());
    EXPECT_TRUE(bar.notLoopButton()->isHidden());
    QTest::mouseClick(bar.loopButton(), Qt::LeftButton);
    EXPECT_EQ(loop.count(), 1);

    QTest::mouseClick(bar.speedButton(), Qt::LeftButton);
    EXPECT_EQ(speed.count(), 1);
    bar.setSpeed(QStringLiteral("1.25"));
    EXPECT_EQ(bar.speedButton()->text(), QStringLiteral("1.25X"));
    bar.setSpeed(QStringLiteral("1.0"));
    // Normal speed is not written as a number: 1.0 gets a text other than 1.0X.
    EXPECT_NE(bar.speedButton()->text(), QStringLiteral("1.0X"));

    bar.setUserControlEnable(false);
    // The casts give the list a single element type, which a braced list in a range-based for
    // needs.
    for (QWidget* w : {static_cast<QWidget*>(bar.slider()), static_cast<QWidget*>(bar.playButton()),
                       static_cast<QWidget*>(bar.pauseButton()), static_cast<QWidget*>(bar.loopButton()),
                       static_cast<QWidget*>(bar.notLoopButton())})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    MMToolbarView plain(false, nullptr, false);
    EXPECT_EQ(plain.loopButton(), nullptr);
    EXPECT_EQ(plain.notLoopButton(), nullptr);
    EXPECT_EQ(plain.speedButton(), nullptr);
    // There is no result to check here. The two setters must simply return when the buttons they
    // would change are null.
    plain.setLoopMode(true);
    plain.setSpeed(QStringLiteral("2.0"));
}

// One gesture is followed from press to release: the press jumps and starts seeking, time updates
// are held back meanwhile, and the release reports once and lets them through again.
TEST(MMToolbarViewTest, SliderJumpsToTheClickAndSeekingHoldsTimeUpdates) {
    MMToolbarView bar(true, nullptr, false);
    bar.resize(800, MMToolbarView::kHeight);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.setTotalTime(100);
    bar.setCurrentTime(10);
    QSignalSpy pos(&bar, &MMToolbarView::sliderPosChanged);
    MMToolbarSlider* slider = bar.slider();
    const int x = slider->width() * 3 / 4;
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, slider->height() / 2));
    EXPECT_TRUE(bar.isSeeking());
    // The value is the share of the width that was clicked, in integer arithmetic. With a slider
    // 400 px wide, x is 300 and the value 100 * 300 / 400 = 75.
    EXPECT_EQ(slider->value(), 100 * x / slider->width());
    // The player's time does not move the slider under the user's hand.
    bar.setCurrentTime(11);
    EXPECT_EQ(slider->value(), 100 * x / slider->width());
    // The label is held along with the slider, so it still shows the 10 set before the press.
    EXPECT_EQ(bar.currentTimeLabel()->text(), QStringLiteral("00:00:10"));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, slider->height() / 2));
    EXPECT_FALSE(bar.isSeeking());
    ASSERT_EQ(pos.count(), 1);
    // What is reported is a time on the scale of setTotalTime(), not a pixel position.
    EXPECT_EQ(pos.at(0).at(0).toInt(), 100 * x / slider->width());
    bar.setCurrentTime(12);
    // The held update of 11 is not needed again: the next one after the release moves the slider
    // straight to 12.
    EXPECT_EQ(slider->value(), 12);
    // A press on the handle itself: one report for the gesture, not one per release notice.
    pos.clear();
    // The value is 12 of 100, so a point at 12 percent of the width lands on the handle.
    const QPoint handle(slider->width() * 12 / 100, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_EQ(pos.count(), 1);
}

// A key time must lie strictly between 0 and the total. Otherwise there is no mark, the key time
// reads -1 and the position is the origin, which callers must not take for a real place.
TEST(MMToolbarViewTest, KeyTimeMarkWithinTheSliderOnly) {
    MMToolbarView bar(true, nullptr, false);
    bar.resize(800, MMToolbarView::kHeight);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.setTotalTime(200);
    // Both ends are refused as well as the values beyond them: 0 and 200 are no more accepted than
    // -5 and 201.
    for (int t : {0, -5, 200, 201}) {
        bar.setKeyTime(t);
        EXPECT_EQ(bar.keyTimeMark(), nullptr) << t;
        EXPECT_EQ(bar.keyTime(), -1) << t;
        EXPECT_EQ(bar.keyTimeMarkPosition(), QPoint(0, 0));
    }
    bar.setKeyTime(50);
    ASSERT_NE(bar.keyTimeMark(), nullptr);
    EXPECT_EQ(bar.keyTime(), 50);
    EXPECT_EQ(bar.keyTimeMark()->size(), QSize(4, 12));
    // A lambda, because the slider's place and width change with the resize and must be read anew.
    // With a slider 400 px wide the mark is 50 * (400 / 200) = 100 px from its left edge, and
    // fractions are cut off.
    const auto expectedX = [&] {
        return bar.slider()->x() + static_cast<int>(50.0f * (static_cast<float>(bar.slider()->width()) / 200.0f));
    };
    EXPECT_EQ(bar.keyTimeMark()->pos(), QPoint(expectedX(), 19));
    bar.resize(500, MMToolbarView::kHeight);
    // Lets the layout and anything queued by the resize run first; until then the slider may still
    // have its old width.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.keyTimeMark()->pos(), QPoint(expectedX(), 19));
}

TEST(MMMaskLayerTest, PiecesFollowTheStateAndClicksOnThePictureBecomeSignals) {
    QWidget host;
    host.resize(800, 450);
    // The spy stores the signal's argument in a QVariant, which needs the enum to be a registered
    // type.
    qRegisterMetaType<Lyn::MMMaskLayer::PlayStatus>();
    MMMaskLayer mask(true, &host, false);
    mask.resize(800, 450);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(mask.GetState(), MMMaskLayer::Playing);
    EXPECT_FALSE(mask.toolbar()->pauseButton()->isHidden());
    // Three quarters of the width, centred, 30 px above the bottom.
    EXPECT_EQ(mask.toolbar()->geometry(), QRect(100, 450 - 30 - 48, 600, 48));

    QSignalSpy stage(&mask, &MMMaskLayer::sigStageChanged);
    // The layer starts out playing, so the table begins with another state and comes back to
    // playing last. Each row is thus a real change, and each piece is also seen to go away again.
    const struct {
        MMMaskLayer::PlayStatus status;
        bool pauseIcon, endToast, loading;
    } table[] = {{MMMaskLayer::Paused, true, false, false},
                 {MMMaskLayer::Loading, false, false, true},
                 {MMMaskLayer::Ended, false, true, false},
                 {MMMaskLayer::Playing, false, false, false}};
    for (const auto& row : table) {
        mask.SetState(row.status);
        EXPECT_EQ(mask.pauseIcon()->isVisible(), row.pauseIcon) << row.status;
        EXPECT_EQ(mask.endToast()->isVisible(), row.endToast) << row.status;
        EXPECT_EQ(mask.loadingAnimation()->isVisible(), row.loading) << row.status;
        EXPECT_EQ(mask.loadingBackground()->isVisible(), row.loading) << row.status;
        EXPECT_EQ(mask.loadingMovie()->state() == QMovie::Running, row.loading) << row.status;
        // The play button stands for every state but playing, loading and ended included.
        EXPECT_EQ(mask.toolbar()->playButton()->isHidden(), row.status == MMMaskLayer::Playing) << row.status;
    }
    mask.SetState(MMMaskLayer::Paused);
    mask.SetState(MMMaskLayer::Paused);
    // Four changes from the table and two for Paused make six: setting a state that is already set
    // reports it again.
    ASSERT_EQ(stage.count(), 6);
    EXPECT_EQ(stage.at(5).at(0).value<MMMaskLayer::PlayStatus>(), MMMaskLayer::Paused);

    QSignalSpy play(&mask, &MMMaskLayer::signal_play), pause(&mask, &MMMaskLayer::signal_pause);
    // Well above the tool bar, whose top is at 450 - 30 - 48 = 372, so these clicks reach the
    // picture.
    const QPoint picture(400, 100);
    // A left click asks for the opposite of what the player is doing: pause while playing, play
    // while paused. Loading, ended, the right button and a layer without control give no signal.
    const struct {
        MMMaskLayer::PlayStatus status;
        Qt::MouseButton button;
        bool controllable;
        int plays, pauses;
    } clicks[] = {{MMMaskLayer::Playing, Qt::LeftButton, true, 0, 1},  {MMMaskLayer::Paused, Qt::LeftButton, true, 1, 0},
                  {MMMaskLayer::Loading, Qt::LeftButton, true, 0, 0},  {MMMaskLayer::Ended, Qt::LeftButton, true, 0, 0},
                  {MMMaskLayer::Playing, Qt::RightButton, true, 0, 0}, {MMMaskLayer::Playing, Qt::LeftButton, false, 0, 0}};
    for (const auto& c : clicks) {
        // Cleared before the state is set, so that a signal sent by SetState() itself would be
        // counted as well.
        play.clear();
        pause.clear();
        mask.SetState(c.status);
        mask.SetControllable(c.controllable);
        QTest::mouseClick(&mask, c.button, Qt::NoModifier, picture);
        EXPECT_EQ(play.count(), c.plays) << c.status << " " << c.button << " " << c.controllable;
        EXPECT_EQ(pause.count(), c.pauses) << c.status << " " << c.button << " " << c.controllable;
    }
    // A click on the bar itself stays there.
    mask.SetControllable(true);
    // In this state a left click on the picture asks for a pause, so a count of zero below can
    // only mean that the bar kept the click. The last table row had also taken control away.
    mask.SetState(MMMaskLayer::Playing);
    pause.clear();
    QTest::mouseClick(mask.toolbar(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(pause.count(), 0);
}

TEST(MMMaskLayerTest, ToolbarHidesAfterItsTimeAndComesBackOnAMove) {
    QWidget host;
    host.resize(800, 450);
    MMMaskLayer mask(true, &host, false);
    mask.resize(800, 450);
    // The bar stays for three seconds, and the timer is single-shot, so each further hiding needs
    // something to start it again.
    EXPECT_EQ(mask.hideTimer()->interval(), 3000);
    EXPECT_TRUE(mask.hideTimer()->isSingleShot());
    // Longer than the showing can take; the test ends the time itself.
    mask.hideTimer()->setInterval(SkyvaneTest::kWaitMs * 10);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The timer is started by showing the layer, with the long interval set above.
    EXPECT_TRUE(mask.hideTimer()->isActive());
    EXPECT_FALSE(mask.toolbar()->isHidden());
    mask.hideTimer()->setInterval(0);  // a running timer starts again with the new interval
    ASSERT_TRUE(waitUntil([&] { return mask.toolbar()->isHidden(); }));
    QTest::mouseMove(&mask, QPoint(300, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(310, 110), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent directly as well, so the result does not depend on how the platform delivers a
    // simulated pointer move.
    QCoreApplication::sendEvent(&mask, &move);
    // Checked before the event loop runs again: the interval is still 0, and the next pass may
    // already hide the bar.
    EXPECT_FALSE(mask.toolbar()->isHidden());
    // Resting on the bar keeps it; leaving gives it its time again.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(mask.toolbar(), &enter);
    // The timer is stopped, not just restarted, so the bar stays however long the pointer rests on
    // it.
    EXPECT_FALSE(mask.hideTimer()->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(mask.toolbar(), &leave);
    EXPECT_TRUE(mask.hideTimer()->isActive());
    // With the interval still 0, the timer restarted by the leave event hides the bar as soon as
    // events are processed.
    ASSERT_TRUE(waitUntil([&] { return mask.toolbar()->isHidden(); }));
}

TEST(MMMaskLayerTest, KeyTimeMarkClickSeeksToTheKeyTime) {
    QWidget host;
    host.resize(800, 450);
    MMMaskLayer mask(false, &host, true);
    mask.resize(800, 450);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    mask.SetTotalTime(100);
    mask.SetCurrTime(10);
    // The total has to be set first: a key time is only accepted below it. The tip follows last,
    // because it is placed by the mark.
    mask.setToolBarKeyTime(40);
    mask.setReplayKeyTimeTip();
    ASSERT_NE(mask.toolbar()->keyTimeMark(), nullptr);
    ASSERT_NE(mask.keyTimeTip(), nullptr);
    const QPoint mark = mask.toolbar()->keyTimeMarkPosition();
    // The 2 is half of the mark's 4 px width, which gives its centre; the tip starts 38 px left of
    // that and 33 px above the mark. A mark at (300, 390) puts the tip at (264, 357).
    EXPECT_EQ(mask.keyTimeTip()->pos(), QPoint(mark.x() + 2 - 38, mark.y() - 33));
    QSignalSpy pos(&mask, &MMMaskLayer::signal_posChanged);
    // The press alone is enough to seek; the test sends no release.
    QTest::mousePress(mask.toolbar()->keyTimeMark(), Qt::LeftButton);
    ASSERT_EQ(pos.count(), 1);
    // The signal carries the key time of 40, not the current time of 10.
    EXPECT_EQ(pos.at(0).at(0).toInt(), 40);
}

}  // namespace
