/*
 * Prepares the update check's request: the base class builds it, and getRequest then replaces the
 * address with the one set on the action or, if none is set, with the server table's entry, looked
 * up at each call.
 */
#include "update/PUpdateRequestAction.h"

#include <QUrl>

#include "Base/ServerConfig.h"

PUpdateRequestAction::PUpdateRequestAction(QObject* parent) : PBaseRequestAction(0, parent) {}

PUpdateRequestAction* PUpdateRequestAction::createUpdateAction() {
    auto* action = new PUpdateRequestAction();
    action->m_timeout = kTimeoutMs;
    action->m_maxRetryTime = kMaxRetryTime;
    return action;
}

int PUpdateRequestAction::getHttpType() const { return kHttpPost; }

QNetworkRequest PUpdateRequestAction::getRequest() const {
    QNetworkRequest request = PBaseRequestAction::getRequest();
    const QString url =
        m_url.isEmpty() ? Lyn::ServerConfig::GetInstance().getUrl(Lyn::ServerConfig::UpgradeCheck) : m_url;
    request.setUrl(QUrl(url));
    return request;
}
