#pragma once

#include <QList>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "LoopbackHttpTypes.h"
#include "TestCertificates.h"

namespace SkyvaneServers {

class LoopbackHttpsCore;

// An HTTPS/1.1 server on 127.0.0.1 that runs on a thread of its own, answers every request from the
// handler registered for its method and path, and records every request (headers in wire order and
// body). One connection carries one request; the server closes it after the answer. A HEAD answer has
// no body and carries "Content-Length" only when the handler gives one.
//
// An endpoint is one call:
//   server.on("POST", "/user/auth/keepalive", [](const ServedRequest& r) {
//       return ServedReply::envelope(0, "ok", {{"server_now_ts", 1700000000}});
//   });
class LoopbackHttpsServer {
public:
    explicit LoopbackHttpsServer(const TlsIdentity& identity);
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port). False when the port cannot be had.
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const { return m_port; }
    // "https://127.0.0.1:<port>" and that followed by path.
    QString baseUrl() const;
    QString url(const QString& path) const;

    // method "*" matches any method. A later registration for the same method and path wins.
    void on(const QByteArray& method, const QByteArray& path, Handler handler);
    // Every path that starts with prefix (file trees).
    void onPrefix(const QByteArray& method, const QByteArray& prefix, Handler handler);
    void clearHandlers();

    QList<ServedRequest> requests() const;
    QList<ServedRequest> requestsTo(const QByteArray& path) const;
    void clearRequests();
    // Blocks (without an event loop) until count requests arrived in all; false after the time-out (by
    // default the suite's wait for what must come, SkyvaneTest::kWaitMs).
    bool waitForRequests(int count, int timeout_ms = 60000) const;

    // Used by the server's thread.
    ServedReply dispatch(const ServedRequest& request);

private:
    struct Route {
        QByteArray method;
        QByteArray path;
        bool prefix = false;
        Handler handler;
    };

    TlsIdentity m_identity;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
    LoopbackHttpsCore* m_core = nullptr;  // lives on m_thread, deleted there by stop()

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<Route> m_routes;
    QList<ServedRequest> m_requests;
};

}  // namespace SkyvaneServers
