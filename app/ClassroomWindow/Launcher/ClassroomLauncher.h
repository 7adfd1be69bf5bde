#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseInfo.h"
#include "Http/Course/FetchCourseInfoResponse.h"
#include "Http/Course/GetRecordInfoResponse.h"
#include "Http/Room/ConnectRoomResponse.h"
#include "Http/Room/CourseMode.h"

class QWidget;

namespace Lyn {

class CourseHttpHelper;
class QtHttpRoomService;

// Turns a course into an open classroom window: a live class from its course record (or only its id,
// whose record it fetches first) through the room connect, or the replay of a recorded class. At most
// one launch is in flight; an open classroom of the same course is brought to the front instead. It
// reaches the classroom window through HttpUiHooks. GUI thread only.
class ClassroomLauncher : public QObject {
    Q_OBJECT

public:
    enum LaunchResult : int {
        Started = 0,      // under way: a classroom window or one of the signals follows
        AlreadyOpen = 1,  // the open classroom is this course's; it was shown and activated
        Pending = 2,      // another launch is in flight; nothing was done
        NameRejected = 3  // the nick-name check failed; checkNameRejected was emitted
    };
    Q_ENUM(LaunchResult)

    explicit ClassroomLauncher(QObject* parent = nullptr);

    // Makes launch with a course record check the user's nick name first.
    void setNameCheckingEnabled();
    bool isNameCheckingEnabled() const { return m_nameCheckingEnabled; }

    LaunchResult launch(const QString& courseId);
    LaunchResult launch(const Lyn::CourseInfo& info);
    // Asks for the course's record first and closes nothing before its answer: a live class open then
    // refuses the replay (enterReplayRejected), the same course's replay window is brought to the front,
    // another course's replay window is closed and the new one opens once it is gone.
    LaunchResult launchReplay(const Lyn::CourseInfo& info);

    // A classroom window is open and the signed-in user hosts its course.
    static bool currentClassroomIsOwn();
    // The signed-in user's nick name passes Lyn::NickNameValidator::validateName with the flag false.
    static bool checkName();

    // Opens the replay window for info with its recordurl set to url.
    void enterReplayRoom(const Lyn::CourseInfo& info, const QString& url);

signals:
    void checkNameRejected(Lyn::CourseInfo info);
    // The room connect refused or failed (its detail), or the class window refused the entry
    // ("IDS_ENTER_ROOM_REFUSED").
    void enterRoomRejected(QString detail);
    void fetchCourseInfoNetError();
    void enterReplayRejected(QString detail);
    // A live launch under way (launch returned Started) ended without entering its room: after
    // fetchCourseInfoNetError, checkNameRejected or enterRoomRejected where one of them applies (the class
    // window refusing the entry among them), and also where none does (an answer without a course record,
    // the course's open class window shown instead). Whoever waits for the launch stops waiting here.
    void launchEndedWithoutEntry();

private slots:
    void onEnterRoomReply(const QSharedPointer<Lyn::ConnectRoomResponse>& response, Lyn::CourseMode classType);
    void onEnterRoomNetError();
    void onFetchCourseInfoReply(const QSharedPointer<Lyn::FetchCourseInfoResponse>& response);
    void onGetRecordInfoReply(const QSharedPointer<Lyn::GetRecordInfoResponse>& response);
    void onGetRecordInfoNetError(int code, const QString& msg);

private:
    bool isPending() const { return !m_pendingCourse.course_id.isEmpty(); }
    void clearPending() { m_pendingCourse = CourseInfo(); }
    // When the open classroom is courseId's: shows and activates it, true.
    static bool showIfOpen(const QString& courseId);
    // Asks an open classroom to close.
    static void closeOpenClassroom();
    static bool enterRoom(const CourseInfo& info, const QString& connParam, bool replay);

    CourseHttpHelper* m_courseHttpHelper = nullptr;
    QtHttpRoomService* m_roomService = nullptr;
    bool m_nameCheckingEnabled = false;
    CourseInfo m_pendingCourse;
};

}  // namespace Lyn
