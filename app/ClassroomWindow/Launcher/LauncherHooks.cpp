/*
 * Keeps the nick-name check in one static slot and falls back to an emptiness test while it is
 * unset; a true flag then passes even an empty name.
 */
#include "ClassroomWindow/Launcher/LauncherHooks.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

std::function<bool(const QString&, bool)> LauncherHooks::validateName;

bool LauncherHooks::callValidateName(const QString& name, bool flag) {
    if (validateName) return validateName(name, flag);
    RUV_LOG_INFO(QStringLiteral("no nick-name validator: only an empty name is refused"));
    return flag || !name.isEmpty();
}

void LauncherHooks::reset() { validateName = nullptr; }

}  // namespace Lyn
