/*
 * Posts JSON requests for one course and turns the replies into signals. A state fetch ends in
 * fetchAllGadgetStatusReply, which either emits the tool state and then the answer card, or starts
 * a timer that calls the fetch again. The dice, race and timer operations go through
 * sendGadgetRequest and share one reply slot, while a destroy call has its own slot and extra
 * signals. The fetch and its retry share m_stateReply, which keeps a second fetch from starting
 * while one is unanswered.
 */
#include "Http/Gadget/GadgetHttpHelper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Global/HttpUtil.h"
#include "Http/Global/JSONValueRules.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

namespace {

// The session's identity of a student.
constexpr uint32_t kStudentIdentity = 6;

}  // namespace

// Registered under the same qualified names the signals use, so that Qt can copy the two records
// when a signal is delivered through a queued connection.
GadgetHttpHelper::GadgetHttpHelper(const QString& courseId, QObject* parent) : QObject(parent), m_courseId(courseId) {
    qRegisterMetaType<Lyn::GadgetsInitialState>("Lyn::GadgetsInitialState");
    qRegisterMetaType<Lyn::AnswerCardGadgetStatus>("Lyn::AnswerCardGadgetStatus");
}

// Zero or a negative value brings back the default of 2000 ms. A timer that already exists takes
// the new interval at once; if it is running, its wait starts over.
void GadgetHttpHelper::setRetryIntervalMs(int ms) {
    m_retryIntervalMs = ms > 0 ? ms : kRetryIntervalMs;
    if (m_retryTimer) m_retryTimer->setInterval(m_retryIntervalMs);
}

void GadgetHttpHelper::makeHeader(HttpRequest& request) { request.setJsonRequestHeader(); }

HttpReply* GadgetHttpHelper::post(const QString& url, const QJsonObject& body) {
    HttpRequest request;
    request.setUrl(QUrl(url, QUrl::TolerantMode).toString());
    makeHeader(request);
    request.setData(QJsonDocument(body).toJson(QJsonDocument::Compact));
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
    // Connected first, so it runs after the client's slot; it also releases a reply whose client is gone.
    connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
    // Callers connect their slot to the returned reply and must not delete it. deleteLater only
    // queues the deletion until control is back in the event loop, so a slot connected later still
    // reads a live reply.
    return reply;
}

// --- requests

void GadgetHttpHelper::fetchAllGadgetStatus() {
    RUV_LOG_FUNC();
    // One fetch at a time: a retry tick while the last fetch is unanswered would apply the state twice.
    if (m_stateReply) {
        RUV_LOG_INFO(QStringLiteral("state fetch still in flight"));
        return;
    }
    // The key is worked out anew for each fetch, so a retry picks up a local user that was not
    // available before. It is empty for anyone who is not a student.
    const QJsonObject body{{QStringLiteral("course_id"), m_courseId}, {QStringLiteral("student_key"), getStringKey()}};
    HttpReply* reply = post(ServerConfig::GetInstance().getUrl(ServerConfig::ClassTool), body);
    // A QPointer becomes null by itself when the reply is deleted, so a reply that goes away
    // without reaching the slot does not block later fetches.
    m_stateReply = reply;
    connect(reply, &HttpReply::finished, this, &GadgetHttpHelper::fetchAllGadgetStatusReply);
}

void GadgetHttpHelper::destroyGadget(GadgetType type) {
    RUV_LOG_INFO(QStringLiteral("type=%1").arg(static_cast<int>(type)));
    const QJsonObject body{{QStringLiteral("course_id"), m_courseId}, {QStringLiteral("type"), static_cast<int>(type)}};
    HttpReply* reply = post(ServerConfig::GetInstance().getUrl(ServerConfig::ClassToolDestroy), body);
    // Uses its own slot rather than onGadgetOperationResponse because listeners also get the
    // destroy signals.
    connect(reply, &HttpReply::finished, this, &GadgetHttpHelper::destroyGadgetStatusReply);
}

void GadgetHttpHelper::destroyAnswerCard() { destroyGadget(GadgetTypeAnswerCard); }

