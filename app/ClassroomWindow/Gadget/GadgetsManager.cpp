/*
 * Logs a gadget request without creating a window, and on reset forgets the container while
 * keeping the identity.
 */
#include "ClassroomWindow/Gadget/GadgetsManager.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

void GadgetsManager::createGadget(GadgetsId id) {
    RUV_LOG_INFO(QStringLiteral("gadget id=%1 asked for, none is built yet").arg(static_cast<int>(id)));
}

void GadgetsManager::reset() { m_container = nullptr; }

}  // namespace Lyn
