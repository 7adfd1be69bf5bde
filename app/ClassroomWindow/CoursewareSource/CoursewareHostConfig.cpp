/*
 * Turns a network reply into the list of courseware sources the user may see. updateConfig starts
 * the request, and the answer comes back through processReply or one of the two error handlers.
 * Either way m_busy is released and one signal tells the outcome. On success the hosts of the
 * whole list are registered before the filtered list is announced.
 */
#include "ClassroomWindow/CoursewareSource/CoursewareHostConfig.h"

#include "Base/ServerConfig.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceUrlMaker.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpReply.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

CoursewareHostConfig::CoursewareHostConfig(QObject* parent) : HttpHelperBase(parent) {
    // A queued connection looks the argument type up by name, so this matches the spelling in the
    // signal.
    qRegisterMetaType<QVector<CoursewareSourceInfo>>("QVector<Lyn::CoursewareSourceInfo>");
}

void CoursewareHostConfig::updateConfig() {
    if (m_busy) return;
    m_busy = true;
    GlobalNetworkManager::GetInstance()->getUrlRequest(
        ServerConfig::GetInstance().getUrl(ServerConfig::NetdiskSourceInfo), this);
}

void CoursewareHostConfig::processReply(HttpReply* reply) { parseResponse(reply->resp()); }

void CoursewareHostConfig::processNetError(HttpReply*) { fail(); }

void CoursewareHostConfig::processHttpError(HttpReply*) { fail(); }

void CoursewareHostConfig::fail() {
    // Released before the signal, so a slot that retries through updateConfig is not dropped.
    m_busy = false;
    emit configUpdateFailed();
}

void CoursewareHostConfig::parseResponse(const QByteArray& body) {
    CoursewareSourceResponse response;
    // A service that says it failed is a failure, not an empty list.
    if (!CoursewareSourceResponse::read(body, &response)) {
        RUV_LOG_WARNING(QStringLiteral("courseware source config refused"));
        fail();
        return;
    }
    // Must come before the signal: a slot that builds a source address at once needs the new hosts
    // to decide about the token.
    CoursewareSourceUrlMaker::setSourceHosts(response.sourceInfo);
    const QVector<CoursewareSourceInfo> visible = sourceFilter(response.sourceInfo);
    emit configUpdated(visible);
    m_busy = false;
}

QVector<CoursewareSourceInfo> CoursewareHostConfig::sourceFilter(const QVector<CoursewareSourceInfo>& sources) {
    QVector<CoursewareSourceInfo> out;
    for (const CoursewareSourceInfo& source : sources) {
        // A list of 2 and 5 admits business type 5 and hides the source from 3.
        if (source.biz_whitelist.isEmpty() ||
            source.biz_whitelist.contains(PLoginManager::getInstance()->getInfo().biz_type)) {
            out.append(source);
        }
    }
    return out;
}

}  // namespace Lyn
