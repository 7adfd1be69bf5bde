#pragma once

#include <QObject>

namespace Lyn {

class HttpReply;

// Base of the service clients that let GlobalNetworkManager route replies to them. A subclass issues
// requests through postJsonRequest / getUrlRequest with itself as client, reads successful replies in
// processReply and transport failures in processNetError, and never deletes a reply (onReply does).
class HttpHelperBase : public QObject {
    Q_OBJECT

public:
    explicit HttpHelperBase(QObject* parent = nullptr) : QObject(parent) {}

public slots:
    void onReply();
    void onNetError();

protected:
    // No transport error and status 200; a gzip body (GET) is already inflated.
    virtual void processReply(HttpReply* reply) = 0;
    // The transfer failed at transport level; error() and errorString() say how.
    virtual void processNetError(HttpReply* reply) = 0;
    // The transfer ended with an HTTP status other than 200 (httpError() tells which). Most clients
    // learn nothing of it; one that must react (the time calibration) overrides this.
    virtual void processHttpError(HttpReply* reply);
};

}  // namespace Lyn
