#pragma once

#include "ClassroomWindow/Board/Layer/BoardLayerObject.h"

namespace Lyn {

class BoardIndicatorLayer;

// Base of the pen and writer indicators: small marks of where a pen is, never board content.
class BoardIndicator : public BoardLayerObject {
    Q_OBJECT

public:
    explicit BoardIndicator(BoardIndicatorLayer* layer);
};

}  // namespace Lyn
