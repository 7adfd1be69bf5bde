#pragma once

#include "ClassroomWindow/ClassTools/PK/PKObject.h"

namespace Lyn {

// The teacher's contest: it writes the contest into the room and removes it again.
class PKTeacherObject : public PKObject {
    Q_OBJECT
public:
    explicit PKTeacherObject(CanvasView* canvas);

    void startupPK() override;
    void closePK() override;

    static constexpr unsigned kMetaKey = 0x09000000;
};

}  // namespace Lyn
