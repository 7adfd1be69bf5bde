#pragma once

#include <functional>

namespace Lyn {

// What the room-connect client needs of the room model that is not built yet, as a replaceable call
// named after the call it stands for. The course roster plugs the real one in when it exists; tests
// plug in fakes. Unset, the call only writes a log line. GUI thread only.
class RoomModelHooks {
public:
    // PSingleton<PCourseUserManager>::getInstance()->requestStudens().
    static std::function<void()> requestStudens;

    static void callRequestStudens();
    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
