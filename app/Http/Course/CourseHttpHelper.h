#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "Base/ServerConfig.h"
#include "Http/Course/CourseBaseResponse.h"
#include "Http/Course/CourseCommonRequest.h"
#include "Http/Course/CourseCommonResponse.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Course/CourseListRequest.h"
#include "Http/Course/CourseListResponse.h"
#include "Http/Course/CourseMateRequest.h"
#include "Http/Course/CourseMateResponse.h"
#include "Http/Course/CreatePlayRecordIdRequest.h"
#include "Http/Course/CreatePlayRecordIdResponse.h"
#include "Http/Course/CreateTrialRequest.h"
#include "Http/Course/CreateTrialResponse.h"
#include "Http/Course/EchoReportRequest.h"
#include "Http/Course/FetchCourseInfoRequest.h"
#include "Http/Course/FetchCourseInfoResponse.h"
#include "Http/Course/GetCoursePagedMetaRequest.h"
#include "Http/Course/GetCoursePagedMetaResponse.h"
#include "Http/Course/GetPageIndexCoursesRequest.h"
#include "Http/Course/GetPageIndexCoursesResponse.h"
#include "Http/Course/GetPraiseRequest.h"
#include "Http/Course/GetPraiseResponse.h"
#include "Http/Course/GetRecordInfoResponse.h"
#include "Http/Course/GivePraiseRequest.h"
#include "Http/Course/GivePraiseResponse.h"
#include "Http/Course/JoinCourseRequest.h"
#include "Http/Course/JoinCourseResponse.h"
#include "Http/Course/MateInfo.h"
#include "Http/Course/TeacherInfo.h"
#include "Http/Course/UpdatePlayRecordTimeRequest.h"

namespace Lyn {

class HttpReply;

// The client of the course service: course lists, joining, course records, history pages, trial courses,
// a course's courseware, echo reports, members, praise, replay records and finishing a class. Each
// operation posts one JSON request and delivers its outcome as one signal: the reply's record, or the
// kind's network error (transport failure or an HTTP status other than 200). It keeps nothing between
// requests: every reply is matched to its handler by the reply object, and any number may be in flight.
// Every reply body passes HttpUtil::uncompressByteResp (a plain one comes back unchanged), so the service
// may gzip any of them. GUI thread only.
class CourseHttpHelper : public QObject {
    Q_OBJECT

public:
    explicit CourseHttpHelper(QObject* parent = nullptr);

    // The three differ only in their log line: the command travels in icmd, and so does the signal.
    void queryMate(const Lyn::CourseMateRequest& request);
    void setMate(const Lyn::CourseMateRequest& request);
    void delMate(const Lyn::CourseMateRequest& request);
    void queryCourseList(const Lyn::CourseListRequest& request);
    void joinCourse(const Lyn::JoinCourseRequest& request);
    void fetchCourseInfo(const Lyn::FetchCourseInfoRequest& request);
    void getCoursePagedMeta(const Lyn::GetCoursePagedMetaRequest& request);
    void getPageIndexCourse(const Lyn::GetPageIndexCoursesRequest& request);
    void createTrial(const Lyn::CreateTrialRequest& request);
    void reportEcho(const Lyn::EchoReportRequest& request);
    // The body is handed out as it came (inflated): the roster reads it itself.
    void requestStudens(const QString& courseId);
    void getPraiseRequest(const Lyn::GetPraiseRequest& request);
    void givePraiseRequest(const Lyn::GivePraiseRequest& request);
    void creatPlayRecordId(const Lyn::CreatePlayRecordIdRequest& request);
    // No result signal: a failure is only logged.
    void updatePlayRecordTime(const Lyn::UpdatePlayRecordTimeRequest& request);
    void getRecordInfo(const Lyn::CourseCommonRequest& request);
    void finishClass(const Lyn::CourseCommonRequest& request);

    // Course records, for every reader of the program (course pushes and history pages too). A missing
    // key, or one whose value has the wrong kind, leaves or sets the field's default; none of them
    // fails or logs.
    static void parseCourseInfoInterface(const QJsonObject& json, Lyn::CourseInfo& info);
    // A course wrapper: "course_info", "mate_info" and "teacher_info", each when it is an object.
    static void parseCourseAllInfo(const QJsonObject& json, Lyn::CourseInfo& info);
    static void parseCourseInfo(const QJsonObject& json, Lyn::CourseInfo& info);
    static void parseCourseMateInfo(const QJsonObject& json, Lyn::MateInfo& info);
    static void parseCourseTeacherInfo(const QJsonObject& json, Lyn::TeacherInfo& info);

    // The envelope ("code" only as a whole number, else -1; "msg" when it is text) of an object document.
    static void parseCourseBaseResponse(QSharedPointer<Lyn::CourseBaseResponse> response, const QJsonDocument& doc);
    // The envelope and "course_id".
    static void parseCourseCommonResponse(QSharedPointer<Lyn::CourseCommonResponse> response, const QJsonDocument& doc);

