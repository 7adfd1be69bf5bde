/*
 * Takes the user from a chosen course into its classroom window, live or as a replay. A live
 * launch by id fetches the course record and goes on as a launch by record, which connects to the
 * room and enters the window with the parameters from the reply. A replay launch asks for the
 * recording's address and decides at the reply what to do with a window already open.
 * m_pendingCourse carries the course from the request to its reply, and one launch runs at a time.
 * The window itself is reached through HttpUiHooks.
 */
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"

#include <QPointer>
#include <QWidget>

#include "Base/Locale.h"
#include "ClassroomWindow/Launcher/LauncherHooks.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Http/Course/CourseCommonRequest.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/FetchCourseInfoRequest.h"
#include "Http/Global/HttpUiHooks.h"
#include "Http/Room/ConnectRoomRequest.h"
#include "Http/Room/QtHttpRoomService.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

// The class modes of a classroom window.
constexpr int kLiveClass = 0;

QString text(const char* key) { return Locale::GetInstance().GetStringFromID(QString::fromLatin1(key)); }

// The course record of an open classroom window (a default one while nothing can tell).
CourseInfo courseOf(QWidget* classroom) {
    CourseInfo info;
    if (classroom && HttpUiHooks::classroomGetCourseInfo) HttpUiHooks::classroomGetCourseInfo(classroom, info);
    return info;
}

// Without the hook an open window counts as a live class, so onGetRecordInfoReply() refuses the
// replay rather than close it.
int classModeOf(QWidget* classroom) {
    return classroom && HttpUiHooks::classroomGetClassMode ? HttpUiHooks::classroomGetClassMode(classroom) : kLiveClass;
}

}  // namespace

ClassroomLauncher::ClassroomLauncher(QObject* parent)
    : QObject(parent), m_courseHttpHelper(new CourseHttpHelper(this)), m_roomService(new QtHttpRoomService(this)) {
    // Needed for a CourseInfo to travel as an argument through queued signal connections.
    qRegisterMetaType<Lyn::CourseInfo>("Lyn::CourseInfo");
    connect(m_courseHttpHelper, &CourseHttpHelper::fetchCourseInfoReply, this,
            &ClassroomLauncher::onFetchCourseInfoReply);
    connect(m_courseHttpHelper, &CourseHttpHelper::fetchCourseInfoNetError, this, [this](int, const QString&) {
        // The pending launch is cleared before launchEndedWithoutEntry goes out, here and in the
        // reply handlers, so a slot on that signal finds the launcher free for a new launch.
        clearPending();
        emit fetchCourseInfoNetError();
        emit launchEndedWithoutEntry();
    });
    connect(m_courseHttpHelper, &CourseHttpHelper::signalGetRecordInfoReply, this,
            &ClassroomLauncher::onGetRecordInfoReply);
    connect(m_courseHttpHelper, &CourseHttpHelper::signalGetRecordInfoNetError, this,
            &ClassroomLauncher::onGetRecordInfoNetError);
    connect(m_roomService, &QtHttpRoomService::signal_connectRoomResponse, this, &ClassroomLauncher::onEnterRoomReply);
    connect(m_roomService, &QtHttpRoomService::signal_connectRoomNetError, this,
            [this](int, const QString&) { onEnterRoomNetError(); });
}

void ClassroomLauncher::setNameCheckingEnabled() { m_nameCheckingEnabled = true; }

bool ClassroomLauncher::showIfOpen(const QString& courseId) {
    QWidget* classroom = HttpUiHooks::currentClassroom();
    if (!classroom || courseOf(classroom).course_id != courseId) return false;
    classroom->show();
    classroom->activateWindow();
    return true;
}

void ClassroomLauncher::closeOpenClassroom() {
    if (QWidget* classroom = HttpUiHooks::currentClassroom()) classroom->close();
}

