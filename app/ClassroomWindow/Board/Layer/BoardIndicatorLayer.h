#pragma once

#include "ClassroomWindow/Board/Layer/BoardLayer.h"

namespace Lyn {

// The layer of the pen and writer indicators, placed in scene coordinates (it does not scale).
class BoardIndicatorLayer : public BoardLayer {
    Q_OBJECT

public:
    explicit BoardIndicatorLayer(BoardScene* scene);
};

}  // namespace Lyn
