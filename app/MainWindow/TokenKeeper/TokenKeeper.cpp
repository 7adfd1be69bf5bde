/*
 * Drives one cycle from a single timer: a tick posts the keep-alive request, the reply brings a
 * token, and the token goes to the login manager and the web socket manager. m_pending links the
 * steps: while it is set, ticks post nothing, and it is cleared by the reply, by giving up, or by
 * itself when the reply object is destroyed. Network state changes do not touch the request; they
 * only choose the pace of the timer.
 */
#include "MainWindow/TokenKeeper/TokenKeeper.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "PLogin/PLoginManager.h"
#include "WebSocket/GlobalWebSocketManager.h"

namespace Lyn {

TokenKeeper::TokenKeeper(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(m_keepAliveMs);
    connect(m_timer, &QTimer::timeout, this, &TokenKeeper::slotTimeout);
    connect(GlobalNetworkManager::GetInstance(), &GlobalNetworkManager::netWorkStateChanged, this,
            [this](GlobalNetworkManager::HttpState state) { slotNetWorkStateChanged(static_cast<int>(state)); });
}

TokenKeeper::~TokenKeeper() {
    if (m_timer->isActive()) m_timer->stop();
    // Nobody reads a reply that arrives after the keeper; it still has to go.
    if (m_pending) connect(m_pending.data(), &HttpReply::finished, m_pending.data(), &QObject::deleteLater);
}

// The first tick comes one interval after the start, not at once.
void TokenKeeper::start() { m_timer->start(); }

void TokenKeeper::stop() { m_timer->stop(); }

bool TokenKeeper::isActive() const { return m_timer->isActive(); }

int TokenKeeper::interval() const { return m_timer->interval(); }

void TokenKeeper::setIntervals(int keepAliveMs, int retryMs) {
    // The current pace is known only from the timer's interval, so it has to be compared before
    // the fields are overwritten. When both intervals are equal, the keep-alive pace is assumed.
    const bool retrying = m_timer->interval() == m_retryMs && m_retryMs != m_keepAliveMs;
    m_keepAliveMs = keepAliveMs;
    m_retryMs = retryMs;
    m_timer->setInterval(retrying ? m_retryMs : m_keepAliveMs);
}

void TokenKeeper::setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

qint64 TokenKeeper::nowMs() const {
    if (m_clock) return m_clock();
    // Counts from the first call, which is enough because only differences between two readings
    // are used.
    static QElapsedTimer monotonic;
    if (!monotonic.isValid()) monotonic.start();
    return monotonic.elapsed();
}

void TokenKeeper::abandonPending() {
    HttpReply* reply = m_pending.data();
    m_pending.clear();
    if (!reply) return;
    // Cutting the keeper's connections first means that a late answer can't reach
    // slotTokenKeepAlive; the two connections below then only delete the reply.
    disconnect(reply, nullptr, this, nullptr);
    // The worker ends a stopped transfer with progressStopped; an answer already on its way ends it
    // with finished. Either way the reply goes.
    connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
    connect(reply, &HttpReply::progressStopped, reply, &QObject::deleteLater);
    // Comes last, so that the deletion is already connected when the transfer ends.
    reply->setStopped(true);
}

void TokenKeeper::slotTimeout() {
    if (requestPending()) {
        const qint64 age = nowMs() - m_pendingSinceMs;
        // The limit is 300000 - 15000 = 285000 ms. At the keep-alive pace the next tick finds an
        // age near 300000 and gives up; at the 2000 ms retry pace ticks are skipped until the age
        // reaches 285000.
        if (age < kGiveUpAfterMs) {
            RUV_LOG_INFO(QStringLiteral("TokenKeepAlive skipped: the last request is still out"));
            return;
        }
        RUV_LOG_WARNING(QStringLiteral("TokenKeepAlive given up: no answer") + QStringLiteral(":") +
                        QStringLiteral("age_ms=%1").arg(age));
        abandonPending();
    }
    const quint32 uid = PLoginManager::getInstance()->getInfo().uid;
    HttpRequest request;
    request.setUrl(QUrl(ServerConfig::GetInstance().getUrl(ServerConfig::AuthKeepAlive)).toString());
    request.setJsonRequestHeader();
    // QJsonValue has no constructor for unsigned integers, and qint64 holds every quint32 exactly.
    request.setData(QJsonDocument(QJsonObject{{QStringLiteral("uid"), static_cast<qint64>(uid)}})
                        .toJson(QJsonDocument::Indented));
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
    // Without a reply m_pending stays empty, so the next tick tries again.
    if (!reply) return;
    m_pending = reply;
    m_pendingSinceMs = nowMs();
    connect(reply, &HttpReply::finished, this, &TokenKeeper::slotTokenKeepAlive);
}

void TokenKeeper::slotTokenKeepAlive() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    // Only the request being waited for frees the slot; another reply must not clear a newer one.
    if (m_pending == reply) m_pending.clear();
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply->hasError()) {
        RUV_LOG_WARNING(QStringLiteral("TokenKeepAlive Error") + QStringLiteral(":") +
                        QStringLiteral("code=%1").arg(RuvDebugString(reply->error())));
        return;
    }
    // The reply carries the new token: it is logged masked.
    RUV_LOG_INFO(QStringLiteral("slotTokenKeepAlive") + QStringLiteral(":") +
                 QStringLiteral("json=%1").arg(Ruv::SecretMasker::mask(QString::fromUtf8(reply->resp()))));
    const QJsonObject object = QJsonDocument::fromJson(reply->resp()).object();
    if (!object.contains(QStringLiteral("code"))) return;
    // A code that is not a number becomes -1 and is handled as an error.
    const int code = object.value(QStringLiteral("code")).toInt(-1);
    if (code != 0) {
        HttpErrorHandler::handleError(code, nullptr, QString());
        return;
    }
    const QJsonValue token = object.value(QStringLiteral("token"));
    // Without a token string the one in use stays in place.
    if (!token.isString()) return;
    PLoginManager::getInstance()->setToken(token.toString());
    GlobalWebSocketManager::getInstance()->setReliableToken(token.toString());
}

void TokenKeeper::slotNetWorkStateChanged(int code) {
    m_timer->setInterval(code > 0 ? m_retryMs : m_keepAliveMs);
    // Restarts the countdown, so the first tick at the new pace comes a full interval after this
    // report.
    m_timer->start();
}

}  // namespace Lyn
