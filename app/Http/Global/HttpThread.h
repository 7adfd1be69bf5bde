#pragma once

#include <QSet>
#include <QThread>

#include <curl/curl.h>

#include <atomic>

namespace Lyn {

class HttpReply;

// The one HTTP worker: a libcurl multi loop on its own thread. Replies arrive through
// GlobalHttpTaskHolder; outcomes leave as the replies' signals and taskDone().
class HttpThread : public QThread {
    Q_OBJECT

public:
    // Sleep of the idle loop, the longest wait for socket activity while transfers run, and the
    // connect time-out of every transfer. A new request wakes the loop at once in both states.
    static constexpr int kIdlePollMs = 100;
    static constexpr int kMultiWaitMs = 2000;
    static constexpr long kConnectTimeoutMs = 10000;

    struct GlobalHttpInfo {
        GlobalHttpInfo();
        CURLM* multi = nullptr;
        int running = 0;
        QSet<CURL*> easyHandles;
    };

    explicit HttpThread(QObject* parent = nullptr);
    ~HttpThread() override;

    // Asks the loop to end and waits until run() has returned.
    void stop();

    virtual HttpReply* dequeueHttpReply();
    virtual bool queueEmpty();

signals:
    void taskDone(int httpCode);

protected:
    void run() override;

private:
    void prepareHttpRequest();
    void sendMultiData();
    void readMultiMsg();
    void handleCurlDone(CURL* easy, int rc);
    void waitForWork(int timeout_ms);
    void wake();

    GlobalHttpInfo m_info;
    std::atomic<bool> m_stop{false};
};

}  // namespace Lyn
