/*
 * Adds nothing to the base contest, so startupPK does nothing here.
 */
#include "ClassroomWindow/ClassTools/PK/PKStudentObject.h"

namespace Lyn {

PKStudentObject::PKStudentObject(CanvasView* canvas) : PKObject(canvas) {}

}  // namespace Lyn
