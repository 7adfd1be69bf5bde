#include "Common/network/PRequesAction.h"

#include <QMetaEnum>
#include <QStringList>
#include <QTimer>

#include <algorithm>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Common/network/PNetworkAccessManager.h"

namespace {

const char* const kTimeFormat = "yyyyMMdd hh:mm:ss:zzz";

QString timeText(const QDateTime& time) { return QStringLiteral("(") + time.toString(QLatin1String(kTimeFormat)); }

QString masked(const QString& text) { return Ruv::SecretMasker::mask(text); }

// "(name: value, ...)" sorted by name, secret values masked; lyn-token is among the request headers.
QString headerMapText(const QHash<QByteArray, QByteArray>& map) {
    QList<QByteArray> names = map.keys();
    std::sort(names.begin(), names.end());
    QStringList items;
    for (const QByteArray& name : names) {
        const QString key = QString::fromLatin1(name);
        const QString value = Ruv::SecretMasker::isSecretKey(key) ? QStringLiteral("***")
                                                                  : masked(QString::fromLatin1(map.value(name)));
        items << key + QStringLiteral(": ") + value;
    }
    return QStringLiteral("(") + items.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// GUI thread only, like the actions.
// Never destroyed: an action may end after the program's statics are gone.
QList<PRequesAction*>& liveList() {
    static auto* actions = new QList<PRequesAction*>;
    return *actions;
}

QString networkErrorName(int error) {
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return name ? QString::fromLatin1(name) : QString::number(error);
}

}  // namespace

// --- records -------------------------------------------------------------------------------------

PRequesAction::RequestId::RequestId() : uuid(QUuid::createUuid()) {}

PRequesAction::RequestId::RequestId(int type) : funType(type), uuid(QUuid::createUuid()) {}

QString PRequesAction::RequestId::toLogString() const {
    return QStringLiteral("funType=%1").arg(RuvDebugString(funType)) + QStringLiteral(",") +
           QStringLiteral("uuid=%1").arg(RuvDebugString(uuid));
}

QString PRequesAction::RequestInfo::getHttpTypeString() const {
    switch (httpType) {
        case kHttpPost: return QStringLiteral("POST");
        case kHttpGet: return QStringLiteral("GET");
        case kHttpHead: return QStringLiteral("HEAD");
        default: return QStringLiteral("UNDEFINED");
    }
}

QString PRequesAction::RequestInfo::toLogString() const {
    return QStringList{QStringLiteral("url=%1").arg(RuvDebugString(masked(url))),
                       QStringLiteral("id=%1").arg(RuvDebugString(id)),
                       QStringLiteral("postArray=%1").arg(RuvDebugString(masked(QString::fromUtf8(postArray)))),
                       QStringLiteral("httpTypeStr=%1").arg(RuvDebugString(getHttpTypeString())),
                       QStringLiteral("rawHeaderMap=%1").arg(RuvDebugString(headerMapText(rawHeaderMap)))}
        .join(QLatin1Char(','));
}

PRequesAction::Data::Data() : startTime(QDateTime::currentDateTime()), endTime(startTime) {}

QString PRequesAction::Data::toLogString() const {
    const qint64 consuming = startTime.msecsTo(endTime);
    const QString first =
        QStringList{QStringLiteral("netCode=%1").arg(RuvDebugString(netCode)),
                    QStringLiteral("statusCode=%1").arg(RuvDebugString(statusCode)),
                    QStringLiteral("requestInfo=%1").arg(RuvDebugString(requestInfo)),
                    QStringLiteral("consuming=%1").arg(RuvDebugString(consuming)),
                    QStringLiteral("startTime=%1").arg(RuvDebugString(timeText(startTime))),
                    QStringLiteral("endTime=%1").arg(RuvDebugString(timeText(endTime)))}
            .join(QLatin1Char(','));
    const QString second =
        QStringList{QStringLiteral("value=%1").arg(RuvDebugString(value)),
                    QStringLiteral("customValue=%1").arg(RuvDebugString(customValue)),
                    QStringLiteral("errorValue=%1").arg(RuvDebugString(errorValue)),
                    QStringLiteral("consuming=%1").arg(RuvDebugString(consuming)),
                    QStringLiteral("rawHeaderMap=%1").arg(RuvDebugString(headerMapText(rawHeaderMap))),
                    QStringLiteral("actionName=%1").arg(RuvDebugString(actionName))}
            .join(QLatin1Char(','));
    const QString third = QStringLiteral("isByteStream=%1").arg(RuvDebugString(isByteStream));
    const QString fourth =
        isByteStream ? QStringLiteral("replyArray.size()=%1").arg(RuvDebugString(replyArray.size()))
                     : QStringLiteral("replyArray=%1").arg(RuvDebugString(masked(QString::fromUtf8(replyArray))));
    return QStringList{first, second, third, fourth}.join(QLatin1Char(','));
}

QDebug operator<<(QDebug stream, const PRequesAction::RequestId& id) {
    QDebugStateSaver saver(stream);
    stream.noquote() << id.toLogString();
    return stream;
}

QDebug operator<<(QDebug stream, const PRequesAction::RequestInfo& info) {
    QDebugStateSaver saver(stream);
    stream.noquote() << info.toLogString();
    return stream;
}

QDebug operator<<(QDebug stream, const PRequesAction::Data& data) {
    QDebugStateSaver saver(stream);
    stream.noquote() << data.toLogString();
    return stream;
}

// --- the action ----------------------------------------------------------------------------------

PRequesAction::PRequesAction(int funType, QObject* parent) : QObject(parent) {
    liveList().append(this);
    qRegisterMetaType<PRequesAction::Data>();
    m_replayStatusData.requestInfo.id.funType = funType;
    initTimeoutTimer();
}

PRequesAction::~PRequesAction() { liveList().removeOne(this); }

int PRequesAction::liveCount() { return liveList().size(); }

QList<PRequesAction*> PRequesAction::liveActions() { return liveList(); }

void PRequesAction::initTimeoutTimer() {
    delete m_timeoutTimer;
    m_timeoutTimer = new QTimer(this);
    m_timeoutTimer->setSingleShot(true);
    connect(m_timeoutTimer, &QTimer::timeout, this, &PRequesAction::onHttpTimeout);
}

void PRequesAction::setTiming(const Timing& timing) {
    m_timeout = timing.timeoutMs;
    m_maxRetryTime = timing.maxRetryTime;
    m_retryDelayMs = timing.retryDelayMs;
}

PRequesAction::Timing PRequesAction::timing() const { return {m_timeout, m_maxRetryTime, m_retryDelayMs}; }

PRequesAction::RequestId PRequesAction::getRequestId() const { return m_replayStatusData.requestInfo.id; }

int PRequesAction::getFunType() const { return m_replayStatusData.requestInfo.id.funType; }

QString PRequesAction::getActionName() const { return QString::fromLatin1(metaObject()->className()); }

QByteArray PRequesAction::getByteArray() const { return {}; }

bool PRequesAction::doPreviousReplyFinished() { return true; }

bool PRequesAction::isByteStream() const { return false; }

void PRequesAction::startRequestAction() {
    m_replayStatusData.startTime = QDateTime::currentDateTime();
    if (!PNetworkAccessManager::getInstance()->request(this)) {
        RUV_LOG_WARNING(QStringLiteral("start action is error,className=%1").arg(QLatin1String(metaObject()->className())) +
                        QStringLiteral(",getActionName=%1").arg(getActionName()));
        // No reply exists to finish the attempt or to be aborted by a time-out. The record goes out on
        // the next event-loop turn, so the requester has the id before it arrives.
        const int type = getHttpType();
        const int netCode = (type == kHttpPost || type == kHttpGet || type == kHttpHead)
                                ? QNetworkReply::UnknownNetworkError
                                : QNetworkReply::ProtocolUnknownError;
        QTimer::singleShot(0, this, [this, netCode] { reportRefused(netCode); });
        return;
    }
    m_timeoutTimer->start(m_timeout);
}

void PRequesAction::cancel() {
    m_timeoutTimer->stop();
    m_curRetryTime = m_maxRetryTime;
    emit sigCancel();
}

void PRequesAction::onHttpTimeout() {
    RUV_LOG_WARNING(QStringLiteral("timeout=%1").arg(RuvDebugString(m_timeout)) +
                    QStringLiteral(",actionName=%1").arg(getActionName()));
    cancel();
}

void PRequesAction::onCancel(const QUuid& uuid) {
    if (uuid == m_replayStatusData.requestInfo.id.uuid) cancel();
}

void PRequesAction::onReplyError(QNetworkReply::NetworkError error) {
    RUV_LOG_WARNING(QStringLiteral("error=%1").arg(networkErrorName(error)));
}

void PRequesAction::onIgnoreSSlErrors(const QList<QSslError>& errors) {
    // Logged only: verification stays in force and the attempt ends with its SSL error.
    for (const QSslError& error : errors) {
        RUV_LOG_WARNING(QStringLiteral("Get ssl error [%1]").arg(error.errorString()));
    }
}

void PRequesAction::fillRequestInfo(const QNetworkRequest& request, const QString& url) {
    RequestInfo& info = m_replayStatusData.requestInfo;
    info.rawHeaderMap.clear();
    for (const QByteArray& name : request.rawHeaderList()) info.rawHeaderMap.insert(name, request.rawHeader(name));
    info.url = url;
    info.postArray = getByteArray();
    info.httpType = getHttpType();
}

void PRequesAction::onReplyFinished() {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        RUV_LOG_WARNING(QStringLiteral("reply is null"));
        return;
    }
    m_timeoutTimer->stop();
    doPreviousReplyFinished();

