/*
 * Holds the replaceable course calls and supplies a default for each one that is empty, because
 * calling an empty std::function throws.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardCourseHooks.h"

namespace Lyn {

std::function<bool()> BoardCourseHooks::isReplay;
std::function<float()> BoardCourseHooks::getCurrentReplaySpeed;

bool BoardCourseHooks::callIsReplay() { return isReplay ? isReplay() : false; }

float BoardCourseHooks::callGetCurrentReplaySpeed() { return getCurrentReplaySpeed ? getCurrentReplaySpeed() : 1.0f; }

void BoardCourseHooks::reset() {
    isReplay = nullptr;
    getCurrentReplaySpeed = nullptr;
}

}  // namespace Lyn
