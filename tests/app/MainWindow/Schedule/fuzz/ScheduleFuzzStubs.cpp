// What the course store reaches beyond the code under fuzzing, standing still: the course service
// client's requests (its record readers are the real ones), the main courseware cache (which would
// start transfers) and the service clock (the zone of the service, fixed).
#include <QTimeZone>

#include "Common/TimeCalibrator.h"
#include "Http/Course/CourseHttpHelper.h"
#include "MainWindow/Schedule/Cache/MainCoursewareCacheManager.h"

namespace Lyn {

CourseHttpHelper::CourseHttpHelper(QObject* parent) : QObject(parent) {}
void CourseHttpHelper::queryCourseList(const CourseListRequest&) {}
void CourseHttpHelper::slotMateResponse(CourseMateRequest::mateCmd) {}
void CourseHttpHelper::slotCourseListReponse() {}
void CourseHttpHelper::slotJoinCourseResponse() {}
void CourseHttpHelper::slotFetchCourseInfoResponse() {}
void CourseHttpHelper::slotGetCoursePagedMetaResponse() {}
void CourseHttpHelper::slotGetPageIndexCoursesResponse() {}
void CourseHttpHelper::slotCreateTrialResponse() {}
void CourseHttpHelper::slotReportEchoResponse() {}
void CourseHttpHelper::slotGetStudensResponse() {}
void CourseHttpHelper::slotGetPraiseResponse() {}
void CourseHttpHelper::slotGivePraiseResponse() {}
void CourseHttpHelper::slotCreatePlayRecordIdResponse() {}
void CourseHttpHelper::slotUpdatePlayRecordTimeResponse() {}
void CourseHttpHelper::slotGetRecordInfoResponse() {}
void CourseHttpHelper::slotFinishClassResponse() {}

MainCoursewareCacheManager::MainCoursewareCacheManager() = default;
MainCoursewareCacheManager* MainCoursewareCacheManager::getInstance() {
    static MainCoursewareCacheManager instance;
    return &instance;
}
void MainCoursewareCacheManager::download(const CourseInfo&) {}
void MainCoursewareCacheManager::onTaskDone(const QString&) {}
void MainCoursewareCacheManager::onTaskStopped(const QString&) {}
void MainCoursewareCacheManager::slotCourseUpdated(const CourseInfo&) {}
void MainCoursewareCacheManager::slotCourseMateUpdated(const QString&, const CourseInfo&) {}
void MainCoursewareCacheManager::slotCourseAdded(const CourseInfo&) {}
void MainCoursewareCacheManager::slotEnterRoom() {}
void MainCoursewareCacheManager::slotCloseRoom() {}

QDateTime TimeCalibrator::fromTime_t(uint seconds) {
    static const QTimeZone zone(QByteArrayLiteral("UTC+08:00"));
    return QDateTime::fromSecsSinceEpoch(seconds, zone);
}

}  // namespace Lyn