    Data& data = m_replayStatusData;
    data.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    data.rawHeaderMap.clear();
    for (const QNetworkReply::RawHeaderPair& pair : reply->rawHeaderPairs()) data.rawHeaderMap.insert(pair.first, pair.second);
    data.endTime = QDateTime::currentDateTime();
    data.netCode = reply->error();
    // An aborted reply is closed and holds nothing.
    data.replyArray = reply->isOpen() ? reply->readAll() : QByteArray();
    data.actionName = getActionName();
    data.isByteStream = isByteStream();
    fillRequestInfo(reply->request(), reply->request().url().toString());

    // The reply is done with: no later cancel reaches it, and it is freed.
    disconnect(this, nullptr, reply, nullptr);
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();

    RUV_LOG_INFO(QStringLiteral("http is finished:") + QStringLiteral(":") +
                 QStringLiteral("m_replayStatusData=%1").arg(RuvDebugString(data)) + QStringLiteral(",") +
                 QStringLiteral("m_curRetryTime=%1").arg(RuvDebugString(m_curRetryTime)) + QStringLiteral(",") +
                 QStringLiteral("m_maxRetryTime=%1").arg(RuvDebugString(m_maxRetryTime)));

    if (data.netCode != QNetworkReply::NoError && m_curRetryTime < m_maxRetryTime) {
        ++m_curRetryTime;
        QTimer::singleShot(m_retryDelayMs, this, [this] { startRequestAction(); });
        return;
    }
    finish();
}

void PRequesAction::reportRefused(int netCode) {
    Data& data = m_replayStatusData;
    const QNetworkRequest request = getRequest();
    data.statusCode = 0;
    data.netCode = netCode;
    data.rawHeaderMap.clear();
    data.replyArray.clear();
    data.endTime = QDateTime::currentDateTime();
    data.actionName = getActionName();
    data.isByteStream = isByteStream();
    fillRequestInfo(request, request.url().toString());
    RUV_LOG_WARNING(QStringLiteral("action refused:") + QStringLiteral(":") +
                    QStringLiteral("m_replayStatusData=%1").arg(RuvDebugString(data)));
    finish();
}

void PRequesAction::finish() {
    emit sigRequestFinished(m_replayStatusData);
    deleteLater();
}
