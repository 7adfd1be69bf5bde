#include "MainWindow/Schedule/Cache/MainCoursewareCacheHooks.h"

namespace Lyn {

std::function<void(QObject*, std::function<void(const CourseInfo&)>, std::function<void(const CourseInfo&)>,
                   std::function<void(const QString&, const CourseInfo&)>)>
    MainCoursewareCacheHooks::connectCourseDataHolder;
std::function<void(QObject*, std::function<void()>, std::function<void()>)>
    MainCoursewareCacheHooks::connectClassroomWindowNotifier;

void MainCoursewareCacheHooks::reset() {
    connectCourseDataHolder = nullptr;
    connectClassroomWindowNotifier = nullptr;
}

}  // namespace Lyn
