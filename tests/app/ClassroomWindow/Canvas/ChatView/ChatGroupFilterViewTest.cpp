/*
 * Drives ChatGroupFilterView by arrow clicks, popup rows and direct slot calls, then reads back
 * the channel id, the shown name and the sigGroupChanged signals. The bar steps by index through
 * an ordered id list that starts with channel 0. A teacher's list goes on with the room's groups,
 * a student's with the own group alone. setIdentity builds that list and initGroupMap refills it,
 * so a test changes the fake room first and calls one of them afterwards.
 */
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include "../../../Common/ui/ShownAsWritten.h"
#include "ChatTestSupport.h"
#include "ClassroomWindow/Canvas/ChatView/Control/ChatGroupDisplayView.h"
#include "ClassroomWindow/Canvas/ChatView/Control/ChatGroupFilterView.h"
#include "TestWait.h"

namespace {

using Lyn::ChatGroupDisplayView;
using Lyn::ChatGroupFilterView;

class ChatGroupFilterViewTest : public ChatTest::ChatFixture {
protected:
    // The base fixture comes first because groupCourse works on the room it prepares; the bar is
    // built once the course is in place.
    void SetUp() override {
        ChatFixture::SetUp();
        groupCourse(7, QStringLiteral("第二组"));
        bar = new ChatGroupFilterView(&window);
        bar->move(1, 31);
        window.resize(300, 200);
    }
    void TearDown() override {
        // The bar goes before the base fixture's teardown. Deleting a child also takes it off its
        // parent, so window does not delete it a second time.
        delete bar;
        ChatFixture::TearDown();
    }
    // The lookup goes by object name and the callers use the result without a null check, so
    // renaming a button in the view means changing the name here too.
    QPushButton* button(const char* name) const { return bar->findChild<QPushButton*>(QLatin1String(name)); }
    QString shownName() const { return bar->findChild<QLabel*>(QStringLiteral("GroupNameLabel"))->text(); }
    bool leftEnabled() const { return button("grpLeftBtn")->isEnabled(); }
    bool rightEnabled() const { return button("grpRightBtn")->isEnabled(); }

    QWidget window;
    ChatGroupFilterView* bar = nullptr;
};

TEST_F(ChatGroupFilterViewTest, StartsOnChannelZero) {
    EXPECT_EQ(bar->getCurrentGrpId(), 0u);
    EXPECT_EQ(shownName(), QStringLiteral("全部聊天消息"));
    EXPECT_FALSE(leftEnabled());
}

TEST_F(ChatGroupFilterViewTest, TeacherStepsThroughZeroThreeSeven) {
    bar->setIdentity(true);
    QSignalSpy changed(bar, &ChatGroupFilterView::sigGroupChanged);
    // Channel 0 stands in front of the room's two groups, so the indexes 0, 1 and 2 hold the ids
    // 0, 3 and 7.
    EXPECT_EQ(bar->groupIdList(), (QList<uint32_t>{0, 3, 7}));
    EXPECT_FALSE(leftEnabled());
    EXPECT_TRUE(rightEnabled());
    QTest::mouseClick(button("grpRightBtn"), Qt::LeftButton);
    EXPECT_EQ(bar->getCurrentGrpId(), 3u);
    EXPECT_EQ(shownName(), QStringLiteral("第一组"));
    QTest::mouseClick(button("grpRightBtn"), Qt::LeftButton);
    EXPECT_EQ(bar->getCurrentGrpId(), 7u);
    // Index 2 is the last of three entries, so only the way back is open.
    EXPECT_FALSE(rightEnabled());
    EXPECT_TRUE(leftEnabled());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).value<uint32_t>(), 7u);
    EXPECT_EQ(changed.at(1).at(1).toString(), QStringLiteral("第二组"));
    QTest::mouseClick(button("grpLeftBtn"), Qt::LeftButton);
    QTest::mouseClick(button("grpLeftBtn"), Qt::LeftButton);
    EXPECT_EQ(bar->getCurrentGrpId(), 0u);
    EXPECT_FALSE(leftEnabled());
}

TEST_F(ChatGroupFilterViewTest, StudentHasTheTwoChannelsEvenWhenSetTwice) {
    bar->setIdentity(true);  // a former teacher map must not leak into the student's arrows
    bar->setIdentity(false);
    bar->setIdentity(false);
    // Each setIdentity call rebuilds the list: after one teacher call and two student calls there
    // are still two entries, and group 3 is gone.
    EXPECT_EQ(bar->groupIdList(), (QList<uint32_t>{0, 7}));
    // isHidden reads the button's own flag. isVisible would be false in any case here, as the
    // window is never shown in this test.
    EXPECT_TRUE(button("grpAllBtn")->isHidden());
    QTest::mouseClick(button("grpRightBtn"), Qt::LeftButton);
    EXPECT_EQ(bar->getCurrentGrpId(), 7u);
    EXPECT_EQ(shownName(), QStringLiteral("第二组"));
    EXPECT_FALSE(rightEnabled());
    // The arrow is off at the end; even a forced click stays in range.
    emit button("grpRightBtn")->clicked();
    // With two entries the highest index is 1. The signal is emitted directly because a disabled
    // button does not react to a mouse click.
    EXPECT_EQ(bar->groupIndex(), 1);
    EXPECT_EQ(bar->getCurrentGrpId(), 7u);
}

TEST_F(ChatGroupFilterViewTest, StudentOfGroupZeroSeesTheGroupNameOnChannelZero) {
    groupCourse(0, QStringLiteral("无组"));
    bar->setIdentity(false);
    // The own group has id 0 as well, so both entries carry the same id and only the index tells
    // them apart.
    EXPECT_EQ(bar->groupIdList(), (QList<uint32_t>{0, 0}));
    EXPECT_EQ(bar->getCurrentGrpId(), 0u);
    EXPECT_EQ(shownName(), QStringLiteral("无组"));
}

