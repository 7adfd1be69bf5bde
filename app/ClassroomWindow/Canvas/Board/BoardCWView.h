#pragma once

#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"

namespace Lyn {

class PlainBoardView;

// The board courseware: a long scrolling board with its page bar and sync-slide switch. The board's
// objects travel through the board's own events; this view adds the board's scroll position as the
// courseware's state, so that members follow the teacher while sync slide is on.
class BoardCWView : public CoursewareBaseWidget {
    Q_OBJECT
public:
    BoardCWView(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~BoardCWView() override;

    void SetOperable(bool operable) override;
    void SetPenOperable(bool operable) override;
    void HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) override;
    void HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) override;
    void Sync() override;

    PlainBoardView* plainBoard() const;

public slots:
    void onMainBoardPositionChanged(int position);

protected:
    void HandleSyncCmdImp(const std::shared_ptr<BaseCmd>& cmd);

private:
    bool is_applying_ = false;
};

}  // namespace Lyn
