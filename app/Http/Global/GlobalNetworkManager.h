#pragma once

#include <QObject>
#include <QPointer>

#include "Http/Global/HttpProgressReply.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"

namespace Lyn {

class HttpHelperBase;
class HttpThread;

// The HTTP client's entry point on the GUI thread: queues requests for the worker thread, turns the
// worker's outcome into the reply's signals and reports the network state and fatal 401s.
class GlobalNetworkManager : public QObject {
    Q_OBJECT

public:
    enum HttpState : int {
        Normal = 0,
        Failing = 1,
    };
    Q_ENUM(HttpState)

    static constexpr int kHttpUnauthorized = 401;
    // How long exitThread waits for the worker to finish after it stopped.
    static constexpr unsigned long kExitWaitMs = 2000;

    static GlobalNetworkManager* GetInstance();
    ~GlobalNetworkManager() override;

    // The caller owns the returned reply once it has finished and deletes it (deleteLater).
    HttpReply* createNetworkTask(const HttpRequest& request, HttpReply::Method method);
    HttpReply* post(const HttpRequest& request);
    HttpReply* get(const HttpRequest& request);
    HttpProgressReply* download(const HttpRequest& request);

    // Requests whose replies go to client's processReply / processNetError; the reply is deleted
    // after the client saw it, and also when the client is gone by then.
    void postJsonRequest(const QString& url, const QByteArray& body, HttpHelperBase* client);
    void getUrlRequest(const QString& url, HttpHelperBase* client);

    static bool ifCompressedEncoding(HttpReply* reply);

    void startThread();
    void exitThread();
    bool isFailing() const { return m_failing; }
    // Replies queued or in transfer whose outcome has not been delivered yet.
    int pendingReplies() const { return m_pending; }

signals:
    void netWorkStateChanged(Lyn::GlobalNetworkManager::HttpState state);
    void httpFatalErrorOccurred();

public slots:
    void checkNetworkState(int stateCode);
    void onHttpReplyTerminated(int reason);
    void checkHttpError(int httpCode);

private:
    GlobalNetworkManager();
    void routeToClient(HttpReply* reply, HttpHelperBase* client, bool isGet);
    void queue(HttpReply* reply);

    HttpThread* m_thread = nullptr;
    bool m_failing = false;
    int m_pending = 0;
};

}  // namespace Lyn
