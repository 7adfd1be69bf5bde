#include "LoopbackHttpTypes.h"

#include <zlib.h>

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

QByteArray gzipBytes(const QByteArray& data) {
    z_stream stream{};
    // 31: zlib's gzip wrapper.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    QByteArray out;
    out.resize(static_cast<int>(deflateBound(&stream, static_cast<uLong>(data.size()))) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

}  // namespace SkyvaneServers