// Returns whether the window took the course. With no hook set the answer is false, which
// onEnterRoomReply() reports as a refusal.
bool ClassroomLauncher::enterRoom(const CourseInfo& info, const QString& connParam, bool replay) {
    if (HttpUiHooks::classroomEnterRoom) return HttpUiHooks::classroomEnterRoom(info, connParam, replay);
    // No classroom window to enter: the connect parameters stay out of the log like everywhere.
    RUV_LOG_INFO(QStringLiteral("no classroom window:") +
                 QStringLiteral("course_info.course_id=%1").arg(RuvDebugString(info.course_id)) + QStringLiteral(",") +
                 QStringLiteral("replay=%1").arg(RuvDebugString(replay)));
    return false;
}

// Started only means that a request is on its way; how it ends is told by signals. An open window
// of the same course is brought to the front, while one of another course is closed before the
// request goes out.
ClassroomLauncher::LaunchResult ClassroomLauncher::launch(const QString& courseId) {
    if (isPending()) return Pending;
    if (showIfOpen(courseId)) return AlreadyOpen;
    closeOpenClassroom();
    m_pendingCourse.course_id = courseId;
    FetchCourseInfoRequest request;
    request.course_id = courseId;
    m_courseHttpHelper->fetchCourseInfo(request);
    return Started;
}

// Second half of a launch by id, and also an entry of its own for callers that already have the
// record.
ClassroomLauncher::LaunchResult ClassroomLauncher::launch(const CourseInfo& info) {
    RUV_LOG_FUNC();
    if (isPending()) return Pending;
    if (showIfOpen(info.course_id)) return AlreadyOpen;
    // Checked before anything is closed, so a rejected name leaves an open classroom untouched.
    if (m_nameCheckingEnabled && !checkName()) {
        emit checkNameRejected(info);
        return NameRejected;
    }
    closeOpenClassroom();
    // onEnterRoomReply() enters with this record, as it takes just the connect parameters from the
    // reply.
    m_pendingCourse = info;
    ConnectRoomRequest request;
    request.room_id = info.room_id;
    request.uid = PLoginManager::getInstance()->getInfo().uid;
    request.course_id = info.course_id;
    request.class_type = info.classmode;
    m_roomService->ConnectRoom(request);
    return Started;
}

// Unlike launch(), this does not look for an open window; onGetRecordInfoReply() does so once the
// recording is known to exist.
ClassroomLauncher::LaunchResult ClassroomLauncher::launchReplay(const CourseInfo& info) {
    RUV_LOG_FUNC();
    if (isPending()) return Pending;
    m_pendingCourse = info;
    // Nothing is closed yet: a live class open at the reply is refused there, and only a replay window
    // of another course is closed for the new one.
    CourseCommonRequest request;
    request.course_id = info.course_id;
    m_courseHttpHelper->getRecordInfo(request);
    return Started;
}

// Own means that the logged-in user is the host of the course in the open window; with no window
// the answer is false.
bool ClassroomLauncher::currentClassroomIsOwn() {
    QWidget* classroom = HttpUiHooks::currentClassroom();
    if (!classroom) return false;
    return courseOf(classroom).host_uid == PLoginManager::getInstance()->getInfo().uid;
}

bool ClassroomLauncher::checkName() {
    return LauncherHooks::callValidateName(PLoginManager::getInstance()->getInfo().nick_name, false);
}

// The recording's address travels inside the course record, so the connect parameters stay empty.
void ClassroomLauncher::enterReplayRoom(const CourseInfo& info, const QString& url) {
    CourseInfo replay = info;
    replay.recordurl = url;
    enterRoom(replay, QString(), true);
}

void ClassroomLauncher::onFetchCourseInfoReply(const QSharedPointer<FetchCourseInfoResponse>& response) {
    RUV_LOG_FUNC();
    // launch() below turns down a call while a launch is pending, so this one has to be cleared
    // first.
    clearPending();
    if (!response) {
        RUV_LOG_WARNING(QStringLiteral("course info answer without a record: launch ended"));
        emit launchEndedWithoutEntry();
        return;
    }
    RUV_LOG_INFO(QStringLiteral("resp->code=%1").arg(RuvDebugString(response->code)));
    // A refusal by the server is reported with the same signal as a network failure.
    if (response->code != 0) {
        emit fetchCourseInfoNetError();
        emit launchEndedWithoutEntry();
        return;
    }
    // Shown instead when the course's class window came up meanwhile, or refused by the name check.
    if (launch(response->info) != Started) emit launchEndedWithoutEntry();
}

