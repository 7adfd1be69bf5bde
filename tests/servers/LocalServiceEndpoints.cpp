#include "LocalServiceEndpoints.h"

#include <QDateTime>

namespace SkyvaneServers {

void LocalServiceEndpoints::install(LoopbackHttpsServer& server) {
    // Token keep-alive and server time.
    server.on("POST", "/user/auth/keepalive", [](const ServedRequest&) {
        return ServedReply::envelope(0, QStringLiteral("ok"),
                                     {{QStringLiteral("server_now_ts"), QDateTime::currentSecsSinceEpoch()}});
    });
    // Usage events are taken and dropped.
    server.on("POST", "/event/report", [](const ServedRequest&) { return ServedReply::envelope(0, QStringLiteral("ok")); });
}

}  // namespace SkyvaneServers
