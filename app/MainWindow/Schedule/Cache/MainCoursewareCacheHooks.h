#pragma once

#include <QString>
#include <functional>

class QObject;

namespace Lyn {

struct CourseInfo;

// What the main courseware cache manager needs of the classroom window notifier, which it does not own,
// as a replaceable call named after the connections it stands for. The classroom window plugs the real
// one in when it exists; tests drive the manager's slots. Unset, nothing is connected. (The course
// store connects its own signals to the manager when it is made.) GUI thread only.
class MainCoursewareCacheHooks {
public:
    // Connects Lyn::ClassroomWindowNotifier::getInstance()'s currentClassroomWindowChanged (live classes
    // only) and classroomWindowClosed to the calls for as long as context lives.
    static std::function<void(QObject* context, std::function<void()> windowChanged, std::function<void()> closed)>
        connectClassroomWindowNotifier;

    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
