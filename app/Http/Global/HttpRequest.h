#pragma once

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

#include "Base/ServerConfig.h"

struct curl_slist;

namespace Lyn {

// One HTTP request of the libcurl client: URL, body, service environment and header lines. A value:
// copies share one header list, which lives as long as the last copy. A reply takes a copy with a header
// list of its own (detachHeader), so what it appends never reaches the caller's request or another reply.
class HttpRequest {
public:
    HttpRequest();

    void setUrl(const QString& url) { m_url = url; }
    void setData(const QByteArray& data) { m_content = data; }
    void setEnv(ServerConfig::ServerEnv env) { m_env = env; }

    QString url() const { return m_url; }
    QByteArray content() const { return m_content; }
    ServerConfig::ServerEnv env() const { return m_env; }
    // The head of the header list, in the order the lines were added.
    curl_slist* header() const { return m_header.get(); }

    // Appends one "Name:value" line (Latin-1). A line holding CR or LF is refused, so no value can
    // split into two header lines; an empty value is sent as an empty header.
    void setHeader(const QString& line);
    // Appends the standard header set.
    void setJsonRequestHeader();
    // Gives this copy a header list of its own with the same lines; other copies keep the shared one.
    void detachHeader();
    // The standard header lines, their values read now.
    static QStringList standardHeaderLines();
    // The ten lyn-* identification headers of the standard set as (name, value), in their order, the
    // values read now; the Qt request engine sends the same ones.
    static QList<QPair<QString, QString>> standardLynHeaders();

    // The last segment of the URL's path, decoded; the short name of the request in logs.
    QString routing() const;
    // Scheme, authority and "/".
    QString host() const;
    // The log form; never shows a credential of the body.
    QString toLogString() const;

    // The header lines as text, in order (tests and logs).
    QStringList headerLines() const;

private:
    std::shared_ptr<curl_slist> m_header;
    QByteArray m_content;
    QString m_url;
    ServerConfig::ServerEnv m_env;
};

QDebug operator<<(QDebug stream, const HttpRequest& request);

}  // namespace Lyn
