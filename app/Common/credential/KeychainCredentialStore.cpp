/*
 * Maps read, write and remove requests to QtKeychain jobs. Each request creates a job of its kind
 * for the service, sets the account as key and hands it to start(), which applies the common
 * options, connects the answer and launches it. The finished handler turns the library's error
 * codes into a Result before it calls done.
 */
#include "Common/credential/KeychainCredentialStore.h"

#include <qt5keychain/keychain.h>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

void KeychainCredentialStore::start(QKeychain::Job* job, QObject* context, Callback done, bool removing) {
    // Nothing else owns the job, so it deletes itself after finishing; the pointer must not be
    // kept beyond that.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    // Connected to the context: when it goes first, the answer goes nowhere and the job still ends. Without
    // a context the answer still comes, on the job's own thread.
    QObject::connect(
        job, &QKeychain::Job::finished, context ? context : job,
        [done = std::move(done), removing](QKeychain::Job* ended) {
            Result result = Result::Failed;
            QByteArray secret;
            if (ended->error() == QKeychain::NoError) {
                result = Result::Ok;
                // The cast succeeds only for a read job, so a write or remove reports an empty
                // secret.
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(ended)) secret = read->binaryData();
            } else if (ended->error() == QKeychain::EntryNotFound) {
                // EntryNotFound depends on the request: a remove has already reached its goal and
                // gives Ok, a read gives NotFound.
                result = removing ? Result::Ok : Result::NotFound;
            } else {
                RUV_LOG_WARNING(QStringLiteral("keychain error") + QStringLiteral(":") +
                                QStringLiteral("error=%1").arg(RuvDebugString(static_cast<int>(ended->error()))) +
                                QStringLiteral(",") +
                                QStringLiteral("text=%1").arg(RuvDebugString(ended->errorString())));
            }
            if (done) done(result, secret);
        });
    // Started last, so the handler is in place before the job can finish.
    job->start();
}

void KeychainCredentialStore::readSecretAsync(const QString& service, const QString& account, QObject* context,
                                              Callback done) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    start(job, context, std::move(done), false);
}

void KeychainCredentialStore::writeSecretAsync(const QString& service, const QString& account, const QByteArray& secret,
                                               QObject* context, Callback done) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(secret);
    start(job, context, std::move(done), false);
}

void KeychainCredentialStore::removeSecretAsync(const QString& service, const QString& account, QObject* context,
                                                Callback done) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    start(job, context, std::move(done), true);
}

}  // namespace Lyn
