#include "LoopbackHttpsServer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <openssl/crypto.h>
#include <zlib.h>

#include <chrono>
#include <functional>
#include <future>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace SkyvaneServers {

namespace {

// start() and stop() run a call on the server's thread and wait for it. The call goes as an event of its
// own, marked as handed over and taken over, and its end comes back through a promise: ThreadSanitizer
// sees that order, while a blocking queued call orders its functor's writes and reads through Qt's own
// locks, which it cannot see (Qt is built without it). Outside a ThreadSanitizer build the marks are
// nothing.
void markHandedOver(const void* object) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(object));
#else
    (void)object;
#endif
}
void markTakenOver(const void* object) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(object));
#else
    (void)object;
#endif
}

class ServerCall : public QEvent {
public:
    static QEvent::Type kind() {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit ServerCall(std::function<void()> work) : QEvent(kind()), m_work(std::move(work)) {}
    std::future<void> done() { return m_done.get_future(); }
    // On the server's thread, once taken over; the receiver may be gone when it returns.
    void run() {
        m_work();
        m_done.set_value();
    }

private:
    std::function<void()> m_work;
    std::promise<void> m_done;
};

// Runs work on target's thread and returns once it has run there.
void runOnServerThread(QObject* target, std::function<void()> work) {
    auto* call = new ServerCall(std::move(work));
    std::future<void> done = call->done();
    markHandedOver(call);
    QCoreApplication::postEvent(target, call);
    done.wait();
}

// A request head or body larger than this is refused (the connection is closed).
constexpr int kMaxHeadBytes = 64 * 1024;
constexpr qint64 kMaxBodyBytes = 64 * 1024 * 1024;


QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

// The server's thread. OpenSSL keeps per-thread random generators that it frees only when told the
// thread ends.
class LoopbackThread : public QThread {
protected:
    void run() override {
        exec();
        OPENSSL_thread_stop();
    }
};

// One connection: reads one request, answers it as its reply says, closes.
class LoopbackConnection : public QObject {
public:
    LoopbackConnection(QSslSocket* socket, LoopbackHttpsServer* owner) : QObject(socket), m_socket(socket), m_owner(owner) {
        connect(socket, &QSslSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), socket,
                [socket](const QList<QSslError>&) { socket->abort(); });
        // A failed handshake (a client that does not trust us) ends the connection at once.
        connect(socket, &QAbstractSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::RemoteHostClosedError) socket->abort();
        });
    }
    ~LoopbackConnection() override {
        if (m_onClosed) m_onClosed();
    }

private:
    void onReadyRead() {
        if (m_answered) {
            m_socket->readAll();
            return;
        }
        m_buffer += m_socket->readAll();
        if (!m_headParsed) {
            const int end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > kMaxHeadBytes) m_socket->abort();
                return;
            }
            if (!parseHead(m_buffer.left(end))) {
                m_socket->abort();
                return;
            }
            m_buffer.remove(0, end + 4);
            m_headParsed = true;
            if (m_request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0 &&
                m_buffer.size() < m_contentLength) {
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
        }
        if (m_buffer.size() < m_contentLength) return;
        m_request.body = m_buffer.left(static_cast<int>(m_contentLength));
        m_answered = true;
        const ServedReply reply = m_owner->dispatch(m_request);
        m_onClosed = reply.onClosed;
        if (reply.delayMs > 0) {
            QTimer::singleShot(reply.delayMs, this, [this, reply] { answer(reply); });
        } else {
            answer(reply);
        }
    }

    bool parseHead(const QByteArray& head) {
        const QList<QByteArray> lines = head.split('\n');
        if (lines.isEmpty()) return false;
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        if (first.size() < 2) return false;
        m_request.method = first.at(0);
        const QByteArray target = first.at(1);
        const int q = target.indexOf('?');
        m_request.path = q < 0 ? target : target.left(q);
        m_request.query = q < 0 ? QByteArray() : target.mid(q + 1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
            const int colon = line.indexOf(':');
            if (colon <= 0) continue;
            m_request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        bool ok = true;
        const QByteArray length = m_request.header("Content-Length");
        m_contentLength = length.isEmpty() ? 0 : length.toLongLong(&ok);
        return ok && m_contentLength >= 0 && m_contentLength <= kMaxBodyBytes;
    }

    void answer(const ServedReply& reply) {
        if (reply.drop) {
            m_socket->abort();
            return;
        }
        const QByteArray body = reply.gzip ? SkyvaneServers::gzipBytes(reply.body) : reply.body;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        for (const auto& h : reply.headers) head += h.first + ": " + h.second + "\r\n";
        if (reply.gzip) head += "Content-Encoding: gzip\r\n";
        // The length of a HEAD answer is the handler's (the body it describes is not sent).
        const bool headOnly = m_request.method == "HEAD";
        if (!headOnly) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        m_socket->write(head);
        if (headOnly) {
            m_socket->disconnectFromHost();
            return;
        }
        if (reply.stallAfterBytes >= 0) {
            m_socket->write(body.left(static_cast<int>(reply.stallAfterBytes)));
            QTimer::singleShot(reply.stallMs, this, [this] { m_socket->abort(); });
            return;
        }
        if (reply.chunkBytes > 0) {
            m_pending = body;
            auto* timer = new QTimer(this);
            timer->setInterval(reply.chunkIntervalMs);
            const int step = reply.chunkBytes;
            const std::shared_ptr<std::atomic<bool>> release = reply.chunkRelease;
            connect(timer, &QTimer::timeout, this, [this, timer, step, release] {
                const int n = release && release->load() ? m_pending.size() : step;
                m_socket->write(m_pending.left(n));
                m_pending.remove(0, n);
                if (m_pending.isEmpty()) {
                    timer->stop();
                    m_socket->disconnectFromHost();
                }
            });
            timer->start();
            return;
        }
        m_socket->write(body);
        m_socket->disconnectFromHost();
    }

    QSslSocket* m_socket;
    LoopbackHttpsServer* m_owner;
    QByteArray m_buffer;
    QByteArray m_pending;
    ServedRequest m_request;
    qint64 m_contentLength = 0;
    std::function<void()> m_onClosed;
    bool m_headParsed = false;
    bool m_answered = false;
};

