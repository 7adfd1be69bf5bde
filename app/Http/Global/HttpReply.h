#pragma once

#include <QByteArray>
#include <QMetaMethod>
#include <QObject>
#include <QStringList>

#include <mutex>

#include "Http/Global/HttpRequest.h"

namespace Lyn {

// One request on its way to the worker thread and back: collects the response and the outcome.
// Lives on the GUI thread; between queueing and terminated() only the worker writes its fields
// (stopped excepted, which any thread may set under the mutex).
class HttpReply : public QObject {
    Q_OBJECT

public:
    enum Method : int {
        GET = 0,
        POST = 1,
        DOWNLOAD = 2,
    };

    // terminated(reason)
    enum TerminateReason : int {
        Ended = 0,
        Stopped = 1,
        Failed = 2,
    };

    // libcurl's code for a transfer aborted by a callback (a stop on request).
    static constexpr int kAbortedByCallback = 42;

    HttpReply();
    ~HttpReply() override;

    const QByteArray& resp() const { return m_resp; }
    void setResp(const QByteArray& resp) { m_resp = resp; }
    const QByteArray& headerText() const { return m_headerText; }
    const HttpRequest& request() const { return m_request; }
    Method method() const { return m_method; }
    int error() const { return m_error; }
    int httpError() const { return m_httpError; }
    void setError(int error) { m_error = error; }
    void setHttpError(int status) { m_httpError = status; }

    bool hasError() const;
    bool noError() const { return !hasError(); }
    const char* errorString() const;
    // The text a failed exchange is reported with: libcurl's text for the transfer code, or
    // "HTTP <status>" when the transfer succeeded but the status was not 200 (libcurl would say
    // "No error").
    QString errorText() const;

    // Takes a copy of the request with a header list of its own and appends the common header set.
    void setRequest(const HttpRequest& request);
    void setCommonHeader();
    void setMethod(Method method) { m_method = method; }

    void setStopped(bool stopped);
    bool isStopped() const;

    virtual void attach(const char* data, size_t len);
    virtual void attachHeader(const char* data, size_t len);

    // Fallback service hosts; none are configured, so transServiceHost() answers false.
    void setFallbackHosts(const QStringList& hosts) { m_fallbackHosts = hosts; }
    bool transServiceHost();

    // Whether anybody receives modify(); the worker copies a growing body only for a receiver.
    bool hasModifyReceiver() const { return isSignalConnected(QMetaMethod::fromSignal(&HttpReply::modify)); }

signals:
    void modify(QByteArray data);
    void finished();
    void netError();
    void progressStopped();
    void terminated(int reason);

private:
    QByteArray m_resp;
    QByteArray m_headerText;
    HttpRequest m_request;
    Method m_method = GET;
    int m_error = 0;
    int m_httpError = 200;
    QStringList m_fallbackHosts;
    bool m_stopped = false;
    mutable std::mutex m_mutex;
};

}  // namespace Lyn
