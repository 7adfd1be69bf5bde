#pragma once

#include "ClassroomWindow/Gadget/PK/PKObject.h"

namespace Lyn {

// The teacher's contest: it starts and ends it and counts the praises.
class PKTeacherObject : public PKObject {
    Q_OBJECT
public:
    explicit PKTeacherObject(CanvasView* canvas);

    void startupPK() override;
    void closePK() override;
    void onUserPraised(uint uid) override;

protected:
    bool takesRoomEntries() const override { return !m_counting; }

private:
    // Set once this client writes the entries (its start) or has taken the running contest from the
    // room (a rejoin): from then on its own copies are the newest there are.
    bool m_counting = false;
};

}  // namespace Lyn
