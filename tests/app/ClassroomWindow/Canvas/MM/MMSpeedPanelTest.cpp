// The playback speed panel and its choices, alone and as the player overlay opens it along its bottom.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarView.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/PMMSpeedWidget.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/PUISpeedButton.h"
#include "TestWait.h"

using Lyn::MMMaskLayer;
using SkyvaneTest::waitUntil;

namespace {

// Returns a list, not one text, so that comparing it with a single entry proves both which choice
// is checked and that no second one is.
QStringList checkedTexts(const PMMSpeedWidget& panel) {
    QStringList out;
    for (PUISpeedButton* b : panel.buttons())
        if (b->isChecked()) out << b->speedLabel()->text();
    return out;
}

}  // namespace

// A speed given as a number gets its shortest text, so 2.0f becomes "2", while a speed given as
// text keeps its form, "2.0". The label adds an X to either.
TEST(PUISpeedButtonTest, SpeedTextsByFormAndOnlyTheLeftButtonChooses) {
    const struct {
        float number;
        const char* text;
        QString wantText, wantLabel;
    } rows[] = {{1.25f, nullptr, QStringLiteral("1.25"), QStringLiteral("1.25X")},
                {2.0f, nullptr, QStringLiteral("2"), QStringLiteral("2X")},
                {0.0f, "2.0", QStringLiteral("2.0"), QStringLiteral("2.0X")}};
    for (const auto& row : rows) {
        PUISpeedButton button;
        // A null text selects the numeric overload; the number in the last row is then unused.
        if (row.text) {
            button.setSpeed(QString::fromLatin1(row.text));
        } else {
            button.setSpeed(row.number);
        }
        EXPECT_EQ(button.getSpeedStr(), row.wantText);
        EXPECT_EQ(button.speedLabel()->text(), row.wantLabel);
        // Both forms must read back as the same value: "2" and "2.0" are each 2.0 as a float.
        EXPECT_FLOAT_EQ(button.getSpeed(), row.wantText.toFloat());
        EXPECT_EQ(button.size(), QSize(100, 66));
    }
    PUISpeedButton button;
    // An arbitrary button on its own has to carry the id it was given, since that is what the
    // click signal reports.
    button.setId(78);
    QSignalSpy clicked(&button, &PUClickeWidget::sigClicked);
    // The point lies well inside the 100 x 66 button, so only the mouse button can be the reason
    // for the silence.
    QTest::mouseClick(&button, Qt::RightButton, Qt::NoModifier, QPoint(50, 30));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<PUClickeWidget::ID>().id, 78);
}

