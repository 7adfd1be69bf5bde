#pragma once

#include "ClassroomWindow/Board/Core/Layer/MultiplePageBoardView.h"

namespace Lyn {

// The answer board: one page per participant of the sheet.
class AnswerSheetBoardView : public MultiplePageBoardView {
    Q_OBJECT
public:
    explicit AnswerSheetBoardView(QWidget* parent = nullptr);

    // Tells the name tag first, so it already names the page the board turns to.
    void setPage(int page);
    // The board is ready for its records once it has its pages.
    void setPages(int count);

signals:
    void pageChanged(int page);
};

}  // namespace Lyn
