/*
 * Builds the indicators' common base on its layer, whose full type is included so that its pointer
 * converts to the base layer's.
 */
#include "ClassroomWindow/Board/Indicator/BoardIndicator.h"

#include "ClassroomWindow/Board/Layer/BoardIndicatorLayer.h"

namespace Lyn {

BoardIndicator::BoardIndicator(BoardIndicatorLayer* layer) : BoardLayerObject(false, layer) {}

}  // namespace Lyn
