#pragma once

#include "ClassroomWindow/Board/Core/Layer/LayerBoardView.h"

namespace Lyn {

// The paged board under a class of its own: the base of the answer sheet's board.
class MultiplePageBoardView : public LayerBoardView {
    Q_OBJECT

public:
    explicit MultiplePageBoardView(QWidget* parent = nullptr);
};

}  // namespace Lyn
