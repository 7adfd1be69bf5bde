#include "PushServiceEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace SkyvaneServers {

namespace {

// Transport message ids are the push server's own; the door sends application messages only.
constexpr int kFirstTransportId = 10;
constexpr int kLastTransportId = 17;

}  // namespace

void PushServiceEndpoints::install(LoopbackHttpsServer& server, push_test::PushServer& push) {
    server.on("POST", "/local/push", [&push](const ServedRequest& request) {
        const QJsonObject body = request.json();
        const double uid = body.value(QStringLiteral("uid")).toDouble(-1);
        const double msgid = body.value(QStringLiteral("msgid")).toDouble(-1);
        const double channel = body.value(QStringLiteral("channel")).toDouble(1);
        if (uid < 1 || uid > 4294967295.0 || msgid < 1 || msgid > 65535 ||
            (msgid >= kFirstTransportId && msgid <= kLastTransportId) || (channel != 1 && channel != 2 && channel != 3)) {
            return ServedReply::envelope(2, QStringLiteral("bad request"));
        }
        const QJsonValue data = body.value(QStringLiteral("data"));
        QByteArray payload;
        if (data.isString()) {
            payload = data.toString().toUtf8();
        } else if (data.isObject()) {
            payload = QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact);
        } else if (data.isArray()) {
            payload = QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact);
        }
        const bool sent = push.push(static_cast<uint32_t>(uid), static_cast<uint16_t>(msgid),
                                    static_cast<uint16_t>(channel), payload.toStdString());
        return sent ? ServedReply::envelope(0, QStringLiteral("ok"))
                    : ServedReply::envelope(1, QStringLiteral("user not connected"));
    });
}

}  // namespace SkyvaneServers