class LoopbackHttpsCore : public QTcpServer {
public:
    LoopbackHttpsCore(const TlsIdentity& identity, LoopbackHttpsServer* owner)
        : m_cert(identity.certPem), m_key(identity.keyPem, QSsl::Ec), m_owner(owner) {}

    bool event(QEvent* e) override {
        // A call of start() or stop() was marked handed over before it was posted; its type is read first.
        markTakenOver(e);
        if (e->type() != ServerCall::kind()) return QTcpServer::event(e);
        static_cast<ServerCall*>(e)->run();
        return true;
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_cert);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        new LoopbackConnection(socket, m_owner);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_cert;
    QSslKey m_key;
    LoopbackHttpsServer* m_owner;
};

LoopbackHttpsServer::LoopbackHttpsServer(const TlsIdentity& identity) : m_identity(identity) {}

LoopbackHttpsServer::~LoopbackHttpsServer() { stop(); }

bool LoopbackHttpsServer::start(quint16 port) {
    if (m_thread) return true;
    if (!m_identity.isValid()) return false;
    m_thread = std::make_unique<LoopbackThread>();
    m_thread->setObjectName(QStringLiteral("loopback-https"));
    m_core = new LoopbackHttpsCore(m_identity, this);
    m_core->moveToThread(m_thread.get());
    m_thread->start();
    bool listening = false;
    LoopbackHttpsCore* core = m_core;
    runOnServerThread(core, [core, port, &listening] { listening = core->listen(QHostAddress::LocalHost, port); });
    if (!listening) {
        stop();
        return false;
    }
    m_port = m_core->serverPort();
    return true;
}

void LoopbackHttpsServer::stop() {
    if (!m_thread) return;
    LoopbackHttpsCore* core = m_core;
    runOnServerThread(core, [core] { delete core; });
    m_core = nullptr;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

QString LoopbackHttpsServer::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_port); }

QString LoopbackHttpsServer::url(const QString& path) const { return baseUrl() + path; }

void LoopbackHttpsServer::on(const QByteArray& method, const QByteArray& path, Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes.push_back({method, path, false, std::move(handler)});
}

void LoopbackHttpsServer::onPrefix(const QByteArray& method, const QByteArray& prefix, Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes.push_back({method, prefix, true, std::move(handler)});
}

void LoopbackHttpsServer::clearHandlers() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes.clear();
}

QList<ServedRequest> LoopbackHttpsServer::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

QList<ServedRequest> LoopbackHttpsServer::requestsTo(const QByteArray& path) const {
    QList<ServedRequest> out;
    for (const ServedRequest& r : requests()) {
        if (r.path == path) out << r;
    }
    return out;
}

void LoopbackHttpsServer::clearRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

bool LoopbackHttpsServer::waitForRequests(int count, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                              [&] { return m_requests.size() >= count; });
}

ServedReply LoopbackHttpsServer::dispatch(const ServedRequest& request) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.append(request);
        // The latest registration wins.
        for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
            const bool methodOk = it->method == "*" || it->method == request.method;
            const bool pathOk = it->prefix ? request.path.startsWith(it->path) : request.path == it->path;
            if (methodOk && pathOk) {
                handler = it->handler;
                break;
            }
        }
    }
    m_arrived.notify_all();
    if (!handler) return ServedReply::raw(404, QByteArrayLiteral("not found"), QByteArrayLiteral("text/plain"));
    return handler(request);
}

}  // namespace SkyvaneServers
