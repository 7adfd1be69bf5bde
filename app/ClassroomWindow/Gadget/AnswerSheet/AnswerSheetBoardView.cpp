/*
 * Announces a page turn before the board makes it, and reports the board ready only after its
 * pages are set.
 */
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetBoardView.h"

namespace Lyn {

AnswerSheetBoardView::AnswerSheetBoardView(QWidget* parent) : MultiplePageBoardView(parent) {}

void AnswerSheetBoardView::setPage(int page) {
    emit pageChanged(page);
    LayerBoardView::setPage(page);
}

void AnswerSheetBoardView::setPages(int count) {
    LayerBoardView::setPages(count);
    emit ready();
}

}  // namespace Lyn
