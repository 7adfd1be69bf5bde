/*
 * Waits for the conversion outcome of the owner's file and emits fileTransSucceed or
 * fileTransFailed. attemptListenFileStatus() asks once over HTTP; if that settles nothing, a
 * public file is polled and another file waits for pushes. startListen() skips the first question.
 * Statuses from all three routes go through dispatch(), which drops those for other paths. The
 * record is read from the owner afresh, so an update to it changes which file is awaited.
 */
#include "ClassroomWindow/Canvas/Base/CoursewareFileStatusListener.h"

#include <QTimer>

#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "Common/Log/RuvLog.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "MainWindow/FileSystem/Notifier/FileSystemNotifier.h"

namespace Lyn {

namespace {
// The two failure values are treated alike throughout.
constexpr int kTransRunning = 1;
constexpr int kTransFinished = 2;
constexpr int kTransFailed = 3;
constexpr int kTransFailedToo = 4;
}  // namespace

// The owner is also the QObject parent, so the listener is deleted along with it and owner_ is
// used without a null check.
CoursewareFileStatusListener::CoursewareFileStatusListener(CoursewareBaseWidget* owner)
    : QObject(owner), owner_(owner), poll_timer_(new QTimer(this)) {
    // The static makes the registration run once per process; queued connections need it to carry
    // the status type.
    static const int registered = qRegisterMetaType<Lyn::FileStatusInfo>();
    Q_UNUSED(registered)
    poll_timer_->setSingleShot(true);
    // With a single-shot timer the next poll is timed from the last answer, so timed polls do not
    // pile up behind a slow reply.
    poll_timer_->setInterval(kPollIntervalMs);
    connect(poll_timer_, &QTimer::timeout, this, &CoursewareFileStatusListener::pollForFetchPublicFileStatus);
}

CoursewareFileStatusListener::~CoursewareFileStatusListener() = default;

void CoursewareFileStatusListener::setPollInterval(int ms) { poll_timer_->setInterval(ms); }

// True both while a request is out and during the pause before the next one.
bool CoursewareFileStatusListener::isPolling() const { return poll_in_flight_ || poll_timer_->isActive(); }

// pushOnly makes even a public file wait for pushes.
void CoursewareFileStatusListener::startListen(bool pushOnly) {
    if (!pushOnly && matchPublicDirNameHeader()) {
        pollForFetchPublicFileStatus();
        return;
    }
    createFileSystemNotifier();
}

void CoursewareFileStatusListener::attemptListenFileStatus() {
    const CoursewareInfo info = owner_->GetCoursewareInfo();
    RUV_LOG_INFO(QStringLiteral("net_path=%1").arg(info.net_path));
    fileHttpHelper()->fetchFile(info.net_path, info.is_public);
}

// Decided by the record's is_public flag; no directory name is compared.
bool CoursewareFileStatusListener::matchPublicDirNameHeader() const { return owner_->GetCoursewareInfo().is_public; }

FileSystemHttpHelper* CoursewareFileStatusListener::fileHttpHelper() {
    // Created once and reused, so each signal is connected once; a second connection would run the
    // handlers twice per reply.
    if (attempt_client_) return attempt_client_;
    attempt_client_ = new FileSystemHttpHelper(this);
    connect(attempt_client_, &FileSystemHttpHelper::fetchFileReply, this,
            &CoursewareFileStatusListener::onAttemptFetchFileStatusFinished);
    // Without an answer the pushes still bring the outcome.
    connect(attempt_client_, &FileSystemHttpHelper::fetchFileNetError, this,
            &CoursewareFileStatusListener::createFileSystemNotifier);
    return attempt_client_;
}

void CoursewareFileStatusListener::createFileSystemNotifier() {
    // A second notifier would deliver each push twice.
    if (notifier_) return;
    RUV_LOG_INFO(QStringLiteral("listening to file status pushes"));
    // No folder set: every status push reaches the path check of dispatch().
    notifier_ = new FileSystemNotifier(this);
    connect(notifier_, &FileSystemNotifier::fileStatusUpdated, this, &CoursewareFileStatusListener::onFileStatusUpdated);
}

void CoursewareFileStatusListener::pollForFetchPublicFileStatus() {
    if (!poll_client_) {
        // Separate from the attempt client because both emit the same signals but need different
        // handlers.
        poll_client_ = new FileSystemHttpHelper(this);
        connect(poll_client_, &FileSystemHttpHelper::fetchFileReply, this,
                &CoursewareFileStatusListener::onPollFetchPublicFileStatusSucceed);
        connect(poll_client_, &FileSystemHttpHelper::fetchFileNetError, this,
                &CoursewareFileStatusListener::onPollFetchPublicFileStatusNetError);
    }
    const CoursewareInfo info = owner_->GetCoursewareInfo();
    // Set before the request goes out, so isPolling() already holds when the reply handler clears
    // it.
    poll_in_flight_ = true;
    poll_client_->fetchFile(info.net_path, info.is_public);
}

FileStatusInfo CoursewareFileStatusListener::fillFileTransInfo(const QSharedPointer<FSGetFileResponse>& resp) const {
    FileStatusInfo info;
    if (!resp) return info;
    info.filepath = resp->file.filepath;
    info.trans_status = static_cast<qint32>(resp->file.trans_status);
    info.trans_url = resp->file.transurl;
    info.trans_zip_url = resp->file.trans_zip_url;
    return info;
}

// Only statuses 2, 3 and 4 lead to a signal; a status of 1 passes silently and the wait goes on.
void CoursewareFileStatusListener::dispatch(const FileStatusInfo& info) {
    if (info.filepath != owner_->GetCoursewareInfo().net_path) return;
    RUV_LOG_INFO(QStringLiteral("info=%1").arg(info.toLogString()));
    if (info.trans_status == kTransFailed || info.trans_status == kTransFailedToo) {
        emit fileTransFailed();
    } else if (info.trans_status == kTransFinished) {
        emit fileTransSucceed(info);
    }
}

void CoursewareFileStatusListener::onFileStatusUpdated(const Lyn::FileStatusInfo& info) { dispatch(info); }

void CoursewareFileStatusListener::onAttemptFetchFileStatusFinished(QSharedPointer<Lyn::FSGetFileResponse> resp) {
    if (!resp) return;
    if (resp->code != 0) {
        // Nothing will report on a file the service refuses to describe: say so instead of waiting.
        RUV_LOG_WARNING(QStringLiteral("file status refused: code=%1 msg=%2").arg(resp->code).arg(resp->msg));
        emit fileTransFailed();
        return;
    }
    const FileStatusInfo info = fillFileTransInfo(resp);
    const int state = info.trans_status;
    // A finished status is reported here only while the record has no converted URL; with one
    // present, the code goes on to poll or listen.
    if (state == kTransFinished && owner_->GetCoursewareInfo().converted_file_url.isEmpty()) {
        dispatch(info);
        return;
    }
    // A conversion that already failed gets no further push: report it now.
    if (state == kTransFailed || state == kTransFailedToo) {
        dispatch(info);
        return;
    }
    if (matchPublicDirNameHeader()) {
        pollForFetchPublicFileStatus();
    } else {
        createFileSystemNotifier();
    }
}

void CoursewareFileStatusListener::onPollFetchPublicFileStatusSucceed(QSharedPointer<Lyn::FSGetFileResponse> resp) {
    // Cleared ahead of the early returns, so none of them leaves isPolling() stuck at true.
    poll_in_flight_ = false;
    if (!resp) return;
    if (resp->code != 0) {
        RUV_LOG_WARNING(QStringLiteral("file status poll refused: code=%1 msg=%2").arg(resp->code).arg(resp->msg));
        emit fileTransFailed();
        return;
    }
    const FileStatusInfo info = fillFileTransInfo(resp);
    // Only a running conversion schedules another poll; any other status ends the polling, whether
    // or not dispatch() emits something for it.
    if (info.trans_status == kTransRunning) {
        poll_timer_->start();
        return;
    }
    dispatch(info);
}

// A network error is retried after the same interval, with no limit on attempts, whereas a refusal
// by the service ends the polling.
void CoursewareFileStatusListener::onPollFetchPublicFileStatusNetError() {
    poll_in_flight_ = false;
    poll_timer_->start();
}

}  // namespace Lyn
