#include "ClassroomWindow/Board/Shape/BoardShapeObject.h"

namespace Lyn {

BoardShapeObject::BoardShapeObject(BoardLayer* layer) : BoardStandardObject(false, layer) {}

}  // namespace Lyn
