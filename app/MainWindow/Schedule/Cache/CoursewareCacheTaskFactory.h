#pragma once

#include <QSharedPointer>
#include <QString>

#include "MainWindow/Schedule/Cache/CourseCacheTask.h"

namespace Lyn {

struct MateInfo;

// Makes the cache task an entry needs: the zip kind for zip courseware, the plain kind otherwise; null
// for an entry without a URL or a usable name. Tasks are deleted later, never inside their own signal.
class CoursewareCacheTaskFactory {
public:
    static QSharedPointer<CourseCacheTask> createSharedTask(const CoursewareCacheNecessaryInfo& info);
    static QSharedPointer<CourseCacheTask> createSharedTask(const MateInfo& mate);
    static QSharedPointer<CourseCacheTask> createSharedTask(const QString& name, const QString& url);
};

}  // namespace Lyn
