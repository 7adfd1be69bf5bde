#include "Http/Global/HttpRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPlatformUtils.h"
#include "Common/network/HttpDeviceInfo.h"
#include "Http/Global/HttpHeader.h"
#include "Http/Global/HttpUtil.h"
#include "PLogin/PLoginManager.h"
#include "update/PVersionInfo.h"

namespace Lyn {

namespace {

// Constant header values the service identifies this client by.
const char* const kAppId = "3";
const char* const kClientType = "2";
const char* const kNetType = "5";

void freeList(curl_slist* list) { curl_slist_free_all(list); }

}  // namespace

HttpRequest::HttpRequest() : m_env(ServerConfig::GetInstance().GetEnv()) {
    setHeader(HttpHeader::getHeader(HttpHeader::Connection, QStringLiteral("close")));
}

void HttpRequest::setHeader(const QString& line) {
    if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) {
        RUV_LOG_WARNING(QStringLiteral("header line refused, it holds a line break") + QStringLiteral(":") +
                        QStringLiteral("line=%1").arg(RuvDebugString(HttpUtil::maskLogText(line))));
        return;
    }
    QByteArray bytes = line.toLatin1();
    // libcurl drops "Name:" with nothing after the colon; "Name;" sends the header with an empty value.
    const int colon = bytes.indexOf(':');
    if (colon > 0 && bytes.mid(colon + 1).trimmed().isEmpty()) {
        bytes.truncate(colon);
        bytes.append(';');
    }
    curl_slist* head = m_header.get();
    curl_slist* appended = curl_slist_append(head, bytes.constData());
    if (!appended) {
        RUV_LOG_CRITICAL(QStringLiteral("curl_slist_append failed"));
        return;
    }
    if (!head) m_header = std::shared_ptr<curl_slist>(appended, &freeList);
}

void HttpRequest::detachHeader() {
    curl_slist* own = nullptr;
    for (const curl_slist* item = m_header.get(); item; item = item->next) {
        curl_slist* appended = curl_slist_append(own, item->data);
        if (!appended) {
            RUV_LOG_CRITICAL(QStringLiteral("curl_slist_append failed"));
            break;
        }
        own = appended;
    }
    m_header = own ? std::shared_ptr<curl_slist>(own, &freeList) : std::shared_ptr<curl_slist>();
}

QList<QPair<QString, QString>> HttpRequest::standardLynHeaders() {
    const PLoginManager::Info info = PLoginManager::getInstance()->getInfo();
    return {
        {QStringLiteral("lyn-version"), PVersionInfo::getAppVerionInfo().fullVersionString()},
        {QStringLiteral("lyn-appid"), QString::fromLatin1(kAppId)},
        {QStringLiteral("lyn-uid"), QString::number(info.uid)},
        {QStringLiteral("lyn-token"), info.token},
        {QStringLiteral("lyn-brand"), HttpDeviceInfo::brand()},
        {QStringLiteral("lyn-model"), HttpDeviceInfo::model()},
        {QStringLiteral("lyn-type"), QString::fromLatin1(kClientType)},
        {QStringLiteral("lyn-nettype"), QString::fromLatin1(kNetType)},
        {QStringLiteral("lyn-sysver"), PPlatformUtils::getSysVersionToBase64()},
        {QStringLiteral("lyn-orgid"), QString::number(info.org_id)},
    };
}

QStringList HttpRequest::standardHeaderLines() {
    QStringList lines;
    for (const auto& header : standardLynHeaders()) lines << HttpHeader::getRawHeader(header.first, header.second);
    lines << HttpHeader::getHeader(HttpHeader::ContentType, QStringLiteral("application/json"));
    return lines;
}

void HttpRequest::setJsonRequestHeader() {
    for (const QString& line : standardHeaderLines()) setHeader(line);
}

QString HttpRequest::routing() const {
    const QString path = QUrl(m_url).path(QUrl::FullyDecoded);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString HttpRequest::host() const {
    QString text = QUrl(m_url).adjusted(QUrl::RemovePath | QUrl::RemoveFilename | QUrl::RemoveQuery |
                                        QUrl::RemoveFragment)
                       .toString();
    if (!text.endsWith(QLatin1Char('/'))) text += QLatin1Char('/');
    return text;
}

QString HttpRequest::toLogString() const {
    const QString content = HttpUtil::maskLogText(QString::fromUtf8(HttpUtil::maskJsonBody(m_content)));
    QString text;
    {
        QDebug stream(&text);
        stream.nospace() << "host=" << host() << "," << "url=" << HttpUtil::maskLogText(m_url) << ","
                         << "routing=" << routing() << "," << "content=" << content;
    }
    return text;
}

QStringList HttpRequest::headerLines() const {
    QStringList lines;
    for (const curl_slist* item = m_header.get(); item; item = item->next) {
        lines << QString::fromLatin1(item->data);
    }
    return lines;
}

QDebug operator<<(QDebug stream, const HttpRequest& request) {
    QDebugStateSaver saver(stream);
    stream.noquote() << request.toLogString();
    return stream;
}

}  // namespace Lyn
