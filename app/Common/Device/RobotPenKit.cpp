/*
 * Keeps one unowned, unlocked kit pointer, read afresh on each call; null falls back to the kit
 * without pens.
 */
#include "Common/Device/RobotPenKit.h"

#include "Common/Device/NullRobotPenKit.h"

namespace Lyn {

namespace {

RobotPenKit* g_installed = nullptr;

}  // namespace

RobotPenKit& RobotPenKit::shared() {
    static NullRobotPenKit none;
    return g_installed ? *g_installed : none;
}

void RobotPenKit::setShared(RobotPenKit* kit) { g_installed = kit; }

}  // namespace Lyn
