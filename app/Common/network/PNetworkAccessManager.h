#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>

#include <memory>

#include "public/PSingleton.h"

class PRequesAction;
class QNetworkAccessManager;
class QNetworkReply;

// The process-wide Qt network access manager of the request engine (GUI thread). TLS is what the
// libcurl client does: peer and host name verified, the system store trusted and the configured CA
// file ("config", CA_CERT_FILE) trusted in addition; TLS errors are logged and never ignored.
class PNetworkAccessManager : public QObject, public PSingleton<PNetworkAccessManager> {
    Q_OBJECT
    friend class PSingleton<PNetworkAccessManager>;

public:
    ~PNetworkAccessManager() override;

    // Starts the action's attempt by its HTTP type and connects the reply to it. False for a null
    // action, an unknown type or no reply.
    bool request(PRequesAction* action);
    QNetworkReply* postByteArray(PRequesAction* action);
    QNetworkReply* get(PRequesAction* action);
    QNetworkReply* head(PRequesAction* action);

    // Drops the manager's connections and cached credentials and starts afresh.
    void recoverNetworkAccessible();

    void uninitialize() override {}

    // Ends the engine before the process exits: the manager's replies are aborted and its network
    // thread is joined, so no TLS work is left running while the process tears OpenSSL down. Later
    // requests are refused. GUI thread.
    void shutdown();

    // The owned manager (null after shutdown()); its replies are its children until they are freed.
    QNetworkAccessManager* networkAccessManager() const { return m_manager.get(); }

public slots:
    void onIgnoreSSlErrors(QNetworkReply* reply, QList<QSslError> errors);

private:
    PNetworkAccessManager();
    // The action's request with this engine's TLS settings.
    QNetworkRequest preparedRequest(const PRequesAction* action);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    bool m_systemCaLoaded = false;
    QList<QSslCertificate> m_systemCaCertificates;
};