TEST(PMMSpeedWidgetTest, ThreeChoicesOneCheckedAndAChoiceClosesThePanel) {
    QWidget host;
    host.resize(1392, 300);
    PMMSpeedWidget panel(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QStringList shown;
    for (PUISpeedButton* b : panel.buttons()) {
        EXPECT_EQ(b->objectName(), QStringLiteral("PUISpeedButton1"));
        // Only visible buttons are collected, so the comparison below is about what the user can
        // choose from and not about what the map holds.
        if (b->isVisible()) shown << b->speedLabel()->text();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1.0X"), QStringLiteral("1.25X"), QStringLiteral("1.5X")}));
    EXPECT_EQ(checkedTexts(panel), QStringList{QStringLiteral("1.0X")});
    // Side by side in the middle.
    const int left = panel.buttons().value(76)->x(), right = panel.buttons().value(78)->geometry().right();
    // QRect::right() is the last pixel inside, hence the extra 1. In a panel 1000 px wide, a right
    // edge at 649 leaves 350 px free, to match a left edge at 350. The tolerance of 2 allows for
    // rounding.
    EXPECT_NEAR(left, panel.width() - 1 - right, 2);

    QSignalSpy speed(&panel, &PMMSpeedWidget::sigSpeedChanged);
    // The second round clicks the choice that is already checked. It must still report and close
    // the panel, or the user would be left with it open.
    for (int round = 0; round < 2; ++round) {
        // Each choice hides the panel, so it has to be shown again before the next click.
        panel.show();
        QTest::mouseClick(panel.buttons().value(78), Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
        EXPECT_TRUE(panel.isHidden());
        EXPECT_EQ(checkedTexts(panel), QStringList{QStringLiteral("1.5X")});
    }
    ASSERT_EQ(speed.count(), 2) << "the checked choice reports again";
    // The signal carries the bare speed text, without the X of the label.
    EXPECT_EQ(speed.at(1).at(0).toString(), QStringLiteral("1.5"));
}

TEST(MMMaskLayerTest, SpeedPanelOpensAlongTheBottomAndReportsTheChoice) {
    QWidget host;
    host.resize(800, 450);
    MMMaskLayer mask(false, &host, true);
    mask.resize(800, 450);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The panel is made on the first click of the speed button, so callers have to expect null
    // before that.
    EXPECT_EQ(mask.speedPanel(), nullptr);
    QSignalSpy speeds(&mask, &MMMaskLayer::sigSpeedChanged);
    QTest::mouseClick(mask.toolbar()->speedButton(), Qt::LeftButton);
    PMMSpeedWidget* panel = mask.speedPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(mask.toolbar()->isHidden());
    // The panel takes the full width and the lowest 166 px, so its top is at 450 - 166 = 284.
    EXPECT_EQ(panel->geometry(), QRect(0, 450 - 166, 800, 166));
    // The pointer moving while the panel is open leaves the bar away.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&mask, &move);
    EXPECT_TRUE(mask.toolbar()->isHidden());

    QTest::mouseClick(panel->buttons().value(78), Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
    ASSERT_EQ(speeds.count(), 1);
    EXPECT_FLOAT_EQ(speeds.at(0).at(0).toFloat(), 1.5f);
    EXPECT_EQ(mask.toolbar()->speedButton()->text(), QStringLiteral("1.5X"));
    EXPECT_TRUE(panel->isHidden());
    // The same move that did nothing while the panel was open now brings the bar back, so it was
    // the open panel that held it away.
    QCoreApplication::sendEvent(&mask, &move);
    EXPECT_FALSE(mask.toolbar()->isHidden());

    // Reopened, the same panel; a click on the picture closes it (and pauses, as any click would).
    QTest::mouseClick(mask.toolbar()->speedButton(), Qt::LeftButton);
    // The pointer is unchanged: the panel is kept and shown again rather than built anew.
    EXPECT_EQ(mask.speedPanel(), panel);
    QSignalSpy pause(&mask, &MMMaskLayer::signal_pause);
    QTest::mouseClick(&mask, Qt::LeftButton, Qt::NoModifier, QPoint(400, 100));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(pause.count(), 1);
    // Not controllable: the click changes nothing.
    QTest::mouseClick(mask.toolbar()->speedButton(), Qt::LeftButton);
    // Control is taken away only after the panel has opened, so that the click on the picture has
    // something it could close.
    mask.SetControllable(false);
    QTest::mouseClick(&mask, Qt::LeftButton, Qt::NoModifier, QPoint(400, 100));
    EXPECT_TRUE(panel->isVisible());
    // A resize keeps it along the bottom.
    mask.resize(1000, 500);
    // The top moves to 500 - 166 = 334 and the width follows the layer, with the panel still open.
    EXPECT_EQ(panel->geometry(), QRect(0, 500 - 166, 1000, 166));
}

TEST(MMMaskLayerTest, ToolbarHidesWhenItsTimerFires) {
    QWidget host;
    host.resize(800, 450);
    MMMaskLayer mask(false, &host, true);
    mask.resize(800, 450);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Showing the layer is enough to start the timer; no pointer move is needed.
    ASSERT_TRUE(mask.hideTimer()->isActive());
    EXPECT_FALSE(mask.toolbar()->isHidden());
    // Fired at once rather than waited for.
    QMetaObject::invokeMethod(mask.hideTimer(), "timeout", Qt::DirectConnection);
    // The direct connection runs the timer's slots before the call returns, so the result can be
    // checked without an event loop.
    EXPECT_TRUE(mask.toolbar()->isHidden());
}