// Ends a live launch. A missing reply or a status other than 0 is a rejection, with an empty
// detail if there is no reply; status 0 leads to the window, which may still refuse.
void ClassroomLauncher::onEnterRoomReply(const QSharedPointer<ConnectRoomResponse>& response, CourseMode) {
    // The reply's code and detail; its connect parameters hold the room credentials and stay out.
    RUV_LOG_INFO(QStringLiteral("response->status_code=%1").arg(RuvDebugString(response ? response->status_code : -1)) +
                 QStringLiteral(",") +
                 QStringLiteral("response->detail=%1").arg(RuvDebugString(response ? response->detail : QString())));
    bool entered = false;
    if (!response || response->status_code != 0) {
        emit enterRoomRejected(response ? response->detail : QString());
    } else {
        entered = enterRoom(m_pendingCourse, response->conn_param, false);
        // The class window refused (the one open is still closing, or belongs to another class): the
        // user is told, or the click would seem to have done nothing.
        if (!entered) emit enterRoomRejected(text("IDS_ENTER_ROOM_REFUSED"));
    }
    // Not earlier, because enterRoom() above still reads the pending course.
    clearPending();
    if (!entered) emit launchEndedWithoutEntry();
}

void ClassroomLauncher::onEnterRoomNetError() {
    emit enterRoomRejected(text("IDS_GET_CLASS_INFO_NET_ERROR"));
    clearPending();
    emit launchEndedWithoutEntry();
}

// The checks run from the recording to the window: server code, recording present, address ready,
// then what is open. A live class is refused, no window means entering at once, the same course's
// replay is brought to the front, and another course's replay is replaced.
void ClassroomLauncher::onGetRecordInfoReply(const QSharedPointer<GetRecordInfoResponse>& response) {
    RUV_LOG_FUNC();
    if (!response) {
        clearPending();
        return;
    }
    const QString url = response->info.recordurl;
    QWidget* classroom = HttpUiHooks::currentClassroom();
    if (response->code != 0) {
        emit enterReplayRejected(response->detail);
    } else if (response->info.isrecord != 1) {
        emit enterReplayRejected(text("IDS_COURSE_REPLAY_NOT_SET"));
    } else if (url.isEmpty()) {
        // The course is marked as recorded, but its address is still empty.
        emit enterReplayRejected(text("IDS_COURSE_REPLAY_NOT_READY"));
    } else if (classroom && classModeOf(classroom) == kLiveClass) {
        emit enterReplayRejected(text("IDS_PLEASE_LEAVE_CLASS"));
    } else if (!classroom) {
        enterReplayRoom(m_pendingCourse, url);
    } else if (courseOf(classroom).course_id == m_pendingCourse.course_id) {
        classroom->show();
        classroom->activateWindow();
    } else {
        // The old replay window goes first; the new one opens once it is destroyed, unless this
        // launcher is gone by then.
        const CourseInfo pending = m_pendingCourse;
        // Connected before close(), so the signal cannot be missed. The lambda holds its own
        // copies of the course and address, since clearPending() below may run long before the
        // window is destroyed.
        connect(classroom, &QObject::destroyed, this, [this, pending, url] { enterReplayRoom(pending, url); });
        classroom->close();
    }
    clearPending();
}

// The request failed, so whatever window is open stays as it is; the user is told and the launch
// is over.
void ClassroomLauncher::onGetRecordInfoNetError(int, const QString&) {
    emit enterReplayRejected(text("IDS_GET_COURSE_REPLAY_URL_FAILED"));
    clearPending();
}

}  // namespace Lyn