// A group's name is what the members' clients declare: markup in it shows as written, for the teacher's
// channels and for a student's own group.
TEST_F(ChatGroupFilterViewTest, AMarkupGroupNameShowsAsWritten) {
    const QString marked = QStringLiteral("<img src=file:///tmp/x.png width=2000>");
    const QLabel* label = bar->findChild<QLabel*>(QStringLiteral("GroupNameLabel"));
    fake->setGroups({{3, marked.toStdString()}});
    bar->setIdentity(true);
    QTest::mouseClick(button("grpRightBtn"), Qt::LeftButton);
    ASSERT_EQ(bar->getCurrentGrpId(), 3u);
    EXPECT_EQ(shownName(), marked);
    // text() returns the string as it was set, whatever the format, so the comparison above cannot
    // tell whether the label would render the markup. The text format has to be checked as well.
    EXPECT_TRUE(SkyvaneTest::shownAsWritten(label->textFormat(), label->text()));
    groupCourse(7, marked);
    bar->setIdentity(false);
    QTest::mouseClick(button("grpRightBtn"), Qt::LeftButton);
    ASSERT_EQ(bar->getCurrentGrpId(), 7u);
    EXPECT_EQ(shownName(), marked);
    EXPECT_TRUE(SkyvaneTest::shownAsWritten(label->textFormat(), label->text()));
}

TEST_F(ChatGroupFilterViewTest, RefillWithFewerGroupsMovesTheShownChannelTogether) {
    bar->setIdentity(true);
    QTest::mouseClick(button("grpRightBtn"), Qt::LeftButton);
    QTest::mouseClick(button("grpRightBtn"), Qt::LeftButton);
    ASSERT_EQ(bar->getCurrentGrpId(), 7u);
    // The spy starts after the two clicks, so it counts only what the refills emit.
    QSignalSpy changed(bar, &ChatGroupFilterView::sigGroupChanged);
    fake->setGroups({{3, "第一组"}});
    bar->initGroupMap();
    EXPECT_EQ(bar->groupIdList(), (QList<uint32_t>{0, 3}));
    // The shown channel was at index 2, which a list of two no longer has. The index falls back to
    // 1, the last entry, and id, name and signal follow it to channel 3.
    EXPECT_EQ(bar->groupIndex(), 1);
    EXPECT_EQ(bar->getCurrentGrpId(), 3u);
    EXPECT_EQ(shownName(), QStringLiteral("第一组"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<uint32_t>(), 3u);
    // A refill that keeps the shown channel changes nothing visible.
    fake->setGroups({{1, "新组"}, {3, "第一组"}});
    bar->initGroupMap();
    // The new group 1 sorts in before 3 and pushes it from index 1 to 2. The bar follows the id,
    // not the old index, so no further signal comes.
    EXPECT_EQ(bar->groupIndex(), 2);
    EXPECT_EQ(bar->getCurrentGrpId(), 3u);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ChatGroupFilterViewTest, PopupRowsPickAndStaleRowsAreIgnored) {
    bar->setIdentity(true);
    window.show();
    QSignalSpy changed(bar, &ChatGroupFilterView::sigGroupChanged);
    emit button("grpAllBtn")->pressed();
    ChatGroupDisplayView* popup = bar->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(button("grpAllBtn")->isEnabled());
    ASSERT_EQ(popup->model()->rowCount(), 3);
    const QModelIndex row = popup->model()->index(2, 0);
    EXPECT_EQ(row.data(Qt::DisplayRole).toString(), QStringLiteral("第二组"));
    EXPECT_EQ(row.data(ChatGroupDisplayView::kIndexRole).toInt(), 2);
    EXPECT_EQ(row.data(ChatGroupDisplayView::kGroupIdRole).value<uint32_t>(), 7u);
    // Clicking the current channel does nothing; a stale row is ignored.
    bar->slotClickGroup(0, 0, QStringLiteral("全部聊天消息"));
    // Index 5 lies beyond the three rows. In the next call index 1 exists but holds channel 3, not
    // 7, so index and id must agree before a pick counts.
    bar->slotClickGroup(5, 9, QStringLiteral("x"));
    bar->slotClickGroup(1, 7, QStringLiteral("x"));
    EXPECT_EQ(changed.count(), 0);
    emit popup->listView()->clicked(row);
    EXPECT_EQ(bar->getCurrentGrpId(), 7u);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(ChatGroupFilterViewTest, RepressBeforeTheGuardDoesNothing) {
    bar->setIdentity(true);
    // The guard is the time after the popup closes during which the bar still counts it as shown
    // and keeps the button off.
    bar->setReopenGuardMs(200);
    window.show();
    emit button("grpAllBtn")->pressed();
    ChatGroupDisplayView* popup = bar->popup();
    ASSERT_TRUE(popup->isVisible());
    popup->hide();  // as a click outside closes it
    EXPECT_TRUE(bar->popupShown());
    EXPECT_FALSE(button("grpAllBtn")->isEnabled());
    // Emitted directly, as the button is disabled now; the handler itself has to refuse the press
    // while the guard runs.
    emit button("grpAllBtn")->pressed();
    EXPECT_FALSE(popup->isVisible());
    ASSERT_TRUE(SkyvaneTest::waitUntil([this] { return !bar->popupShown(); }));
    EXPECT_TRUE(button("grpAllBtn")->isEnabled());
    emit button("grpAllBtn")->pressed();
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
}

}  // namespace
