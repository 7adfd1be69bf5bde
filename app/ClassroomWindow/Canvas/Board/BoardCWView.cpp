/*
 * Wraps a plain board as a courseware and keeps its scroll position in step with the room. A local
 * scroll goes through onMainBoardPositionChanged to Sync, which stores the position under the
 * courseware's id; a received state goes through HandleSyncCmdImp to the board. The is_applying_
 * flag separates the two directions.
 */
#include "ClassroomWindow/Canvas/Board/BoardCWView.h"

#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "Common/SyncTypeConvert/MainViewSyncCommand.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

BoardCWView::BoardCWView(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : CoursewareBaseWidget(mode, info, parent) {
    auto* board = new PlainBoardView(this);
    board_view_ = board;
    board->setId(static_cast<short>(cw_info_.id));
    SetContentWidget(board);
    board->setAllOperable(cw_info_.operable);
    board->setPenOperable(cw_info_.pen_operable);
    connect(board, &BoardView::ready, this, &CoursewareBaseWidget::processPendingBoardCommands);
    connect(board, &PlainBoardView::boardPositionChanged, this, &BoardCWView::onMainBoardPositionChanged);
    // Switching sync slide is itself part of the stored state, so an operator's change is sent at
    // once. The type is recorded first because Sync reads it from the courseware's record.
    connect(board, &PlainBoardView::sigSyncSlideChanged, this, [this](int syncType, int) {
        setSyncSlideByTeacher(syncType);
        if (!is_applying_ && cw_info_.operable) Sync();
    });
}

BoardCWView::~BoardCWView() = default;

PlainBoardView* BoardCWView::plainBoard() const { return qobject_cast<PlainBoardView*>(board_view_); }

void BoardCWView::SetOperable(bool operable) { CoursewareBaseWidget::SetOperable(operable); }

void BoardCWView::SetPenOperable(bool operable) { CoursewareBaseWidget::SetPenOperable(operable); }

void BoardCWView::HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    // The base class handles the command first; the steps after it ask isSyncSlide() and need its
    // current answer.
    CoursewareBaseWidget::HandleInitSyncCmd(cmd);
    HandleSyncCmdImp(cmd);
    if (PlainBoardView* board = plainBoard()) board->setSyncSlide(isSyncSlide());
}

void BoardCWView::HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    CoursewareBaseWidget::HandleSyncCmd(cmd);
    HandleSyncCmdImp(cmd);
}

void BoardCWView::HandleSyncCmdImp(const std::shared_ptr<BaseCmd>& cmd) {
    // Moving the board below can raise boardPositionChanged. With the flag set that change is not
    // sent back, so a received position does not echo into the room.
    is_applying_ = true;
    auto* state = dynamic_cast<const MainViewSyncCommand*>(cmd.get());
    PlainBoardView* board = plainBoard();
    // A command of another type gives a null state and is ignored, as is a position while sync
    // slide is off.
    if (state && board && isSyncSlide()) board->setBoardPosition(TransformYFromStandard(state->pos));
    is_applying_ = false;
}

void BoardCWView::Sync() {
    PlainBoardView* board = plainBoard();
    if (!board) return;
    MainViewSyncCommand state;
    state.to_uid = 0;
    state.ver = 1;
    state.cw_id = cw_info_.id;
    state.cw_zorder = cw_info_.zorder;
    state.cw_sync_type = cw_info_.sync_type;
    // Positions travel in standard units and are converted back on receipt, so views of different
    // sizes can show the same place.
    state.pos = TransformYToStandard(board->getBoardPosition());
    ZoneFrameWrapper::GetInstance()->KVSet(cw_info_.id, &state);
}

void BoardCWView::onMainBoardPositionChanged(int position) {
    Q_UNUSED(position);
    if (is_applying_ || !cw_info_.operable) return;
    Sync();
}

}  // namespace Lyn
