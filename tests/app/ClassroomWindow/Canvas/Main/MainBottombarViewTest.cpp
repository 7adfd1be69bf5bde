// The bottom bar: buttons per identity, the hand-up lock, the unread badge and its clearing, the skins'
// object names, positions of buttons.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "CanvasBarsTestSupport.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "TestWait.h"

namespace {

using Lyn::MainBottombarView;
using namespace CanvasBarsTest;

// Drives a MainBottombarView without a parent through identities, clicks and chat counts, and
// reads the outcome from its three buttons and the badge on the chat button. BarsFixture sets a
// teacher and board 0 before each test; a test that needs another identity on the bar hands it
// over with setIdentity. Tests that click or ask isVisible() show the bar first, while the others
// use isVisibleTo() or plain properties and leave it hidden.
class MainBottombarViewTest : public BarsFixture {};

TEST_F(MainBottombarViewTest, IdentityPicksTheButtons) {
    MainBottombarView bar(nullptr);
    const struct {
        int identity;
        bool handup, chat, users;
    } rows[] = {{kObserver, false, true, false},
                {kStudent, true, true, false},
                {kTeacher, false, true, true},
                {kAdmin, false, true, true}};
    // One bar goes through all the rows, so each setIdentity also has to take back what the row
    // before it showed: the hand-up button a student gets must be hidden again for the teacher.
    for (const auto& row : rows) {
        bar.setIdentity(row.identity);
        // The bar is not shown here, so isVisible() would be false in every row; isVisibleTo(&bar)
        // tells whether the button would appear with the bar.
        EXPECT_EQ(bar.button(1)->isVisibleTo(&bar), row.handup) << row.identity;
        EXPECT_EQ(bar.button(2)->isVisibleTo(&bar), row.chat) << row.identity;
        EXPECT_EQ(bar.button(3)->isVisibleTo(&bar), row.users) << row.identity;
    }
    EXPECT_EQ(bar.button(1)->toolTip(), QStringLiteral("举手"));
    EXPECT_EQ(bar.button(2)->toolTip(), QStringLiteral("聊天"));
    EXPECT_EQ(bar.button(3)->toolTip(), QStringLiteral("用户列表"));
    EXPECT_EQ(bar.button(2)->size(), QSize(44, 44));
}

TEST_F(MainBottombarViewTest, OneHandUpPerLock) {
    MainBottombarView bar(nullptr);
    // Both clicks below have to land within these 100 ms; a second click after the lock had run
    // out would count as a new hand-up.
    bar.setHandupLockMs(100);
    bar.setIdentity(kStudent);
    bar.show();
    QSignalSpy clicks(&bar, &MainBottombarView::buttonClicked);
    QTest::mouseClick(bar.button(1), Qt::LeftButton);
    QTest::mouseClick(bar.button(1), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(bar.isButtonPressed(1));
    EXPECT_FALSE(bar.button(1)->isEnabled());
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return bar.button(1)->isEnabled(); }));
    // The end of the lock does two things, enabling the button and releasing its pressed state, so
    // the next click counts again.
    EXPECT_FALSE(bar.isButtonPressed(1));
    QTest::mouseClick(bar.button(1), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(MainBottombarViewTest, BadgeGrowsAtTenStopsAt99AndAChatClickClearsIt) {
    MainBottombarView bar(nullptr);
    bar.setIdentity(kTeacher);
    bar.show();
    QLabel* badge = bar.countLabel();
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(badge->parentWidget(), bar.button(2));
    for (int i = 0; i < 9; ++i) bar.increaseChatCount();
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), QStringLiteral("9"));
    EXPECT_EQ(badge->size(), QSize(20, 20));
    // The badge keeps to the right edge of the 44 px button: one digit is 20 px wide and starts at
    // x = 24, two digits are 28 px wide and start at x = 16.
    EXPECT_EQ(badge->pos(), QPoint(44 - 20, 0));
    bar.increaseChatCount();
    EXPECT_EQ(badge->text(), QStringLiteral("10"));
    EXPECT_EQ(badge->size(), QSize(28, 20));
    EXPECT_EQ(badge->pos(), QPoint(44 - 28, 0));
    // The count goes on; the badge shows at most 99, as the other chat badge does.
    for (int i = 0; i < 89; ++i) bar.increaseChatCount();
    // 9 + 1 + 89 = 99, the last count at which text and number still agree.
    EXPECT_EQ(badge->text(), QStringLiteral("99"));
    bar.increaseChatCount();
    EXPECT_EQ(bar.chatCount(), 100);
    EXPECT_EQ(badge->text(), QStringLiteral("99"));
    EXPECT_EQ(badge->size(), QSize(28, 20));
    for (int i = 0; i < 900; ++i) bar.increaseChatCount();
    EXPECT_EQ(bar.chatCount(), 1000);
    EXPECT_EQ(badge->text(), QStringLiteral("99"));
    // The click opens the panel and clears the badge, even when the panel then closes.
    bar.setButtonPressed(2, true);
    QTest::mouseClick(bar.button(2), Qt::LeftButton);
    EXPECT_EQ(bar.chatCount(), 0);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(badge->text(), QStringLiteral("0"));
    // Counting works again after the clearing click; clearChatCount then hides the badge without a
    // click.
    bar.increaseChatCount();
    bar.clearChatCount();
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(MainBottombarViewTest, SkinNamesAndUnknownIds) {
    for (int board : {0, 1}) {
        setBoard(board);
        // Built inside the loop, after setBoard, because the names are checked on a bar
        // constructed under that board.
        MainBottombarView bar(nullptr);
        const QString suffix = board ? QStringLiteral("Black") : QString();
        EXPECT_EQ(bar.objectName(), QStringLiteral("MainBottombarView"));
        EXPECT_EQ(bar.button(1)->objectName(), QStringLiteral("BottomHandUpButton") + suffix);
        EXPECT_EQ(bar.button(2)->objectName(), QStringLiteral("BottomChatRoomButton") + suffix);
        EXPECT_EQ(bar.button(3)->objectName(), QStringLiteral("BottomUserListButton") + suffix);
        EXPECT_EQ(bar.countLabel()->objectName(), QStringLiteral("ChatCountLabel") + suffix);
        // Ids run from 1 to 3; those on either side, 0 and 4, give the origin, with a target
        // widget or without.
        EXPECT_EQ(bar.mapButtonPosition(0, nullptr), QPoint(0, 0));
        EXPECT_EQ(bar.mapButtonPosition(4, &bar), QPoint(0, 0));
        bar.setButtonPressed(7, true);  // nothing
        EXPECT_FALSE(bar.isButtonPressed(7));
    }
    MainBottombarView bar(nullptr);
    bar.setIdentity(kTeacher);
    bar.show();
    EXPECT_EQ(bar.mapButtonPosition(2, &bar), bar.button(2)->pos());
    // A null target gives the position within the bar itself.
    EXPECT_EQ(bar.mapButtonPosition(3, nullptr), bar.button(3)->pos());
}

}  // namespace
