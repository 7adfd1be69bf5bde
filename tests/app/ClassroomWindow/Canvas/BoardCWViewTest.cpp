// The board courseware: its scroll position as the courseware's state.
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Canvas/Board/BoardCWView.h"
#include "Common/SyncTypeConvert/MainViewSyncCommand.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

// Checks how a board's scroll position, in local pixels, maps to the courseware state shared with
// the room. Each test builds a view through board(), then either scrolls plainBoard() and looks at
// the recorded kv sets, or feeds in a sync command and reads the position back. Positions travel
// in standard units, so the expected pixels depend on the height given to SetLocalViewSize.
class BoardCWViewTest : public CanvasTest::CanvasFixture {
protected:
    std::unique_ptr<BoardCWView> board(bool operable, ClassMode mode = ClassModeLive) {
        CoursewareInfo info;
        info.id = 11;
        info.zorder = 4;
        info.type = CW_BOARD;
        info.operable = operable;
        info.pen_operable = operable;
        info.file_name = QStringLiteral("board");
        auto view = std::make_unique<BoardCWView>(mode, info, nullptr);
        view->adjust(QSize(1600, 900));
        view->show();
        QCoreApplication::processEvents();
        // Drops what building and showing the view recorded, so kvSets() afterwards holds only
        // what the test itself caused.
        clearCalls();
        return view;
    }
};

TEST_F(BoardCWViewTest, OperableScrollPublishesTheStandardPosition) {
    SetLocalViewSize(1600, 900);
    auto view = board(true);
    view->plainBoard()->setBoardPosition(450);
    const auto sets = kvSets();
    ASSERT_FALSE(sets.isEmpty());
    EXPECT_EQ(sets.last().first, 11u);
    auto* state = dynamic_cast<MainViewSyncCommand*>(sets.last().second.get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->cw_cmd_type, kCWCmdMainView);
    EXPECT_EQ(state->cw_id, 11);
    EXPECT_EQ(state->cw_zorder, 4);
    EXPECT_EQ(state->pos, TransformYToStandard(view->plainBoard()->getBoardPosition()));
    // 450 pixels on a 900-pixel-high view is half its height; at 12 standard units per pixel that
    // makes 5400.
    EXPECT_EQ(state->pos, 5400);
}

TEST_F(BoardCWViewTest, MemberWhoMayNotOperateScrollsWithoutPublishing) {
    becomes(Role::Student);
    auto view = board(false);
    view->plainBoard()->setBoardPosition(300);
    EXPECT_TRUE(kvSets().isEmpty());
}

TEST_F(BoardCWViewTest, ReceivedPositionsMoveWithoutEchoAndInLocalUnits) {
    becomes(Role::Student);
    // The teacher's canvas is twice as high: the same standard position is half as many pixels here.
    SetLocalViewSize(800, 450);
    // Operable on purpose: such a board publishes its own scrolls, so an empty kvSets() below
    // shows that a received move is not sent back.
    auto view = board(true);
    view->HandleSyncCmd(CanvasTest::mainView(11, 6, 5400));
    EXPECT_EQ(view->plainBoard()->getBoardPosition(), 225);
    EXPECT_EQ(view->GetZOrder(), 6);
    EXPECT_TRUE(kvSets().isEmpty());
}

TEST_F(BoardCWViewTest, BrowsingOnTheirOwnKeepsTheMembersPosition) {
    becomes(Role::Student);
    SetLocalViewSize(1600, 900);
    auto view = board(false);
    view->HandleSyncCmd(CanvasTest::mainView(11, 6, 1080, 1));
    EXPECT_EQ(view->GetCoursewareInfo().sync_type, 1);
    // With sync type 1 the z-order message's position is not applied; the same 1080 with type 0
    // then moves the board to 1080 / 12 = 90.
    EXPECT_EQ(view->plainBoard()->getBoardPosition(), 0);
    view->HandleSyncCmd(CanvasTest::mainView(11, 7, 1080, 0));
    EXPECT_EQ(view->plainBoard()->getBoardPosition(), 90);
}

TEST_F(BoardCWViewTest, JoinSetsTheSyncSwitch) {
    becomes(Role::Student);
    SetLocalViewSize(1600, 900);
    auto view = board(false);
    // The join path applies the position too, 2160 / 12 = 180, and publishes nothing.
    view->HandleInitSyncCmd(CanvasTest::mainView(11, 6, 2160, 0));
    EXPECT_EQ(view->plainBoard()->getBoardPosition(), 180);
    EXPECT_TRUE(kvSets().isEmpty());
}

}  // namespace