void GadgetHttpHelper::sendDiceGadgetPlayRequest(const DiceGadgetPlayRequest& request) {
    RUV_LOG_INFO(QStringLiteral("request.number=%1").arg(request.number));
    const int number = request.number;
    sendGadgetRequest(ServerConfig::GetInstance().getUrl(ServerConfig::ToolSifterResult),
                      [number](QJsonObject& body) { body.insert(QStringLiteral("number"), number); });
}

void GadgetHttpHelper::sendRaceGadgetStartRequest(const RaceGadgetStartRequest& request) {
    RUV_LOG_INFO(QStringLiteral("request.student=%1").arg(request.student));
    const int student = request.student;
    sendGadgetRequest(ServerConfig::GetInstance().getUrl(ServerConfig::ToolPreemptiveAnswer),
                      [student](QJsonObject& body) { body.insert(QStringLiteral("role"), student); });
}

void GadgetHttpHelper::sendRaceGadgetFinishRequest(const RaceGadgetFinishRequest& request) {
    RUV_LOG_INFO(QStringLiteral("request.flag=%1").arg(request.flag) + QStringLiteral(",") +
                 QStringLiteral("request.userId=%1").arg(request.userId));
    const RaceGadgetFinishRequest copy = request;
    sendGadgetRequest(ServerConfig::GetInstance().getUrl(ServerConfig::ToolPreemptiveChoice),
                      [copy](QJsonObject& body) {
                          body.insert(QStringLiteral("uid"), copy.userId);
                          body.insert(QStringLiteral("choice_flag"), copy.flag);
                      });
}

void GadgetHttpHelper::sendTimerGadgetStartRequest(const TimerGadgetStartRequest& request) {
    RUV_LOG_INFO(QStringLiteral("request.time=%1").arg(request.time));
    const int time = request.time;
    sendGadgetRequest(ServerConfig::GetInstance().getUrl(ServerConfig::ToolStartCounter),
                      [time](QJsonObject& body) { body.insert(QStringLiteral("counter_cnt"), time); });
}

// fill runs after course_id is set and before the post, so its keys join the same object;
// inserting course_id again would replace the value. An empty function is skipped, as calling one
// would throw.
void GadgetHttpHelper::sendGadgetRequest(const QString& url, const std::function<void(QJsonObject&)>& fill) {
    QJsonObject body{{QStringLiteral("course_id"), m_courseId}};
    if (fill) fill(body);
    HttpReply* reply = post(url, body);
    connect(reply, &HttpReply::finished, this, &GadgetHttpHelper::onGadgetOperationResponse);
}

// --- the student key

QString GadgetHttpHelper::getStringKey() {
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    if (!frame) return QString();
    Parlo::UserInfo info;
    // The key exists only if the user info was read (result 0) and the identity is a student's.
    // Uid 42 with the nick name "a/b" gives "42/a/b", which parseKey splits back at the first
    // slash.
    if (frame->get_local_user_info(info) != 0 || info.identity != kStudentIdentity) return QString();
    return QString::number(info.uid) + QLatin1Char('/') + QString::fromStdString(info.nick_name);
}

// --- replies

QString GadgetHttpHelper::replySummary(const QByteArray& body, const QJsonObject& reply) {
    // Only a numeric code is printed; a missing one or one sent as text shows as "none". The body
    // {"code":0} gives "10 bytes, code 0".
    const QJsonValue code = reply.value(QStringLiteral("code"));
    return QStringLiteral("%1 bytes, code %2")
        .arg(body.size())
        .arg(code.isDouble() ? QString::number(code.toDouble()) : QStringLiteral("none"));
}

void GadgetHttpHelper::parseGadgetsState(const QJsonObject& reply) {
    const GadgetsInitialState state = readGadgetsState(reply);
    RUV_LOG_INFO(state.toLogString());
    emit gadgetsStatePrepared(state);
}

void GadgetHttpHelper::parseAnswerCardStatus(const QJsonObject& answerCard) {
    emit answercardStatusUpdated(readAnswerCardStatus(answerCard));
}

