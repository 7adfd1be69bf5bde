#pragma once

#include <QObject>
#include <QSharedMemory>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace Lyn {

// Names the two programs use to find and start each other.
inline constexpr char MAIN_APP_IDENTIFIER[] = "skyvane";
inline constexpr char UPLOADER_IDENTTIFIER[] = "skyvane_uploader";
inline constexpr char LOG_UPLOADER_EXE[] = "skyvane_loguploader";
inline constexpr char MAIN_RPOC_EXE[] = "skyvane";
// Asks the running copy to show itself (only passed on to listeners).
inline constexpr char APP_SHOW_MSG[] = "app_show";
// Asks the running copy to quit; the guard acts on it itself.
inline constexpr char APP_EXIT_MSG[] = "app_exit";

// Keeps a program to one running copy per system user and lets a second copy pass a short text to
// the first over a local socket.
//
// Who is first is decided by an exclusive lock (flock) on a file beside the socket: taking it is atomic,
// so of two copies that start together exactly one wins, and the kernel releases it when its holder ends
// in any way, so a crashed copy never blocks the next one. The first copy then owns the 1-byte
// shared-memory segment (a segment left by a crashed copy is cleared) and listens on the local server. A
// second copy that finds the lock taken gives way; its messages wait for the first copy's server within
// the connect limit, so one sent while the first copy is still starting arrives too. All names carry the
// user id, and lock and socket live in the user's private runtime folder with owner-only access, so other
// users can neither block nor stop the guarded program.
class SingleApplication : public QObject {
    Q_OBJECT
public:
    // Limits of one message exchange.
    static constexpr int kConnectTimeoutMs = 1000;
    static constexpr int kWriteTimeoutMs = 1000;
    // A connected peer that has not finished its message by then is dropped.
    static constexpr int kReceiveTimeoutMs = 1000;

    static SingleApplication* CreateSingleApp(const QString& key);
    static SingleApplication* GetSingleApp();
    static void DestroySingleApp();

    // A guard of its own (the process-wide one comes from CreateSingleApp).
    explicit SingleApplication(const QString& key);
    ~SingleApplication() override;

    bool isRunning() const { return m_running; }
    bool sendMessage(const QString& message);

    // The per-user name of a key, used for the shared-memory segment and the server socket.
    static QString userKeyName(const QString& key, uint uid);
    // Where the server of key listens for the current user.
    static QString serverPath(const QString& key);
    // The lock file that decides the first copy of key for the current user.
    static QString lockPath(const QString& key);
    // Full socket path while this copy listens; empty otherwise.
    QString listeningPath() const;

    // Tests shorten the wait for a silent peer.
    void setReceiveTimeout(int ms) { m_receiveTimeoutMs = ms; }

signals:
    void messageAvailable(QString message);

public slots:
    void receiveMessage();

private:
    // Takes the key's lock; true when this copy holds it now. A lock file that cannot be opened leaves the
    // copy unguarded (lockFailed).
    bool takeLock(bool* lockFailed);
    void startServer();
    void finishMessage(QLocalSocket* socket, const QByteArray& data, bool timedOut);

    QString m_key;
    QString m_serverPath;
    int m_lockFd = -1;  // open while this copy is the first
    QSharedMemory m_sharedMemory;
    QLocalServer* m_server = nullptr;  // child of this
    bool m_running = false;
    int m_receiveTimeoutMs = kReceiveTimeoutMs;

    static std::unique_ptr<SingleApplication> s_instance;
};

}  // namespace Lyn
