/*
 * Posts the prepare, commit and end requests as JSON and turns what comes back into signals,
 * telling the replies apart only by the routing name of their request. Status fetches and the
 * card's close go to the owned client instead, whose signals are passed straight on. A fetch that
 * may wait only sets a flag; a repeating timer consumes it on its next tick. The course id is held
 * by the owned client alone, and the requests read it there just before they are sent.
 */
#include "ClassroomWindow/Gadget/AnswerCard/Common/AnswerHttpProxy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <map>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Gadget/GadgetHttpHelper.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

namespace {

constexpr uint32_t kStudentIdentity = 6;

// The three routing names are the only link between a reply and the signal it raises, so they must
// match the requests' routing exactly.
const QString& prepareRouting() {
    static const QString name = QStringLiteral("prepare_card");
    return name;
}
const QString& commitRouting() {
    static const QString name = QStringLiteral("commit_answer");
    return name;
}
const QString& destroyRouting() {
    static const QString name = QStringLiteral("destroy");
    return name;
}

// Keeps the order of the texts; an empty vector becomes an empty array, so the field is still
// present in the body.
QJsonArray toArray(const QVector<QString>& texts) {
    QJsonArray array;
    for (const QString& text : texts) array.append(text);
    return array;
}

}  // namespace

// The client is this object's child and goes with it. Its signals are chained to signals of the
// same name, so users connect only here.
AnswerHttpProxy::AnswerHttpProxy(const QString& courseId, QObject* parent) : HttpHelperBase(parent) {
    m_client = new GadgetHttpHelper(courseId, this);
    connect(m_client, &GadgetHttpHelper::answercardStatusUpdated, this, &AnswerHttpProxy::answercardStatusUpdated);
    connect(m_client, &GadgetHttpHelper::destroyGadgetSucceed, this, &AnswerHttpProxy::destroyGadgetSucceed);
    connect(m_client, &GadgetHttpHelper::destroyGadgetFailed, this, &AnswerHttpProxy::destroyGadgetFailed);
}

void AnswerHttpProxy::setCourseId(const QString& courseId) { m_client->setCourseId(courseId); }

QString AnswerHttpProxy::courseId() const { return m_client->courseId(); }

void AnswerHttpProxy::post(int serverConfigId, const QJsonObject& body) {
    GlobalNetworkManager::GetInstance()->postJsonRequest(ServerConfig::GetInstance().getUrl(serverConfigId),
                                                         QJsonDocument(body).toJson(QJsonDocument::Compact), this);
}

// Writes into the caller's request, replacing its course id and participants. When the members
// cannot be read, the error signal fires before this call returns, so receivers must be connected
// beforehand.
void AnswerHttpProxy::prepareCard(AnswerCardPrepareRequest& request) {
    request.course_id = courseId();
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    std::map<unsigned int, Parlo::UserInfo> members;
    if (!frame || frame->get_remote_user_info(members) != 0) {
        // Without the member list no student could answer; the setting window must not wait forever.
        RUV_LOG_WARNING(QStringLiteral("prepare card: the room's members cannot be read"));
        emit prepareCardNetError();
        return;
    }
    // A request used a second time would otherwise keep the students of the earlier call and list
    // them twice.
    request.participants.clear();
    for (const auto& member : members) {
        if (member.second.identity != kStudentIdentity) continue;
        // Member 42 with the nick name Ann becomes "42/Ann". The map is sorted by its key, so the
        // participants come in ascending uid order.
        request.participants.append(QString::number(member.first) + QLatin1Char('/') +
                                    QString::fromStdString(member.second.nick_name));
    }
    RUV_LOG_INFO(QStringLiteral("prepare card questions=%1,participants=%2")
                     .arg(request.options.size())
                     .arg(request.participants.size()));
    post(ServerConfig::ToolPrepareCard, QJsonObject{{QStringLiteral("options"), toArray(request.options)},
                                                    {QStringLiteral("course_id"), request.course_id},
                                                    {QStringLiteral("participants"), toArray(request.participants)},
                                                    {QStringLiteral("results"), toArray(request.results)}});
}

