/*
 * Sends course-service requests as JSON posts and turns finished replies into Qt signals. A public
 * method logs its request, builds the body, calls post() and connects the returned reply's
 * finished() to the slot of that kind. The slot finds the reply through sender(), and all but two
 * slots pass it to handleReply(), which either reports the transport error or parses the body into
 * a new record, adds the detail text and emits it. The member-list and play-record-time slots deal
 * with their replies themselves. What a slot needs beyond the reply, such as the mate command,
 * travels in the connection.
 */
#include "Http/Course/CourseHttpHelper.h"

#include <QJsonValue>
#include <QUrl>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Global/HttpUtil.h"

namespace Lyn {

namespace {

// The history endpoints always ask for this version of the page layout.
constexpr int kHistoryVersion = 1;

// Both patterns serve as labels for transport errors. The error text replaces %1, so a pattern
// without it would log the label and lose the text.
const char* const kErrMsgKey = "errMsg=%1";
const char* const kHttpMessageKey = "httpMessage=%1";

// Numbers go out as JSON numbers; unsigned ids through 64 bits, so a uid above 2^31 stays positive.
QJsonValue number(quint32 value) { return QJsonValue(static_cast<qint64>(value)); }

// An invitation code admits anybody to its course: the log shows only that there was one.
QString hiddenText(const QString& text) { return QStringLiteral("<%1 characters>").arg(text.size()); }

// "name=value ", the value written by the log's value formatter.
template <typename T>
QString pair(const char* name, const T& value) {
    // arg() binds before the plus sign, so only the literal "=%1" is filled and a percent sign in
    // name is left alone.
    return QString::fromLatin1(name) + QStringLiteral("=%1").arg(RuvDebugString(value));
}

// A comma goes in only once out has text: the pieces a=1 and b=2 give a=1,b=2, and an empty list
// gives an empty string.
QString joined(std::initializer_list<QString> pairs) {
    QString out;
    for (const QString& p : pairs) {
        if (!out.isEmpty()) out += QLatin1Char(',');
        out += p;
    }
    return out;
}

}  // namespace

// Registers each record type that the signals below carry. Queued delivery copies arguments by
// their meta type, and a string-based connection finds that type by its registered name, so a
// signal with a new record type needs a line here too. A second helper repeats the calls without
// harm: Qt returns the ids it already has.
CourseHttpHelper::CourseHttpHelper(QObject* parent) : QObject(parent) {
    // Queued connections and signal spies look the records up by these names.
    qRegisterMetaType<QSharedPointer<Lyn::CourseMateResponse>>("QSharedPointer<Lyn::CourseMateResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::CourseListResponse>>("QSharedPointer<Lyn::CourseListResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::JoinCourseResponse>>("QSharedPointer<Lyn::JoinCourseResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::FetchCourseInfoResponse>>("QSharedPointer<Lyn::FetchCourseInfoResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::GetCoursePagedMetaResponse>>(
        "QSharedPointer<Lyn::GetCoursePagedMetaResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::GetPageIndexCoursesResponse>>(
        "QSharedPointer<Lyn::GetPageIndexCoursesResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::CreateTrialResponse>>("QSharedPointer<Lyn::CreateTrialResponse>");
    // One entry serves both the echo report and the finish-class signals, which deliver the bare
    // envelope.
    qRegisterMetaType<QSharedPointer<Lyn::CourseBaseResponse>>("QSharedPointer<Lyn::CourseBaseResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::GetPraiseResponse>>("QSharedPointer<Lyn::GetPraiseResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::GivePraiseResponse>>("QSharedPointer<Lyn::GivePraiseResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::CreatePlayRecordIdResponse>>(
        "QSharedPointer<Lyn::CreatePlayRecordIdResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::GetRecordInfoResponse>>("QSharedPointer<Lyn::GetRecordInfoResponse>");
    // Registered as a plain value, not behind a shared pointer; no signal of this class carries
    // it.
    qRegisterMetaType<Lyn::CourseInfo>("Lyn::CourseInfo");
}

// --- requests

HttpReply* CourseHttpHelper::post(ServerConfig::Type type, const QJsonObject& body) {
    HttpRequest request;
    request.setUrl(QUrl(ServerConfig::GetInstance().getUrl(type), QUrl::TolerantMode).toString());
    request.setJsonRequestHeader();
    // QJsonObject keeps its keys sorted, so the order in which a method lists them does not decide
    // the order in the posted text.
    request.setData(QJsonDocument(body).toJson(QJsonDocument::Compact));
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
    // Connected first, so it runs after the handler; it also releases a reply whose client is gone.
    connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
    // The caller connects its handler only after this return, so a finished() emitted earlier
    // would be missed. deleteLater merely schedules the deletion for the event loop; a handler
    // that needs something from the reply later must copy it, not keep the pointer.
    return reply;
}

// The caller must set icmd to MATE_QUERY. A request that carries MATE_SET would go out as a set
// and be answered through setMateReply, whichever of the three methods was called.
void CourseHttpHelper::queryMate(const CourseMateRequest& request) {
    RUV_LOG_INFO(joined({pair("request.course_id", request.course_id), pair("request.icmd", int(request.icmd)),
                         pair("request.net_path", request.net_path)}));
    operateMate(request);
}

void CourseHttpHelper::setMate(const CourseMateRequest& request) {
    RUV_LOG_INFO(joined({pair("request.course_id", request.course_id), pair("request.icmd", int(request.icmd)),
                         pair("request.net_path", request.net_path)}));
    operateMate(request);
}

void CourseHttpHelper::delMate(const CourseMateRequest& request) {
    RUV_LOG_INFO(joined({pair("request.course_id", request.course_id), pair("request.icmd", int(request.icmd)),
                         pair("request.net_path", request.net_path)}));
    operateMate(request);
}

// Builds and posts the body for all three mate methods. The command goes into the body and also
// into the connection, since the choice of signal is made from the command that was sent and not
// from the reply.
void CourseHttpHelper::operateMate(const CourseMateRequest& request) {
    QJsonObject body{{QStringLiteral("course_id"), request.course_id},
                     {QStringLiteral("cmd"), static_cast<int>(request.icmd)},
                     {QStringLiteral("biz_type"), request.biz_type},
                     {QStringLiteral("public"), request.is_public ? 1 : 0}};
    const int cmd = request.icmd;
    // The path is added only for commands from MATE_SET to MATE_QUERY, both ends included. The
    // test leans on the order of the enum, so a command placed outside that span is posted without
    // net_path.
    if (cmd >= CourseMateRequest::MATE_SET && cmd <= CourseMateRequest::MATE_QUERY) {
        body.insert(QStringLiteral("net_path"), request.net_path);
    }
    // Copied because request is a reference that may no longer be valid when the reply arrives;
    // the lambda captures this copy by value.
    const CourseMateRequest::mateCmd mateCmd = request.icmd;
    // With this as the context object, the connection ends when the helper is destroyed, so the
    // lambda cannot run on a dead one. The context also lets sender() name the reply inside
    // slotMateResponse.
    connect(post(ServerConfig::CourseOperateMates, body), &HttpReply::finished, this,
            [this, mateCmd] { slotMateResponse(mateCmd); });
}

void CourseHttpHelper::queryCourseList(const CourseListRequest& request) {
    // Only the log gets the masked number; the body below carries request.account in full.
    RUV_LOG_INFO(joined(
        {pair("request.kind", request.kind), pair("request.account", Ruv::SecretMasker::maskPhone(request.account))}));
    const QJsonObject body{{QStringLiteral("kind"), request.kind},
                           {QStringLiteral("phone_no"), request.account},
                           {QStringLiteral("version"), request.version}};
    connect(post(ServerConfig::CourseUserCourses, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotCourseListReponse);
}

void CourseHttpHelper::joinCourse(const JoinCourseRequest& request) {
    // A code of six characters is logged as <6 characters>. An empty one is logged as <0
    // characters> and still posted, which leaves the answer to the service.
    RUV_LOG_INFO(pair("request.invite_code", hiddenText(request.invite_code)));
    const QJsonObject body{{QStringLiteral("invite_code"), request.invite_code}};
    connect(post(ServerConfig::CourseJoin, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotJoinCourseResponse);
}

// The record comes from the CoursePlaybackRecord endpoint, and its reply is read by
// parseJoinHistoryCourseResponse.
void CourseHttpHelper::fetchCourseInfo(const FetchCourseInfoRequest& request) {
    RUV_LOG_INFO(pair("request.course_id", request.course_id));
    const QJsonObject body{{QStringLiteral("course_id"), request.course_id}};
    connect(post(ServerConfig::CoursePlaybackRecord, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotFetchCourseInfoResponse);
}

void CourseHttpHelper::getCoursePagedMeta(const GetCoursePagedMetaRequest& request) {
    // request.version reaches the log only. The body carries kHistoryVersion, so a request that
    // holds 2 still asks for 1.
    RUV_LOG_INFO(pair("request.version", request.version));
    const QJsonObject body{{QStringLiteral("version"), kHistoryVersion}};
    connect(post(ServerConfig::CourseHistoryMeta, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotGetCoursePagedMetaResponse);
}

void CourseHttpHelper::getPageIndexCourse(const GetPageIndexCoursesRequest& request) {
    RUV_LOG_INFO(joined({pair("request.index", request.index), pair("request.version", request.version)}));
    // The index is sent under the key "offset", unchanged: index 3 goes out as offset 3.
    const QJsonObject body{{QStringLiteral("offset"), number(request.index)},
                           {QStringLiteral("version"), kHistoryVersion}};
    connect(post(ServerConfig::CourseHistoryPage, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotGetPageIndexCoursesResponse);
}

void CourseHttpHelper::createTrial(const CreateTrialRequest& request) {
    RUV_LOG_INFO(pair("request.host_phone", Ruv::SecretMasker::maskPhone(request.host_phone)));
    const QJsonObject body{{QStringLiteral("host_phone"), request.host_phone}};
    connect(post(ServerConfig::CourseCreateTrial, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotCreateTrialResponse);
}

// This endpoint spells its keys "courseid", "roomid" and "teacherid", without the underscore used
// in the other bodies, and expects headset inside a nested "data" object. The ids pass through
// number(): a uid of 3000000000 stays that value, where a signed 32-bit integer would turn it into
// -1294967296.
void CourseHttpHelper::reportEcho(const EchoReportRequest& request) {
    RUV_LOG_INFO(joined({pair("request.course_id", request.course_id), pair("request.room_id", request.room_id),
                         pair("request.teacher_id", request.teacher_id), pair("request.uid", request.uid)}));
    const QJsonObject body{{QStringLiteral("courseid"), request.course_id},
                           {QStringLiteral("roomid"), number(request.room_id)},
                           {QStringLiteral("teacherid"), number(request.teacher_id)},
                           {QStringLiteral("user_name"), request.user_name},
                           {QStringLiteral("uid"), number(request.uid)},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("headset"), request.headset}}}};
    connect(post(ServerConfig::DeviceEchoReport, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotReportEchoResponse);
}

void CourseHttpHelper::requestStudens(const QString& courseId) {
    RUV_LOG_INFO(pair("courseId", courseId));
    const QJsonObject body{{QStringLiteral("course_id"), courseId}};
    // The outcome takes its own route: slotGetStudensResponse emits one signal for success and
    // failure alike, with no record and no parser.
    connect(post(ServerConfig::CourseMembers, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotGetStudensResponse);
}

void CourseHttpHelper::getPraiseRequest(const GetPraiseRequest& request) {
    RUV_LOG_INFO(pair("request.courseId", request.courseId));
    const QJsonObject body{{QStringLiteral("course_id"), request.courseId}};
    connect(post(ServerConfig::CoursePraise, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotGetPraiseResponse);
}

void CourseHttpHelper::givePraiseRequest(const GivePraiseRequest& request) {
    RUV_LOG_INFO(joined({pair("request.userId", request.userId), pair("request.courseId", request.courseId)}));
    // uid is unsigned and goes through number(), while the course id is sent as text.
    const QJsonObject body{{QStringLiteral("uid"), number(request.userId)},
                           {QStringLiteral("course_id"), request.courseId}};
    connect(post(ServerConfig::CoursePraiseGive, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotGivePraiseResponse);
}

void CourseHttpHelper::creatPlayRecordId(const CreatePlayRecordIdRequest& request) {
    RUV_LOG_INFO(
        joined({pair("request.courseId", request.courseId), pair("request.playProgress", request.playProgress)}));
    const QJsonObject body{{QStringLiteral("course_id"), request.courseId},
                           {QStringLiteral("play_progress"), request.playProgress}};
    connect(post(ServerConfig::CoursePlayRecordId, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotCreatePlayRecordIdResponse);
}

// The helper remembers no record id, so the caller passes playRecordId with every update, together
// with the course and the progress.
void CourseHttpHelper::updatePlayRecordTime(const UpdatePlayRecordTimeRequest& request) {
    RUV_LOG_INFO(joined({pair("request.playRecordId", request.playRecordId), pair("request.courseId", request.courseId),
                         pair("request.playProgress", request.playProgress)}));
    const QJsonObject body{{QStringLiteral("play_record_id"), request.playRecordId},
                           {QStringLiteral("course_id"), request.courseId},
                           {QStringLiteral("play_progress"), request.playProgress}};
    connect(post(ServerConfig::CoursePlayRecordTime, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotUpdatePlayRecordTimeResponse);
}

void CourseHttpHelper::getRecordInfo(const CourseCommonRequest& request) {
    RUV_LOG_INFO(pair("request.course_id", request.course_id));
    const QJsonObject body{{QStringLiteral("course_id"), request.course_id}};
    connect(post(ServerConfig::CourseRecordInfo, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotGetRecordInfoResponse);
}

void CourseHttpHelper::finishClass(const CourseCommonRequest& request) {
    RUV_LOG_INFO(pair("request.course_id", request.course_id));
    const QJsonObject body{{QStringLiteral("course_id"), request.course_id}};
    connect(post(ServerConfig::CourseFinish, body), &HttpReply::finished, this,
            &CourseHttpHelper::slotFinishClassResponse);
}

// --- replies

HttpReply* CourseHttpHelper::takeReply() const { return qobject_cast<HttpReply*>(sender()); }

// At most one signal leaves for a reply. The error branch returns before parsing, so no record is
// built from a failed transfer. A null reply ends the call silently, while a null signal pointer
// skips just the emit: the logging or the parsing still takes place.
template <typename R>
void CourseHttpHelper::handleReply(HttpReply* reply, Parser<R> parse, ReplySignal<R> replySignal,
                                   NetErrorSignal netErrorSignal, const char* errorKey) {
    if (!reply) return;
    if (reply->hasError()) {
        const QString text = reply->errorText();
        RUV_LOG_CRITICAL(QString::fromLatin1(errorKey).arg(RuvDebugString(text)));
        // emit expands to nothing and signals are ordinary member functions, so a stored pointer
        // to one can be called through this.
        if (netErrorSignal) emit(this->*netErrorSignal)(reply->error(), text);
        return;
    }
    // A new record for each reply. Receivers share this one object through the pointer, so a slot
    // that changes it changes it for the others as well.
    auto response = QSharedPointer<R>::create();
    parse(HttpUtil::uncompressByteResp(reply->resp()), response);
    // Must follow the parse, because the text is derived from code and msg. A body that could not
    // be read gets its detail from code -1.
    response->detail = HttpErrorCode::GetErrorCodeDetail(response->code, response->msg);
    // Any code the service returns comes this way, not just 0. Receivers must check response->code
    // before they use the other fields.
    if (replySignal) emit(this->*replySignal)(response);
}

// Picks the signal pair by the command that was sent, since one endpoint answers all of them. The
// pointers start as null, so in the default case handleReply finds nothing to emit and a transport
// error is still logged.
void CourseHttpHelper::slotMateResponse(CourseMateRequest::mateCmd cmd) {
    ReplySignal<CourseMateResponse> replySignal = nullptr;
    NetErrorSignal netErrorSignal = nullptr;
    switch (cmd) {
        case CourseMateRequest::MATE_SET:
            replySignal = &CourseHttpHelper::setMateReply;
            netErrorSignal = &CourseHttpHelper::setMateNetError;
            break;
        case CourseMateRequest::MATE_DEL:
            replySignal = &CourseHttpHelper::delMateReply;
            netErrorSignal = &CourseHttpHelper::delMateNetError;
            break;
        case CourseMateRequest::MATE_QUERY:
            replySignal = &CourseHttpHelper::queryMateReply;
            netErrorSignal = &CourseHttpHelper::queryMateNetError;
            break;
        default:
            // Parsed and dropped: no signal belongs to another command.
            break;
    }
    handleReply<CourseMateResponse>(takeReply(), &parseCourseMateResponse, replySignal, netErrorSignal, kErrMsgKey);
}

// The explicit record type holds the call together: a parser or a reply signal for another record
// would not compile. The slots below follow the same pattern, and a new kind needs the same set of
// parser, two signals and log label.
void CourseHttpHelper::slotCourseListReponse() {
    handleReply<CourseListResponse>(takeReply(), &parseCourseListResponse, &CourseHttpHelper::courseListReply,
                                    &CourseHttpHelper::courseListNetError, kErrMsgKey);
}

// A refused invitation is not a network error. If the service answers with status 200 and a
// non-zero code, the refusal arrives through joinCourseReply, with its text in detail.
void CourseHttpHelper::slotJoinCourseResponse() {
    handleReply<JoinCourseResponse>(takeReply(), &parseJoinCourseResponse, &CourseHttpHelper::joinCourseReply,
                                    &CourseHttpHelper::joinCourseNetError, kErrMsgKey);
}

void CourseHttpHelper::slotFetchCourseInfoResponse() {
    handleReply<FetchCourseInfoResponse>(takeReply(), &parseJoinHistoryCourseResponse,
                                         &CourseHttpHelper::fetchCourseInfoReply,
                                         &CourseHttpHelper::fetchCourseInfoNetError, kErrMsgKey);
}

void CourseHttpHelper::slotGetCoursePagedMetaResponse() {
    handleReply<GetCoursePagedMetaResponse>(takeReply(), &parseGetCoursePagedMetaResponse,
                                            &CourseHttpHelper::getCoursePagedMetaReply,
                                            &CourseHttpHelper::getCoursePagedMetaNetError, kErrMsgKey);
}

// Nothing here adds the requested index to the signal, and pages are delivered in the order in
// which their replies finish. With pages 1 and 2 in flight, page 2 may come first.
void CourseHttpHelper::slotGetPageIndexCoursesResponse() {
    handleReply<GetPageIndexCoursesResponse>(takeReply(), &parseCoursePageIndexResponse,
                                             &CourseHttpHelper::getPageIndexCoursesReply,
                                             &CourseHttpHelper::getPageIndexCoursesNetError, kErrMsgKey);
}

void CourseHttpHelper::slotCreateTrialResponse() {
    handleReply<CreateTrialResponse>(takeReply(), &parseCreateTrialResponse, &CourseHttpHelper::createTrialReply,
                                     &CourseHttpHelper::createTrialNetError, kErrMsgKey);
}

void CourseHttpHelper::slotReportEchoResponse() {
    // The parser's name is overloaded; the typed pointer picks the version that takes the raw
    // bytes, not the one that takes a QJsonDocument.
    Parser<CourseBaseResponse> parse = &parseCourseBaseResponse;
    handleReply<CourseBaseResponse>(takeReply(), parse, &CourseHttpHelper::reportEchoReply,
                                    &CourseHttpHelper::reportEchoNetError, kErrMsgKey);
}

void CourseHttpHelper::slotGetStudensResponse() {
    HttpReply* reply = takeReply();
    if (!reply) return;
    if (reply->hasError()) {
        // The signal carries bytes in both cases, so the error text is converted to UTF-8. This
        // failure is not logged here.
        emit sigRequestStudensFinished(false, reply->errorText().toUtf8());
        return;
    }
    // true means only that the transfer succeeded. The body is not parsed, so the receiver must
    // read the service's own code from it and be ready for an empty one.
    emit sigRequestStudensFinished(true, HttpUtil::uncompressByteResp(reply->resp()));
}

// From here through slotUpdatePlayRecordTimeResponse, transport errors are logged under
// "httpMessage=" instead of "errMsg=". The label changes the log line only, not what the signal
// carries.
void CourseHttpHelper::slotGetPraiseResponse() {
    handleReply<GetPraiseResponse>(takeReply(), &parseGetPraiseResponse, &CourseHttpHelper::getPraiseReply,
                                   &CourseHttpHelper::getPraiseNetError, kHttpMessageKey);
}

void CourseHttpHelper::slotGivePraiseResponse() {
    handleReply<GivePraiseResponse>(takeReply(), &parseGivePraiseResponse, &CourseHttpHelper::givePraiseReply,
                                    &CourseHttpHelper::givePraiseNetError, kHttpMessageKey);
}

void CourseHttpHelper::slotCreatePlayRecordIdResponse() {
    handleReply<CreatePlayRecordIdResponse>(takeReply(), &parseCreatePlayRecordIdResponse,
                                            &CourseHttpHelper::signalCreatePlayRecordIdReply,
                                            &CourseHttpHelper::signalCreatePlayRecordIdNetError, kHttpMessageKey);
}

void CourseHttpHelper::slotUpdatePlayRecordTimeResponse() {
    HttpReply* reply = takeReply();
    // Checks for null itself because it does not go through handleReply. The body of a successful
    // reply is not read.
    if (reply && reply->hasError()) {
        RUV_LOG_CRITICAL(QString::fromLatin1(kHttpMessageKey).arg(RuvDebugString(reply->errorText())));
    }
}

// handleReply parses before it emits, so whatever the parser updates is already in place when a
// receiver of signalGetRecordInfoReply runs.
void CourseHttpHelper::slotGetRecordInfoResponse() {
    handleReply<GetRecordInfoResponse>(takeReply(), &parseGetRecordInfoResponse,
                                       &CourseHttpHelper::signalGetRecordInfoReply,
                                       &CourseHttpHelper::signalGetRecordInfoNetError, kErrMsgKey);
}

// The reply holds only the envelope, without the course id. A caller that finishes more than one
// class at a time cannot tell from the record which course was meant.
void CourseHttpHelper::slotFinishClassResponse() {
    Parser<CourseBaseResponse> parse = &parseCourseBaseResponse;
    handleReply<CourseBaseResponse>(takeReply(), parse, &CourseHttpHelper::sigFinishClassReply,
                                    &CourseHttpHelper::sigFinishClassNetError, kErrMsgKey);
}

}  // namespace Lyn
