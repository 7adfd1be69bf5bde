#pragma once

#include <QNetworkRequest>
#include <QObject>

#include "update/PBaseRequestAction.h"

// The upgrade check: a POST with an empty body to the URL table's "/client/upgrade/check". It waits
// 3000 ms and is not retried, so start-up never waits much longer than that for the service.
class PUpdateRequestAction : public PBaseRequestAction {
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 3000;
    static constexpr int kMaxRetryTime = 0;

    explicit PUpdateRequestAction(QObject* parent = nullptr);

    // A new action (funType 0, no parent) with the check's time-out and no retry; it deletes itself
    // after it has reported.
    static PUpdateRequestAction* createUpdateAction();

    int getHttpType() const override;
    QNetworkRequest getRequest() const override;

    // Tests send the check elsewhere; empty (the default): the URL table's address.
    void setUrl(const QString& url) { m_url = url; }

private:
    QString m_url;
};