// Overwrites the course id and the student key in the caller's request; only the answer is taken
// from it as given.
void AnswerHttpProxy::commitAnswer(AnswerCardCommitAnswerRequest& request) {
    request.course_id = courseId();
    request.student_key = GadgetHttpHelper::getStringKey();
    post(ServerConfig::ToolCommitAnswer, QJsonObject{{QStringLiteral("course_id"), request.course_id},
                                                     {QStringLiteral("answer"), request.answer},
                                                     {QStringLiteral("student_key"), request.student_key}});
}

void AnswerHttpProxy::endAnswer() {
    post(ServerConfig::ClassToolDestroy,
         QJsonObject{{QStringLiteral("course_id"), courseId()}, {QStringLiteral("type"), 3}});
}

void AnswerHttpProxy::destroyAnswerCard() { m_client->destroyAnswerCard(); }

// An immediate fetch bypasses the flag and leaves it as it is, so a waiting request still gets its
// own fetch on the tick. Three calls with false inside one interval lead to a single fetch.
void AnswerHttpProxy::fetchAnswerCardStatus(bool immediately) {
    if (immediately) {
        m_client->fetchAllGadgetStatus();
        return;
    }
    m_pending = true;
    QTimer* timer = requestTimer();
    // Starting a running timer would begin its interval anew, and calls arriving faster than the
    // interval would keep pushing the tick away.
    if (!timer->isActive()) timer->start();
}

// The pending flag survives the stop; the next call that may wait starts the timer again.
void AnswerHttpProxy::stopRequestTiemr() {
    if (m_requestTimer) m_requestTimer->stop();
}

// Creates the timer on first use. It repeats until stopped, and ticks with nothing pending do no
// work.
QTimer* AnswerHttpProxy::requestTimer() {
    if (!m_requestTimer) {
        m_requestTimer = new QTimer(this);
        m_requestTimer->setInterval(m_intervalMs);
        connect(m_requestTimer, &QTimer::timeout, this, &AnswerHttpProxy::onTimeout);
    }
    return m_requestTimer;
}

// Zero or a negative value selects the default: 0 gives 1000, while 250 stays 250. Before the
// timer exists the value is only stored, and requestTimer() applies it on creation.
void AnswerHttpProxy::setRequestIntervalMs(int ms) {
    m_intervalMs = ms > 0 ? ms : kRequestIntervalMs;
    if (m_requestTimer) m_requestTimer->setInterval(m_intervalMs);
}

void AnswerHttpProxy::onTimeout() {
    if (!m_pending) return;
    // Cleared before the fetch, so a request made while it starts counts for the next tick instead
    // of being lost.
    m_pending = false;
    m_client->fetchAllGadgetStatus();
}

int AnswerHttpProxy::replyCode(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) return -1;
    const QJsonValue code = doc.object().value(QStringLiteral("code"));
    if (!code.isDouble()) return -1;
    const double value = code.toDouble();
    // Only whole numbers pass: 3.0 gives 3, but 1.5 is cut to 1, differs from the original and
    // gives -1. A code sent as a string has already been turned away above.
    if (value != static_cast<double>(static_cast<int>(value))) return -1;
    return static_cast<int>(value);
}

// A body without a usable code still raises the signal, with -1, so the waiting side gets an
// outcome. A routing that matches none of the names raises nothing.
void AnswerHttpProxy::processReply(HttpReply* reply) {
    const QString routing = reply->request().routing();
    RUV_LOG_INFO(QStringLiteral("reply->request().routing()=%1").arg(routing));
    const int code = replyCode(reply->resp());
    if (routing == prepareRouting()) {
        emit prepareCardResp(code);
    } else if (routing == commitRouting()) {
        emit commitAnswerResp(code);
    } else if (routing == destroyRouting()) {
        emit endAnswerResp(code);
    }
}

void AnswerHttpProxy::processNetError(HttpReply* reply) {
    const QString routing = reply->request().routing();
    RUV_LOG_WARNING(QStringLiteral("routing=%1").arg(routing));
    if (routing == prepareRouting()) {
        emit prepareCardNetError();
    } else if (routing == commitRouting()) {
        emit commitAnswerNetError();
    } else {
        emit endAnswerNetError();
    }
}

void AnswerHttpProxy::processHttpError(HttpReply* reply) { processNetError(reply); }

}  // namespace Lyn
