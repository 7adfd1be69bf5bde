#include "LoopbackHttpTypes.h"

#include <QJsonDocument>

namespace SkyvaneServers {

QByteArray ServedRequest::header(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    }
    return QByteArray();
}

QByteArrayList ServedRequest::headerLines() const {
    QByteArrayList lines;
    for (const auto& h : headers) lines << h.first + ':' + h.second;
    return lines;
}

int ServedRequest::headerCount(const QByteArray& name) const {
    int n = 0;
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) ++n;
    }
    return n;
}

QJsonObject ServedRequest::json() const { return QJsonDocument::fromJson(body).object(); }

ServedReply ServedReply::envelope(int code, const QString& msg, const QJsonObject& extra) {
    QJsonObject object = extra;
    object.insert(QStringLiteral("code"), code);
    object.insert(QStringLiteral("msg"), msg);
    return json(object);
}

ServedReply ServedReply::json(const QJsonObject& object, int status) {
    return raw(status, QJsonDocument(object).toJson(QJsonDocument::Compact), QByteArrayLiteral("application/json"));
}

ServedReply ServedReply::raw(int status, const QByteArray& body, const QByteArray& contentType) {
    ServedReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append({QByteArrayLiteral("Content-Type"), contentType});
    return reply;
}

ServedReply ServedReply::malformedJson() {
    return raw(200, QByteArrayLiteral("{\"code\":0,\"msg\":"), QByteArrayLiteral("application/json"));
}

}  // namespace SkyvaneServers