    // One reader per reply kind. A body that is empty, not JSON or not an object leaves the record at
    // its defaults (code -1, a failure).
    static void parseCourseMateResponse(const QByteArray& body, QSharedPointer<Lyn::CourseMateResponse> response);
    static void parseCourseListResponse(const QByteArray& body, QSharedPointer<Lyn::CourseListResponse> response);
    static void parseJoinCourseResponse(const QByteArray& body, QSharedPointer<Lyn::JoinCourseResponse> response);
    static void parseJoinHistoryCourseResponse(const QByteArray& body,
                                               QSharedPointer<Lyn::FetchCourseInfoResponse> response);
    static void parseGetCoursePagedMetaResponse(const QByteArray& body,
                                                QSharedPointer<Lyn::GetCoursePagedMetaResponse> response);
    static void parseCoursePageIndexResponse(const QByteArray& body,
                                             QSharedPointer<Lyn::GetPageIndexCoursesResponse> response);
    static void parseCreateTrialResponse(const QByteArray& body, QSharedPointer<Lyn::CreateTrialResponse> response);
    static void parseCourseBaseResponse(const QByteArray& body, QSharedPointer<Lyn::CourseBaseResponse> response);
    // given_total is the sum of the entries' counts, whatever "total" says.
    static void parseGetPraiseResponse(const QByteArray& body, QSharedPointer<Lyn::GetPraiseResponse> response);
    static void parseGivePraiseResponse(const QByteArray& body, QSharedPointer<Lyn::GivePraiseResponse> response);
    static void parseCreatePlayRecordIdResponse(const QByteArray& body,
                                                QSharedPointer<Lyn::CreatePlayRecordIdResponse> response);
    // A successful one (code 0) also refreshes the current course's replay record from the reply.
    static void parseGetRecordInfoResponse(const QByteArray& body, QSharedPointer<Lyn::GetRecordInfoResponse> response);

signals:
    void queryMateReply(const QSharedPointer<Lyn::CourseMateResponse>& response);
    void queryMateNetError(int code, const QString& msg);
    void setMateReply(const QSharedPointer<Lyn::CourseMateResponse>& response);
    void setMateNetError(int code, const QString& msg);
    void delMateReply(const QSharedPointer<Lyn::CourseMateResponse>& response);
    void delMateNetError(int code, const QString& msg);
    void courseListReply(const QSharedPointer<Lyn::CourseListResponse>& response);
    void courseListNetError(int code, const QString& msg);
    void joinCourseReply(const QSharedPointer<Lyn::JoinCourseResponse>& response);
    void joinCourseNetError(int code, const QString& msg);
    void fetchCourseInfoReply(const QSharedPointer<Lyn::FetchCourseInfoResponse>& response);
    void fetchCourseInfoNetError(int code, const QString& msg);
    void getCoursePagedMetaReply(const QSharedPointer<Lyn::GetCoursePagedMetaResponse>& response);
    void getCoursePagedMetaNetError(int code, const QString& msg);
    void getPageIndexCoursesReply(const QSharedPointer<Lyn::GetPageIndexCoursesResponse>& response);
    void getPageIndexCoursesNetError(int code, const QString& msg);
    void createTrialReply(const QSharedPointer<Lyn::CreateTrialResponse>& response);
    void createTrialNetError(int code, const QString& msg);
    void reportEchoReply(const QSharedPointer<Lyn::CourseBaseResponse>& response);
    void reportEchoNetError(int code, const QString& msg);
    // ok false: data is the transport's error text; ok true: data is the whole (inflated) body.
    void sigRequestStudensFinished(bool ok, const QByteArray& data);
    void getPraiseReply(const QSharedPointer<Lyn::GetPraiseResponse>& response);
    void getPraiseNetError(int code, const QString& msg);
    void givePraiseReply(const QSharedPointer<Lyn::GivePraiseResponse>& response);
    void givePraiseNetError(int code, const QString& msg);
    void signalCreatePlayRecordIdReply(const QSharedPointer<Lyn::CreatePlayRecordIdResponse>& response);
    void signalCreatePlayRecordIdNetError(int code, const QString& msg);
    void signalGetRecordInfoReply(const QSharedPointer<Lyn::GetRecordInfoResponse>& response);
    void signalGetRecordInfoNetError(int code, const QString& msg);
    void sigFinishClassReply(const QSharedPointer<Lyn::CourseBaseResponse>& response);
    void sigFinishClassNetError(int code, const QString& msg);

private slots:
    // Each takes the reply that sent finished(); called without one, it does nothing.
    void slotMateResponse(Lyn::CourseMateRequest::mateCmd cmd);
    void slotCourseListReponse();
    void slotJoinCourseResponse();
    void slotFetchCourseInfoResponse();
    void slotGetCoursePagedMetaResponse();
    void slotGetPageIndexCoursesResponse();
    void slotCreateTrialResponse();
    void slotReportEchoResponse();
    void slotGetStudensResponse();
    void slotGetPraiseResponse();
    void slotGivePraiseResponse();
    void slotCreatePlayRecordIdResponse();
    void slotUpdatePlayRecordTimeResponse();
    void slotGetRecordInfoResponse();
    void slotFinishClassResponse();

private:
    template <typename R>
    using Parser = void (*)(const QByteArray&, QSharedPointer<R>);
    template <typename R>
    using ReplySignal = void (CourseHttpHelper::*)(const QSharedPointer<R>&);
    using NetErrorSignal = void (CourseHttpHelper::*)(int, const QString&);

    void operateMate(const CourseMateRequest& request);
    // Posts body to the endpoint of type; the reply deletes itself once finished() has been handled.
    HttpReply* post(ServerConfig::Type type, const QJsonObject& body);
    // The steps every handler shares: a transport failure gives the network-error signal (logged under
    // errorKey), a reply the record its parser filled, with its detail text, through the reply signal.
    template <typename R>
    void handleReply(HttpReply* reply, Parser<R> parse, ReplySignal<R> replySignal, NetErrorSignal netErrorSignal,
                     const char* errorKey);
    HttpReply* takeReply() const;
};

}  // namespace Lyn
