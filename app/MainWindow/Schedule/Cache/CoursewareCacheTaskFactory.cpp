/*
 * Funnels all overloads into the one taking a cache key, which checks the key before it chooses
 * the task type.
 */
#include "MainWindow/Schedule/Cache/CoursewareCacheTaskFactory.h"

#include "Common/Log/RuvLog.h"
#include "Http/Course/MateInfo.h"
#include "MainWindow/Schedule/Cache/CourseCompressedCacheTask.h"

namespace Lyn {

QSharedPointer<CourseCacheTask> CoursewareCacheTaskFactory::createSharedTask(const CoursewareCacheNecessaryInfo& info) {
    // Checked before any task exists, because the constructor already builds a disk path from the
    // name.
    if (!info.checkValid()) {
        RUV_LOG_INFO(QStringLiteral("[Banned In Mac: ]") +
                     QStringLiteral("CoursewareCacheTaskFactory::createSharedTask"));
        return {};
    }
    // The choice rests on the URL's exact ending: "a/b.zip" gets the unpacking task, "a/b.pdf" the
    // plain one.
    if (info.isCompressionTask()) {
        // With deleteLater as deleter, dropping the last pointer only schedules the deletion for
        // the event loop.
        return QSharedPointer<CourseCacheTask>(new CourseCompressedCacheTask(info), &QObject::deleteLater);
    }
    return QSharedPointer<CourseCacheTask>(new CourseCacheTask(info), &QObject::deleteLater);
}

QSharedPointer<CourseCacheTask> CoursewareCacheTaskFactory::createSharedTask(const MateInfo& mate) {
    return createSharedTask(CoursewareCacheNecessaryInfo(mate));
}

QSharedPointer<CourseCacheTask> CoursewareCacheTaskFactory::createSharedTask(const QString& name, const QString& url) {
    return createSharedTask(CoursewareCacheNecessaryInfo(name, url));
}

}  // namespace Lyn
