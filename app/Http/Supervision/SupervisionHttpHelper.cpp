#include "Http/Supervision/SupervisionHttpHelper.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpUtil.h"

namespace Lyn {

const QString SupervisionHttpHelper::kRouteRtClass = QStringLiteral("rtclass");
const QString SupervisionHttpHelper::kRouteAddr = QStringLiteral("addr");
const QString SupervisionHttpHelper::kRouteOrgConf = QStringLiteral("org_conf");

namespace {

constexpr int kMaxPort = 65535;

// The organisation a POST asked for, or nullopt-like false when its body names none.
bool requestedOrg(HttpReply* reply, int* orgId) {
    const QJsonValue value = QJsonDocument::fromJson(reply->request().content()).object().value(QStringLiteral("biz_type"));
    if (!value.isDouble()) return false;
    *orgId = value.toInt();
    return true;
}

}  // namespace

SupervisionHttpHelper::SupervisionHttpHelper(QObject* parent) : HttpHelperBase(parent) {
    qRegisterMetaType<QVector<Lyn::SupervisionCourseInfo>>("QVector<Lyn::SupervisionCourseInfo>");
    qRegisterMetaType<Lyn::GetOrgConfReponse>("Lyn::GetOrgConfReponse");
}

QByteArray SupervisionHttpHelper::orgBody(int orgId) {
    QJsonObject body;
    body.insert(QStringLiteral("biz_type"), orgId);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void SupervisionHttpHelper::fetchFullCourse(int orgId) {
    m_latestCourseOrg = orgId;
    GlobalNetworkManager::GetInstance()->postJsonRequest(
        ServerConfig::GetInstance().getUrl(ServerConfig::MonitorRtClass), orgBody(orgId), this);
}

void SupervisionHttpHelper::fetchMonitorHost() {
    GlobalNetworkManager::GetInstance()->getUrlRequest(ServerConfig::GetInstance().getUrl(ServerConfig::MonitorAddr),
                                                       this);
}

void SupervisionHttpHelper::fetchOrgConf(int orgId) {
    m_latestConfOrg = orgId;
    GlobalNetworkManager::GetInstance()->postJsonRequest(ServerConfig::GetInstance().getUrl(ServerConfig::OrgConf),
                                                         orgBody(orgId), this);
}

bool SupervisionHttpHelper::isValidHostAddress(const QString& address) {
    const int colon = address.indexOf(QLatin1Char(':'));
    if (colon <= 0) return false;
    const QString host = address.left(colon);
    const QString portText = address.mid(colon + 1);
    if (host.trimmed() != host || portText.isEmpty() || portText.size() > 5) return false;
    for (const QChar c : portText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    const int port = portText.toInt();
    return port >= 1 && port <= kMaxPort;
}

bool SupervisionHttpHelper::isCurrent(HttpReply* reply, int latestOrgId) const {
    int orgId = 0;
    if (!requestedOrg(reply, &orgId) || orgId == latestOrgId) return true;
    RUV_LOG_INFO(QStringLiteral("reply of an organisation no longer chosen dropped") + QStringLiteral(":") +
                 QStringLiteral("routing=%1").arg(RuvDebugString(reply->request().routing())) + QStringLiteral(",") +
                 QStringLiteral("biz_type=%1").arg(RuvDebugString(orgId)) + QStringLiteral(",") +
                 QStringLiteral("latest=%1").arg(RuvDebugString(latestOrgId)));
    return false;
}

void SupervisionHttpHelper::processReply(HttpReply* reply) {
    const QString routing = reply->request().routing();
    RUV_LOG_INFO(QStringLiteral("routing=%1").arg(RuvDebugString(routing)));
    if (routing == kRouteRtClass) {
        if (!isCurrent(reply, m_latestCourseOrg)) return;
        // The body lists every running class's host phone: the log shows their last four digits only.
        RUV_LOG_INFO(QStringLiteral("reply->resp()=%1").arg(RuvDebugString(HttpUtil::maskReplyBody(reply->resp()))));
        JSONValueConverter<GetSupervisionInfoResponse> converter;
        GetSupervisionInfoResponse::RegisterJSONConverter(&converter);
        GetSupervisionInfoResponse resp;
        converter.Convert(reply->resp(), &resp);
        if (resp.code != 0) {
            emit fetchCourseNetError();
        } else {
            emit fetchCourseFinished(resp.infos);
        }
    } else if (routing == kRouteAddr) {
        JSONValueConverter<MonitorHostAddress> converter;
        MonitorHostAddress::RegisterJSONConverter(&converter);
        MonitorHostAddress resp;
        converter.Convert(reply->resp(), &resp);
        if (resp.code != 0) {
            emit fetchMonitorHostNetError();
        } else if (!isValidHostAddress(resp.service_addr)) {
            // Without "host:port" the thumbnails could only go nowhere: count it as a failed request.
            RUV_LOG_WARNING(QStringLiteral("peek server address refused") + QStringLiteral(":") +
                            QStringLiteral("service_addr=%1").arg(RuvDebugString(resp.service_addr)));
            emit fetchMonitorHostNetError();
        } else {
            emit fetchMonitorHostReply(resp.service_addr);
        }
    } else if (routing == kRouteOrgConf) {
        if (!isCurrent(reply, m_latestConfOrg)) return;
        JSONValueConverter<GetOrgConfReponse> converter;
        GetOrgConfReponse::RegisterJSONConverter(&converter);
        GetOrgConfReponse resp;
        converter.Convert(reply->resp(), &resp);
        RUV_LOG_INFO(QStringLiteral("resp=%1").arg(RuvDebugString(resp.toLogString())));
        emit sigOrgConfFinished(resp, resp.code == 0);
    }
}

void SupervisionHttpHelper::processNetError(HttpReply* reply) {
    const QString routing = reply->request().routing();
    if (routing == kRouteRtClass) {
        if (isCurrent(reply, m_latestCourseOrg)) emit fetchCourseNetError();
    } else if (routing == kRouteAddr) {
        emit fetchMonitorHostNetError();
    } else if (routing == kRouteOrgConf) {
        if (isCurrent(reply, m_latestConfOrg)) emit sigOrgConfFinished(GetOrgConfReponse(), false);
    }
}

void SupervisionHttpHelper::processHttpError(HttpReply* reply) {
    RUV_LOG_WARNING(QStringLiteral("routing=%1").arg(RuvDebugString(reply->request().routing())) +
                    QStringLiteral(",") + QStringLiteral("httpError=%1").arg(RuvDebugString(reply->httpError())));
    processNetError(reply);
}

}  // namespace Lyn
