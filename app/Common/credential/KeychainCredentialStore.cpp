#include "Common/credential/KeychainCredentialStore.h"

#include <qt5keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText;
    QByteArray data;
};

}  // namespace

CredentialStore::Result KeychainCredentialStore::run(QKeychain::Job* job, QByteArray* readData) {
    // The job outlives a timed-out wait and deletes itself when it ends; the outcome is shared so a
    // late finish writes into memory that still exists.
    auto outcome = std::make_shared<JobOutcome>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job* done) {
        outcome->finished = true;
        outcome->error = done->error();
        outcome->errorText = done->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) outcome->data = read->binaryData();
        loop.quit();
    });
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome->finished) loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!outcome->finished) {
        RUV_LOG_WARNING(QStringLiteral("keychain timeout") + QStringLiteral(":") +
                        QStringLiteral("timeout_ms=%1").arg(RuvDebugString(kJobTimeoutMs)));
        return Result::Failed;
    }
    if (outcome->error == QKeychain::NoError) {
        if (readData) *readData = outcome->data;
        return Result::Ok;
    }
    if (outcome->error == QKeychain::EntryNotFound) return Result::NotFound;
    RUV_LOG_WARNING(QStringLiteral("keychain error") + QStringLiteral(":") +
                    QStringLiteral("error=%1").arg(RuvDebugString(static_cast<int>(outcome->error))) +
                    QStringLiteral(",") + QStringLiteral("text=%1").arg(RuvDebugString(outcome->errorText)));
    return Result::Failed;
}

CredentialStore::Result KeychainCredentialStore::readSecret(const QString& service, const QString& account,
                                                            QByteArray& secret) {
    secret.clear();
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    return run(job, &secret);
}

CredentialStore::Result KeychainCredentialStore::writeSecret(const QString& service, const QString& account,
                                                             const QByteArray& secret) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(secret);
    return run(job, nullptr);
}

CredentialStore::Result KeychainCredentialStore::removeSecret(const QString& service, const QString& account) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    const Result result = run(job, nullptr);
    return result == Result::NotFound ? Result::Ok : result;
}

}  // namespace Lyn
