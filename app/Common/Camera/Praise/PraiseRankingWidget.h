#pragma once

#include "Common/ui/ShadowDlg.h"

namespace Lyn {

class PraiseRankingTableView;

// The praise ranking window of a live class. The teacher's copy has a close button; the others open
// and close with the teacher's (the canvas does that through the room).
class PraiseRankingWidget : public ShadowDlg {
    Q_OBJECT
public:
    static constexpr int kWidth = 536;
    static constexpr int kHeight = 558;

    explicit PraiseRankingWidget(QWidget* parent = nullptr);

    PraiseRankingTableView* tableView() const { return m_tableView; }

private:
    PraiseRankingTableView* m_tableView = nullptr;
};

}  // namespace Lyn
