#include "Http/Global/HttpReply.h"

#include "Http/Global/HttpHeader.h"

#include <QUrl>

#include <curl/curl.h>

namespace Lyn {

namespace {
constexpr int kHttpOk = 200;
}

HttpReply::HttpReply() = default;

// The reply's header list is its own and goes with it.
HttpReply::~HttpReply() = default;

bool HttpReply::hasError() const {
    return (m_error != 0 && m_error != kAbortedByCallback) || m_httpError != kHttpOk;
}

const char* HttpReply::errorString() const { return curl_easy_strerror(static_cast<CURLcode>(m_error)); }

QString HttpReply::errorText() const {
    if (m_error == 0 && m_httpError != kHttpOk) return QStringLiteral("HTTP %1").arg(m_httpError);
    return QString::fromUtf8(errorString());
}

void HttpReply::setRequest(const HttpRequest& request) {
    m_request = request;
    // The common set goes onto a list of the reply's own: appended to the shared one, it would grow the
    // caller's request with every post and change a list libcurl may be sending for an earlier reply.
    m_request.detachHeader();
    setCommonHeader();
}

void HttpReply::setCommonHeader() {
    m_request.setJsonRequestHeader();
    m_request.setHeader(HttpHeader::getHeader(HttpHeader::Connection, QStringLiteral("close")));
}

void HttpReply::setStopped(bool stopped) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = stopped;
}

bool HttpReply::isStopped() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}

void HttpReply::attach(const char* data, size_t len) { m_resp.append(data, static_cast<int>(len)); }

void HttpReply::attachHeader(const char* data, size_t len) { m_headerText.append(data, static_cast<int>(len)); }

bool HttpReply::transServiceHost() {
    if (m_fallbackHosts.isEmpty()) return false;
    const QUrl entry(m_fallbackHosts.first());
    QString hostText = entry.toString(QUrl::RemoveScheme | QUrl::RemovePort);
    hostText.remove(QLatin1Char('/'));
    QUrl url(m_request.url());
    url.setHost(hostText, QUrl::DecodedMode);
    url.setScheme(entry.scheme());
    url.setPort(entry.port());
    url.setQuery(QStringLiteral("retry=1"));
    m_request.setUrl(url.toString());
    m_error = 0;
    m_httpError = 0;
    m_resp.clear();
    m_headerText.clear();
    setStopped(false);
    m_fallbackHosts.removeFirst();
    return true;
}

}  // namespace Lyn
