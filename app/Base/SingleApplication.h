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
// The 1-byte shared-memory segment decides between copies that start together; the local server tells
// a live first copy from one that crashed (a System V segment and a socket file outlive a killed
// process, so a segment whose server does not answer is stale and is cleared). Both names carry the
// user id, and the server lives in the user's private runtime folder with owner-only access, so other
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
    // Full socket path while this copy listens; empty otherwise.
    QString listeningPath() const;

    // Tests shorten the wait for a silent peer.
    void setReceiveTimeout(int ms) { m_receiveTimeoutMs = ms; }

signals:
    void messageAvailable(QString message);

public slots:
    void receiveMessage();

private:
    bool probeServer() const;
    void startServer();
    void finishMessage(QLocalSocket* socket, const QByteArray& data, bool timedOut);

    QString m_key;
    QString m_serverPath;
    QSharedMemory m_sharedMemory;
    QLocalServer* m_server = nullptr;  // child of this
    bool m_running = false;
    int m_receiveTimeoutMs = kReceiveTimeoutMs;

    static std::unique_ptr<SingleApplication> s_instance;
};

}  // namespace Lyn
