#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"

namespace Lyn {

BoardTextObject::BoardTextObject(BoardLayer* layer) : BoardStandardObject(false, layer) {}

}  // namespace Lyn
