/*
 * Defines the replaceable notifier connection, empty at program start, and the reset that empties
 * it again.
 */
#include "MainWindow/Schedule/Cache/MainCoursewareCacheHooks.h"

namespace Lyn {

std::function<void(QObject*, std::function<void()>, std::function<void()>)>
    MainCoursewareCacheHooks::connectClassroomWindowNotifier;

void MainCoursewareCacheHooks::reset() {
    connectClassroomWindowNotifier = nullptr;
}

}  // namespace Lyn
