#include "Common/network/PNetworkAccessManager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/network/PRequesAction.h"

PNetworkAccessManager::PNetworkAccessManager() : m_manager(std::make_unique<QNetworkAccessManager>()) {
    connect(m_manager.get(), &QNetworkAccessManager::sslErrors, this, &PNetworkAccessManager::onIgnoreSSlErrors);
}

PNetworkAccessManager::~PNetworkAccessManager() = default;

void PNetworkAccessManager::shutdown() {
    if (!m_manager) return;
    RUV_LOG_INFO(QStringLiteral("network access manager shut down"));
    // Deleting the manager aborts its replies and waits for its thread.
    m_manager.reset();
}

bool PNetworkAccessManager::request(PRequesAction* action) {
    if (!action) return false;
    if (!m_manager) {
        RUV_LOG_WARNING(QStringLiteral("request refused: the network engine is shut down"));
        return false;
    }
    const int httpType = action->getHttpType();
    RUV_LOG_INFO(QStringLiteral("httpType=%1").arg(RuvDebugString(httpType)) + QStringLiteral(",") +
                 QStringLiteral("action->metaObject()->className()=%1")
                     .arg(RuvDebugString(QString::fromLatin1(action->metaObject()->className()))));
    QNetworkReply* reply = nullptr;
    switch (httpType) {
        case PRequesAction::kHttpPost: reply = postByteArray(action); break;
        case PRequesAction::kHttpGet: reply = get(action); break;
        case PRequesAction::kHttpHead: reply = head(action); break;
        default:
            RUV_LOG_WARNING(QStringLiteral("httpType is unknow") + QStringLiteral(":") +
                            QStringLiteral("httpType=%1").arg(RuvDebugString(httpType)));
            return false;
    }
    if (!reply) return false;
    connect(reply, &QNetworkReply::finished, action, &PRequesAction::onReplyFinished);
    connect(reply, &QNetworkReply::errorOccurred, action, &PRequesAction::onReplyError);
    connect(reply, &QNetworkReply::sslErrors, action, &PRequesAction::onIgnoreSSlErrors);
    connect(action, &PRequesAction::sigCancel, reply, &QNetworkReply::abort);
    return true;
}

QNetworkReply* PNetworkAccessManager::postByteArray(PRequesAction* action) {
    RUV_LOG_FUNC();
    if (!m_manager) return nullptr;
    return m_manager->post(preparedRequest(action), action->getByteArray());
}

QNetworkReply* PNetworkAccessManager::get(PRequesAction* action) {
    RUV_LOG_FUNC();
    if (!m_manager) return nullptr;
    return m_manager->get(preparedRequest(action));
}

QNetworkReply* PNetworkAccessManager::head(PRequesAction* action) {
    RUV_LOG_FUNC();
    if (!m_manager) return nullptr;
    return m_manager->head(preparedRequest(action));
}

QNetworkRequest PNetworkAccessManager::preparedRequest(const PRequesAction* action) {
    QNetworkRequest request = action->getRequest();
    QSslConfiguration tls = request.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString caFile = Lyn::ServerConfig::GetInstance().caCertificateFile();
    if (!caFile.isEmpty()) {
        // Setting any CA list switches Qt's on-demand loading of the system store off, so the system
        // store goes in explicitly. The extra file is read per request: a replaced file counts at once.
        if (!m_systemCaLoaded) {
            m_systemCaCertificates = QSslConfiguration::systemCaCertificates();
            m_systemCaLoaded = true;
        }
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (extra.isEmpty()) {
            RUV_LOG_WARNING(QStringLiteral("no CA certificate in caFile=%1").arg(RuvDebugString(caFile)));
        } else {
            tls.setCaCertificates(m_systemCaCertificates + extra);
        }
    }
    request.setSslConfiguration(tls);
    return request;
}

void PNetworkAccessManager::recoverNetworkAccessible() {
    RUV_LOG_FUNC();
    if (!m_manager) return;
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    m_manager->setNetworkAccessible(QNetworkAccessManager::NotAccessible);
    m_manager->clearAccessCache();
    m_manager->setNetworkAccessible(QNetworkAccessManager::Accessible);
    QT_WARNING_POP
}

void PNetworkAccessManager::onIgnoreSSlErrors(QNetworkReply* reply, QList<QSslError> errors) {
    Q_UNUSED(reply);
    for (const QSslError& error : errors) {
        RUV_LOG_WARNING(QStringLiteral("Get ssl error [%1]").arg(error.errorString()));
    }
}
