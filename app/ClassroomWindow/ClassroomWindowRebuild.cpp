// Rebuilding the room connection after it was lost. Until it is built, a lost connection is only logged.
#include "ClassroomWindow/ClassroomWindow.h"

#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

void ClassroomWindow::PrepareRebuild() {
    // The rebuilt room hands the contest again; no tile keeps a team icon of the old one.
    PKGroupMember::get()->clear();
    RUV_LOG_WARNING(QStringLiteral("room connection lost: rebuild not available yet"));
}

void ClassroomWindow::HideRebuildMask() {
    if (m_rebuildMask) m_rebuildMask->hide();
}

}  // namespace Lyn
