// What the praise ranking asks of the rest of the program, answered without a network: the course and
// account services are never reached (their replies are the fuzzer's input), the download manager starts
// no transfer and checks that every avatar it is asked to fetch lands inside the user's cache folder.
#include <QDir>
#include <QFileInfo>
#include <cstdlib>

#include "Common/core/PPathManager.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Download/Manager/DownloadTask.h"
#include "Http/Download/Manager/GlobalDownloadManager.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/User/AvatarSettingHttpHelper.h"

namespace Lyn {

CourseHttpHelper::CourseHttpHelper(QObject* parent) : QObject(parent) {}
// The request is dropped and no answer is ever signalled, so nothing a model asks for through this
// class comes back. The reply slots below are just as empty: a reply reaches the model only when
// the fuzz target builds one and calls the model itself.
void CourseHttpHelper::getPraiseRequest(const GetPraiseRequest&) {}
void CourseHttpHelper::givePraiseRequest(const GivePraiseRequest&) {}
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

AvatarSettingHttpHelper::AvatarSettingHttpHelper(QObject* parent) : QObject(parent) {}
AvatarSettingHttpHelper::~AvatarSettingHttpHelper() = default;
// Profile and group lookups end here in the same way. A row that waits for a name or an avatar
// keeps waiting until the fuzzed input supplies one.
void AvatarSettingHttpHelper::fetchUserInfo(const QVector<uint32_t>&) {}
void AvatarSettingHttpHelper::fetchUserGroupInfo(const QVector<uint32_t>&, const QString&) {}
void AvatarSettingHttpHelper::slotFetchUserInfoResponse() {}
void AvatarSettingHttpHelper::slotFetchUserGroupInfoResponse() {}
void AvatarSettingHttpHelper::slotFetchOrgListResp() {}

// A reported error raises no dialog, which would otherwise stop a run that nobody watches.
void HttpErrorHandler::handleError(int, QWidget*, QString) {}

// No transfer is ever made.
DownloadTask::~DownloadTask() = default;
QString DownloadTask::getDownloadFilePath() const { return {}; }
void DownloadTask::preDownload() {}
void DownloadTask::afterDownload() {}
void DownloadTask::slotActiveTimeout() {}
void DownloadTask::slotFinished() {}
void DownloadTask::slotProgressChanged() {}
void DownloadTask::slotProgressStopped() {}
void DownloadTask::slotWriteLocalFile(const QByteArray&) {}

void GlobalDownloadManager::slotTaskFinished(const QString&) {}
void GlobalDownloadManager::slotTaskStopped(const QString&) {}
void GlobalDownloadManager::slotTaskNetError(const QString&, int, const QString&) {}
// Both sides of the comparison go through cleanPath, so a trailing slash or a "." in either does
// not count as a difference. With the folder /c/u, a target of /c/u/../x.png has the directory /c
// and aborts; /c/u/sub/x.png aborts too, as the directory must be the folder itself and not one
// below it.
QSharedPointer<DownloadTask> GlobalDownloadManager::download(const QString& url, const QString& filePath) {
    const QString folder = QDir::cleanPath(PPathManager::getInstance()->joinUserCachePath(QString()));
    if (QDir::cleanPath(QFileInfo(filePath).absolutePath()) != folder || QFileInfo(filePath).fileName().contains(QLatin1String(".."))) {
        qWarning("avatar %s would be written outside the cache folder: %s", qPrintable(url), qPrintable(filePath));
        // Aborting is what makes libFuzzer stop and keep the input; the warning above names the
        // address and the path first.
        std::abort();
    }
    // A null task: the caller gets nothing to follow or to connect to.
    return {};
}

}  // namespace Lyn
