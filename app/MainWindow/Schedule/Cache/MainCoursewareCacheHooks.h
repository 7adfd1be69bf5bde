#pragma once

#include <QString>
#include <functional>

class QObject;

namespace Lyn {

struct CourseInfo;

// What the main courseware cache manager needs of the course store and the classroom window notifier,
// which it does not own, as replaceable calls named after the connections they stand for. The course
// store and the classroom window plug the real ones in when they exist; tests drive the manager's slots.
// Unset, nothing is connected. GUI thread only.
class MainCoursewareCacheHooks {
public:
    // Connects Lyn::CourseDataHolder::getInstance()'s courseAdded, courseUpdated and courseMateUpdated
    // (with the course record the object holds and, for the last, the previous origin URL) to the calls
    // for as long as context lives.
    static std::function<void(QObject* context, std::function<void(const CourseInfo&)> added,
                              std::function<void(const CourseInfo&)> updated,
                              std::function<void(const QString& oldOriginUrl, const CourseInfo&)> mateUpdated)>
        connectCourseDataHolder;
    // Connects Lyn::ClassroomWindowNotifier::getInstance()'s currentClassroomWindowChanged (live classes
    // only) and classroomWindowClosed to the calls for as long as context lives.
    static std::function<void(QObject* context, std::function<void()> windowChanged, std::function<void()> closed)>
        connectClassroomWindowNotifier;

    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
