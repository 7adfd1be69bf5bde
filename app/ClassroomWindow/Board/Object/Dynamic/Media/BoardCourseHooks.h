#pragma once

#include <functional>

namespace Lyn {

// SEAM, replaced by the session bridge issue (PCourseManager, app/model/course): what the board's media
// engine asks of the current course, as replaceable calls named after the calls they stand for. Unset,
// the course is live (not a replay) at speed 1. GUI thread only.
class BoardCourseHooks {
public:
    // PSingleton<PCourseManager>::getInstance()->isReplay().
    static std::function<bool()> isReplay;
    // PSingleton<PCourseManager>::getInstance()->getCurrentReplaySpeed().
    static std::function<float()> getCurrentReplaySpeed;

    static bool callIsReplay();
    static float callGetCurrentReplaySpeed();
    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
