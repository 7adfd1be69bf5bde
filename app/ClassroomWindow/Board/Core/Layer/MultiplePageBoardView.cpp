/*
 * Passes the parent on to the paged board, adding nothing more.
 */
#include "ClassroomWindow/Board/Core/Layer/MultiplePageBoardView.h"

namespace Lyn {

MultiplePageBoardView::MultiplePageBoardView(QWidget* parent) : LayerBoardView(parent) {}

}  // namespace Lyn
