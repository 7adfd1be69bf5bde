#include "MainWindow/Schedule/Cache/MainCoursewareCacheManager.h"

#include <QTimer>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Download/Manager/GlobalDownloadManager.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/Schedule/Cache/CourseCompressedCacheTask.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheTaskFactory.h"
#include "MainWindow/Schedule/Cache/MainCoursewareCacheHooks.h"

namespace Lyn {

MainCoursewareCacheManager* MainCoursewareCacheManager::getInstance() {
    static MainCoursewareCacheManager instance;
    return &instance;
}

void MainCoursewareCacheManager::create() {
    getInstance();
    // Unpackings that a quit or a kill cut off leave their staging directories behind.
    CourseCompressedCacheTask::removeLeftoverStagingDirs();
}

void MainCoursewareCacheManager::destroy() { getInstance()->stopAll(); }

MainCoursewareCacheManager::MainCoursewareCacheManager() {
    if (MainCoursewareCacheHooks::connectClassroomWindowNotifier) {
        MainCoursewareCacheHooks::connectClassroomWindowNotifier(
            this, [this] { slotEnterRoom(); }, [this] { slotCloseRoom(); });
    }
}

void MainCoursewareCacheManager::download(const CourseInfo& course) {
    const CoursewareCacheNecessaryInfo entry(course.mate_info);
    if (!entry.checkValid() || entry.checkCached()) return;
    QSharedPointer<CourseCacheTask> task = CoursewareCacheTaskFactory::createSharedTask(entry);
    if (!task) return;
    task->setTimeKey(course.course_time);
    if (m_inactivityMs > 0) task->setInactivityInterval(m_inactivityMs);
    connect(task.data(), &DownloadTask::finished, this, &MainCoursewareCacheManager::onTaskDone);
    connect(task.data(), &DownloadTask::stopped, this, &MainCoursewareCacheManager::onTaskStopped);
    // A failed download simply ends; the next request for the course tries again.
    connect(task.data(), &DownloadTask::taskNetError, this, &MainCoursewareCacheManager::onTaskDone);
    if (m_downloading.isEmpty() && !m_queue.isBlocked()) {
        startDownload(task);
    } else {
        m_queue.enqueue(task->timeKey(), task);
    }
}

void MainCoursewareCacheManager::startDownload(QSharedPointer<CourseCacheTask>& task) {
    if (!GlobalDownloadManager::getInstance()->addDownloadTask(task.staticCast<DownloadTask>())) {
        RUV_LOG_INFO(QStringLiteral("course ware download failed for task repeated"));
        return;
    }
    m_downloading.insert(task->getDownloadFilePath(), task);
    RUV_LOG_INFO(QStringLiteral("courseware cache task started") + QStringLiteral(":") +
                 QStringLiteral("path=%1").arg(RuvDebugString(task->getDownloadFilePath())));
    // A zip entry that an earlier run left half done is unpacked or fetched again by its task.
    task->start();
}

void MainCoursewareCacheManager::cancelAndBlock() {
    m_queue.setBlocked(true);
    cancelAllDownloadingTask();
}

void MainCoursewareCacheManager::cancelAllDownloadingTask() {
    // stopReply only asks: the stop comes back later as stopped, so the table is not changed here.
    const auto tasks = m_downloading.values();
    for (const auto& task : tasks) task->stopReply();
}

void MainCoursewareCacheManager::stopAll() {
    m_resumeOnStop = false;
    cancelAllDownloadingTask();
    m_queue.clear();
}

bool MainCoursewareCacheManager::isCurrentClassMainCourseware(const CourseInfo& course) const {
    unsigned int roomId = 0;
    QString courseId;
    return HttpUiHooks::currentCourse(roomId, courseId) && roomId == course.room_id;
}

void MainCoursewareCacheManager::onTaskDone(const QString& filePath) {
    if (!m_downloading.remove(filePath)) {
        // The task may have moved its file: find it as the sender.
        for (auto it = m_downloading.begin(); it != m_downloading.end(); ++it) {
            if (it.value().data() == sender()) {
                m_downloading.erase(it);
                break;
            }
        }
    }
    m_resumeOnStop = false;
    if (!m_queue.empty()) {
        QSharedPointer<CourseCacheTask> next = m_queue.dequeue();
        if (next) startDownload(next);
    }
}

void MainCoursewareCacheManager::onTaskStopped(const QString& filePath) {
    auto it = m_downloading.find(filePath);
    if (it != m_downloading.end()) {
        QSharedPointer<CourseCacheTask> task = it.value();
        m_downloading.erase(it);
        m_queue.enqueue(task->timeKey(), task);
    }
    // A class window that closed before this stop arrived left the restart to it.
    if (m_resumeOnStop && m_downloading.isEmpty() && !m_queue.isBlocked()) {
        m_resumeOnStop = false;
        // After the global download manager has let go of the stopped task too.
        QTimer::singleShot(0, this, [this] {
            if (m_downloading.isEmpty()) startNextWaiting();
        });
    }
}

void MainCoursewareCacheManager::slotCourseUpdated(const CourseInfo& course) {
    if (isCurrentClassMainCourseware(course)) return;
    download(course);
}

void MainCoursewareCacheManager::slotCourseMateUpdated(const QString&, const CourseInfo& course) {
    if (isCurrentClassMainCourseware(course)) return;
    download(course);
}

void MainCoursewareCacheManager::slotCourseAdded(const CourseInfo& course) { download(course); }

void MainCoursewareCacheManager::slotEnterRoom() { cancelAndBlock(); }

void MainCoursewareCacheManager::slotCloseRoom() {
    m_queue.setBlocked(false);
    // A replay window closes while a download runs (replays do not block): one transfer at a time still.
    if (!m_downloading.isEmpty()) {
        m_resumeOnStop = true;
        return;
    }
    startNextWaiting();
}

void MainCoursewareCacheManager::startNextWaiting() {
    QSharedPointer<CourseCacheTask> task = m_queue.dequeue();
    if (task && !task->isCached()) startDownload(task);
}

}  // namespace Lyn
