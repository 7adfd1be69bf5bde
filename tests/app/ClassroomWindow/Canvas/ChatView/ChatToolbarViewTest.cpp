/*
 * Checks three small chat widgets: the toolbar with its emotion and all-mute buttons, the unread
 * badge and the emotion picker. The toolbar is driven by setters and mouse clicks and watched
 * through its signals. The badge is judged by the pixels it paints into an image, and the picker
 * by the item tree of its QML scene.
 */
#include <QImage>
#include <QPushButton>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ChatTestSupport.h"
#include "ClassroomWindow/Canvas/ChatView/ChatCountView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatEmotionView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatToolbarView.h"

namespace {

using Lyn::ChatCountView;
using Lyn::ChatEmotionView;
using Lyn::ChatToolbarView;

class ChatToolbarViewTest : public ChatTest::ChatFixture {};

TEST_F(ChatToolbarViewTest, EmotionButtonAndOneAllMuteButtonForTeachers) {
    ChatToolbarView bar;
    EXPECT_EQ(bar.size(), QSize(270, 40));
    QPushButton* emotion = bar.toolButton(ChatToolbarView::EmotionButton);
    ASSERT_NE(emotion, nullptr);
    EXPECT_EQ(emotion->objectName(), QStringLiteral("ChatEmotionButton"));
    EXPECT_EQ(emotion->toolTip(), QStringLiteral("表情"));
    // The all-mute button does not exist before the bar is told that it serves a teacher, so
    // callers must expect null here.
    EXPECT_EQ(bar.prohibitButton(), nullptr);
    bar.setIdentity(false);
    EXPECT_EQ(bar.prohibitButton(), nullptr);
    bar.setIdentity(true);
    // Setting the same identity twice must not add a second button.
    bar.setIdentity(true);
    EXPECT_EQ(bar.findChildren<QPushButton*>(QStringLiteral("ChatProhibitButton")).size(), 1);
    EXPECT_TRUE(bar.prohibitButton()->toolTip().isEmpty());

    QSignalSpy tools(&bar, &ChatToolbarView::toolButtonClicked);
    QSignalSpy mute(&bar, &ChatToolbarView::prohibitButtonClicked);
    QTest::mouseClick(emotion, Qt::LeftButton);
    ASSERT_EQ(tools.count(), 1);
    // The signal carries the button's number as a plain int, which is 1 for the emotion button.
    EXPECT_EQ(tools.at(0).at(0).toInt(), 1);
    QTest::mouseClick(bar.prohibitButton(), Qt::LeftButton);
    ASSERT_EQ(mute.count(), 1);
    // The room is not muted yet, so the click asks for the mute to be switched on.
    EXPECT_TRUE(mute.at(0).at(0).toBool());

    bar.setGlobalProhibit(true);
    EXPECT_TRUE(bar.prohibitButton()->isChecked());
    // The tooltip names what the next press would do, not the present state: while the room is
    // muted it offers to lift the mute.
    EXPECT_EQ(bar.prohibitButton()->toolTip(), QStringLiteral("取消全体禁言"));
    bar.setGlobalProhibit(false);
    EXPECT_FALSE(bar.prohibitButton()->isChecked());
    EXPECT_EQ(bar.prohibitButton()->toolTip(), QStringLiteral("全体禁言"));

    // A muted member loses the emotion button; the all-mute button stays usable.
    bar.setProhibit(true);
    EXPECT_FALSE(emotion->isEnabled());
    EXPECT_TRUE(bar.prohibitButton()->isEnabled());
    bar.setProhibit(false);
    EXPECT_TRUE(emotion->isEnabled());
}

// Renders the badge onto a transparent image. DrawWindowBackground is left out of the flags, so
// pixels the badge does not paint keep alpha 0 and can be told from painted ones.
QImage paint(ChatCountView& badge) {
    QImage image(badge.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(ChatToolbarViewTest, BadgeShowsNothingAtZeroAndCapsAt99) {
    ChatCountView badge;
    EXPECT_EQ(badge.size(), QSize(26, 26));
    const QImage empty = paint(badge);
    EXPECT_EQ(qAlpha(empty.pixel(13, 13)), 0);
    badge.increaseCount();
    const QImage one = paint(badge);
    EXPECT_EQ(badge.count(), 1);
    // Samples a point near the left edge at half height, away from the centre where the empty
    // badge was probed.
    EXPECT_GT(qAlpha(one.pixel(3, 13)), 200);  // the circle is there
    EXPECT_EQ(QColor(one.pixel(3, 13)).red(), 0xFF);
    while (badge.count() < 99) badge.increaseCount();
    const QImage ninetyNine = paint(badge);
    EXPECT_NE(ninetyNine, one);
    while (badge.count() < 150) badge.increaseCount();
    // The count itself runs on to 150 while the picture stays the one for 99.
    EXPECT_EQ(paint(badge), ninetyNine);
    badge.clearCount();
    EXPECT_EQ(badge.count(), 0);
    EXPECT_EQ(paint(badge), empty);
}

TEST_F(ChatToolbarViewTest, PickerHoldsFortyEightEmotionsInRowsOfSix) {
    QWidget host;
    auto* picker = new ChatEmotionView(&host);
    // A null root means that the QML did not load, and the checks below would dereference it.
    ASSERT_NE(picker->rootObject(), nullptr);
    EXPECT_EQ(picker->size(), QSize(264, 153));
    QObject* grid = picker->rootObject()->findChild<QObject*>(QStringLiteral("emotionGrid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->property("columns").toInt(), 6);
    auto* gridItem = qobject_cast<QQuickItem*>(grid);
    ASSERT_NE(gridItem, nullptr);
    int cells = 0;
    for (QQuickItem* child : gridItem->childItems()) {
        // Children without a number property are passed over. The numbers have to run from 1
        // upwards in child order, and 48 cells in 6 columns make 8 rows.
        if (child->property("number").isValid()) {
            ++cells;
            EXPECT_EQ(child->property("number").toInt(), cells);
        }
    }
    EXPECT_EQ(cells, 48);
    // The root's choice signal reaches the widget's own.
    QSignalSpy chosen(picker, &ChatEmotionView::emotionChosen);
    // Raises the signal by name on the QML root, as a click on cell 17 would be reported.
    QMetaObject::invokeMethod(picker->rootObject(), "emotionChosen", Q_ARG(int, 17));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 17);
}

}  // namespace
