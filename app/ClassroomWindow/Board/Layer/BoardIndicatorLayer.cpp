/*
 * Builds a layer whose coordinate conversions return their input unchanged.
 */
#include "ClassroomWindow/Board/Layer/BoardIndicatorLayer.h"

namespace Lyn {

BoardIndicatorLayer::BoardIndicatorLayer(BoardScene* scene) : BoardLayer(false, scene) {}

}  // namespace Lyn
