#pragma once

#include <QString>
#include <QVector>

#include "Http/Global/HttpHelperBase.h"
#include "Http/Supervision/GetOrgConfReponse.h"
#include "Http/Supervision/GetSupervisionInfoResponse.h"
#include "Http/Supervision/MonitorHostAddress.h"
#include "Http/Supervision/SupervisionCourseInfo.h"

namespace Lyn {

// The client of the supervision service: an organisation's running courses, the peek server's address
// and an organisation's configuration (subjects, grades, departments, the organisations the user may
// choose). Replies are recognised by the last path segment of their request. Whoever needs a request
// owns an instance. GUI thread only.
//
// Of several requests of one kind in flight only the answer to the latest one counts: a reply to a
// request for another organisation than the latest one asked for is dropped (with a log line), so a
// slow answer for an organisation the user left cannot replace the chosen one's.
class SupervisionHttpHelper : public HttpHelperBase {
    Q_OBJECT

public:
    static const QString kRouteRtClass;
    static const QString kRouteAddr;
    static const QString kRouteOrgConf;

    explicit SupervisionHttpHelper(QObject* parent = nullptr);

    void fetchFullCourse(int orgId);
    void fetchMonitorHost();
    void fetchOrgConf(int orgId);

    // "host:port" with a host of its own and a decimal port 1-65535; the peek server's address form.
    static bool isValidHostAddress(const QString& address);
    // The body of the two POSTs: {"biz_type":orgId}, compact.
    static QByteArray orgBody(int orgId);

signals:
    void fetchCourseFinished(const QVector<Lyn::SupervisionCourseInfo>& info);
    void fetchCourseNetError();
    void fetchMonitorHostReply(const QString& address);
    void fetchMonitorHostNetError();
    void sigOrgConfFinished(const Lyn::GetOrgConfReponse& resp, bool ok);

protected:
    void processReply(HttpReply* reply) override;
    void processNetError(HttpReply* reply) override;
    // An HTTP status other than 200 fails like a transport failure: the owners are told either way.
    void processHttpError(HttpReply* reply) override;

private:
    // False when the reply answers a request for another organisation than the latest one of its kind.
    bool isCurrent(HttpReply* reply, int latestOrgId) const;

    int m_latestCourseOrg = 0;
    int m_latestConfOrg = 0;
};

}  // namespace Lyn