void GadgetHttpHelper::fetchAllGadgetStatusReply() {
    // sender() is set only while a signal is being delivered, so a direct call of this slot
    // returns here and does nothing.
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    // Cleared before anything is emitted or retried, so isFetching() is already false for the
    // listeners and the next tick can send.
    if (reply == m_stateReply) m_stateReply.clear();
    // A reply that arrived stops the timer even before its content is checked; if the content
    // turns out invalid, startRetry below sets it going again.
    if (reply->noError()) pauseRetry();
    const QByteArray body = HttpUtil::uncompressByteResp(reply->resp());
    // A body that is not a JSON object becomes an empty object. It has no code, so isVaildStatus
    // rejects it and the fetch is retried.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    RUV_LOG_INFO(QStringLiteral("response=%1").arg(replySummary(body, object)));
    if (reply->noError() && isVaildStatus(object)) {
        parseGadgetsState(object);
        // Without an answer_card the object is empty, and listeners still get a status, with empty
        // answer lists.
        parseAnswerCardStatus(object.value(QStringLiteral("answer_card")).toObject());
        return;
    }
    qWarning().noquote() << "fetchAllGadgetStatusReply failed, code: " << reply->error()
                         << " msg: " << reply->errorString() << " http: " << reply->httpError()
                         << " reply: " << replySummary(body, object);
    startRetry();
}

void GadgetHttpHelper::destroyGadgetStatusReply() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->noError()) {
        const QJsonObject object = QJsonDocument::fromJson(reply->resp()).object();
        RUV_LOG_INFO(QStringLiteral("response=%1").arg(replySummary(reply->resp(), object)));
        if (isVaildStatus(object)) {
            // The general signal comes first on success, but last on failure, after
            // destroyGadgetFailed.
            emit gadgetOperationOk();
            emit destroyGadgetSucceed();
            return;
        }
    }
    // Reached both on a network error and on a reply with a bad code. In the second case the code
    // in the summary is what tells the cause.
    qWarning().noquote() << "destroyGadgetStatusReply failed, code: " << reply->error()
                         << " msg: " << reply->errorString() << " http: " << reply->httpError()
                         << " reply: " << replySummary(reply->resp(), QJsonDocument::fromJson(reply->resp()).object());
    emit destroyGadgetFailed();
    emit gadgetOperationError();
}

// Shared by all requests sent through sendGadgetRequest; the signals do not say which operation
// they answer.
void GadgetHttpHelper::onGadgetOperationResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->noError()) {
        const QJsonObject object = QJsonDocument::fromJson(reply->resp()).object();
        RUV_LOG_INFO(QStringLiteral("response=%1").arg(replySummary(reply->resp(), object)));
        if (isVaildStatus(object)) {
            emit gadgetOperationOk();
            return;
        }
    }
    qWarning().noquote() << "onGadgetOperationResponse failed, code: " << reply->error()
                         << " msg: " << reply->errorString() << " http: " << reply->httpError()
                         << " reply: " << replySummary(reply->resp(), QJsonDocument::fromJson(reply->resp()).object());
    emit gadgetOperationError();
}

// --- retry

void GadgetHttpHelper::startRetry() {
    // Created on the first failure and kept for later ones, so the timeout is connected only once.
    // The client is its parent and deletes it.
    if (!m_retryTimer) {
        m_retryTimer = new QTimer(this);
        m_retryTimer->setInterval(m_retryIntervalMs);
        connect(m_retryTimer, &QTimer::timeout, this, &GadgetHttpHelper::fetchAllGadgetStatus);
    }
    // Starting a running timer begins its wait again, so the interval counts from the latest
    // failure. With 2000 ms, a fetch sent at 2000 that fails at 2500 is repeated at 4500. The
    // timer repeats, and a tick during an open fetch is dropped by fetchAllGadgetStatus.
    m_retryTimer->start();
}

void GadgetHttpHelper::pauseRetry() {
    if (m_retryTimer && m_retryTimer->isActive()) m_retryTimer->stop();
}

bool GadgetHttpHelper::isRetrying() const { return m_retryTimer && m_retryTimer->isActive(); }

}  // namespace Lyn
