#include "ClassroomWindow/Gadget/PK/PKTeacherObject.h"

#include "ClassroomWindow/Gadget/PK/PKKVHandler.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

PKTeacherObject::PKTeacherObject(CanvasView* canvas) : PKObject(canvas) {
    connect(ZoneFrameWrapper::GetInstance(), &ZoneFrameWrapper::signal_on_user_praised, this,
            &PKTeacherObject::onUserPraised);
}

void PKTeacherObject::startupPK() {
    m_counting = true;
    m_handler->pushAllKV();
    showPKProgressWidget();
}

void PKTeacherObject::closePK() {
    PKObject::closePK();
    m_handler->deleateAllKV();
}

void PKTeacherObject::onUserPraised(uint uid) {
    // A rejoining teacher has taken the running contest from the room (package, then meta, from the
    // sync): from its first count on, this client's copies are the newest.
    if (!m_handler->packages().empty()) m_counting = true;
    m_handler->updateInfoOnUserPraised(uid);
    if (m_panel) m_panel->updateUI(m_handler->metaCmd());
}

}  // namespace Lyn
