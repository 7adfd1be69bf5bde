#pragma once

#include "ClassroomWindow/ClassTools/PK/PKObject.h"

namespace Lyn {

// A student's (or watcher's) contest: it follows the room's contest records.
class PKStudentObject : public PKObject {
    Q_OBJECT
public:
    explicit PKStudentObject(CanvasView* canvas);
};

}  // namespace Lyn
