#pragma once

#include <functional>

class QObject;

namespace Lyn {

// What the supervision window needs of the classroom window's notifier, which it does not own, as a
// replaceable call named after the connection it stands for. The classroom window plugs the real one in
// when it exists; tests plug in their own. Unset, nothing is connected. GUI thread only.
class SupervisionWindowHooks {
public:
    // Connects Lyn::ClassroomWindowNotifier::getInstance()'s currentClassroomWindowChanged to slot for as
    // long as context lives.
    static std::function<void(QObject* context, std::function<void()> slot)> connectCurrentClassroomWindowChanged;

    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
