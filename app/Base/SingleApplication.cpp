#include "Base/SingleApplication.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

std::unique_ptr<SingleApplication> SingleApplication::s_instance;

namespace {
// Size of the shared-memory segment: it only has to exist.
constexpr int kSegmentBytes = 1;
// Exit code of the event loop when a copy is asked to quit.
constexpr int kExitCode = 0;
// Pause between attempts to reach a first copy that is not listening yet.
constexpr unsigned long kConnectRetryMs = 10;
}  // namespace

SingleApplication* SingleApplication::CreateSingleApp(const QString& key) {
    if (!s_instance) s_instance = std::make_unique<SingleApplication>(key);
    return s_instance.get();
}

SingleApplication* SingleApplication::GetSingleApp() { return s_instance.get(); }

void SingleApplication::DestroySingleApp() { s_instance.reset(); }

QString SingleApplication::userKeyName(const QString& key, uint uid) {
    return key + QLatin1Char('_') + QString::number(uid);
}

QString SingleApplication::serverPath(const QString& key) {
    const QString name = userKeyName(key, static_cast<uint>(::getuid()));
    // The runtime folder is the user's own (mode 0700); without one Qt's temporary folder is used and
    // the socket itself still allows only its owner.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

QString SingleApplication::lockPath(const QString& key) {
    const QString name = userKeyName(key, static_cast<uint>(::getuid())) + QStringLiteral(".lock");
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(name);
}

SingleApplication::SingleApplication(const QString& key) : m_key(key), m_serverPath(serverPath(key)) {
    bool lockFailed = false;
    if (!takeLock(&lockFailed)) {
        if (lockFailed) {
            RUV_LOG_CRITICAL(QStringLiteral("Unable to create single instance.") + QStringLiteral(":") +
                             QStringLiteral("lock=%1").arg(RuvDebugString(lockPath(key))));
            return;
        }
        m_running = true;
        return;
    }
    // This copy is the first. A segment that exists now was left by a crashed copy: detaching the last
    // attachment removes it.
    m_sharedMemory.setKey(userKeyName(key, static_cast<uint>(::getuid())));
    if (m_sharedMemory.attach(QSharedMemory::ReadWrite)) {
        RUV_LOG_WARNING(QStringLiteral("stale single instance cleared") + QStringLiteral(":") +
                        QStringLiteral("key=%1").arg(RuvDebugString(m_sharedMemory.key())));
        m_sharedMemory.detach();
    }
    if (!m_sharedMemory.create(kSegmentBytes, QSharedMemory::ReadWrite)) {
        // The lock guards the program without it.
        RUV_LOG_WARNING(QStringLiteral("single instance segment not made") + QStringLiteral(":") +
                        QStringLiteral("error=%1").arg(RuvDebugString(m_sharedMemory.errorString())));
    }
    startServer();
}

SingleApplication::~SingleApplication() {
    if (m_sharedMemory.isAttached()) m_sharedMemory.detach();
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    // Last: a copy that starts now finds the server gone and takes over.
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

bool SingleApplication::takeLock(bool* lockFailed) {
    const QByteArray path = QFile::encodeName(lockPath(m_key));
    // Owner-only, never through a link another user could have planted.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *lockFailed = true;
        return false;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        *lockFailed = errno != EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

QString SingleApplication::listeningPath() const {
    return (m_server && m_server->isListening()) ? m_server->fullServerName() : QString();
}

void SingleApplication::startServer() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplication::receiveMessage);
    // A socket file left by a crashed copy would make listen fail.
    QLocalServer::removeServer(m_serverPath);
    if (!m_server->listen(m_serverPath)) {
        RUV_LOG_CRITICAL(QStringLiteral("single instance listen failed") + QStringLiteral(":") +
                         QStringLiteral("path=%1").arg(RuvDebugString(m_serverPath)) + QStringLiteral(",") +
                         QStringLiteral("error=%1").arg(RuvDebugString(m_server->errorString())));
    }
}

void SingleApplication::receiveMessage() {
    // Each connection is read as its data comes, so a silent peer never blocks the GUI thread.
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!socket) break;
        auto buffer = std::make_shared<QByteArray>();
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] { buffer->append(socket->readAll()); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            finishMessage(socket, *buffer, false);
        });
        connect(timer, &QTimer::timeout, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            finishMessage(socket, *buffer, true);
        });
        timer->start(m_receiveTimeoutMs);
        buffer->append(socket->readAll());
        if (socket->state() != QLocalSocket::ConnectedState) finishMessage(socket, *buffer, false);
    }
}

void SingleApplication::finishMessage(QLocalSocket* socket, const QByteArray& data, bool timedOut) {
    QObject::disconnect(socket, nullptr, this, nullptr);
    for (QTimer* timer : socket->findChildren<QTimer*>()) QObject::disconnect(timer, nullptr, this, nullptr);
    const QString error = socket->errorString();
    socket->abort();
    socket->deleteLater();
    if (data.isEmpty()) {
        // A peer that only checks whether a copy runs connects and leaves without data.
        if (timedOut) RUV_LOG_CRITICAL(QStringLiteral("single instance read failed:") + error);
        return;
    }
    const int zero = data.indexOf('\0');
    const QString message = QString::fromUtf8(zero < 0 ? data : data.left(zero));
    RUV_LOG_INFO(QStringLiteral("single instance message") + QStringLiteral(":") +
                 QStringLiteral("message=%1").arg(RuvDebugString(message)));
    emit messageAvailable(message);
    if (message == QLatin1String(APP_EXIT_MSG)) QCoreApplication::exit(kExitCode);
}

bool SingleApplication::sendMessage(const QString& message) {
    if (!m_running) return false;
    QLocalSocket socket;
    // The first copy may hold the lock but not listen yet (it started a moment ago): try again until the
    // connect limit.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        socket.connectToServer(m_serverPath, QIODevice::WriteOnly);
        const int left = kConnectTimeoutMs - static_cast<int>(waited.elapsed());
        if (left > 0 && socket.waitForConnected(left)) break;
        if (waited.elapsed() >= kConnectTimeoutMs) {
            RUV_LOG_CRITICAL(QStringLiteral("single instance connect failed:") + socket.errorString());
            return false;
        }
        socket.abort();
        QThread::msleep(kConnectRetryMs);
    }
    socket.write(message.toUtf8());
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(kWriteTimeoutMs)) {
        RUV_LOG_CRITICAL(QStringLiteral("single instance write failed:") + socket.errorString());
        return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWriteTimeoutMs);
    return true;
}

}  // namespace Lyn
