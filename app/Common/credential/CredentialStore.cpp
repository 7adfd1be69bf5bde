/*
 * Turns the asynchronous jobs of a store into blocking calls for worker threads. The three
 * blocking methods differ only in the job they pass to runBlocking, which queues it on the
 * application's thread, sleeps on a semaphore and takes the answer from a block shared with the
 * job. Calls refused before a job is queued, and waits that run out, are logged and come back as
 * Failed.
 */
#include "Common/credential/CredentialStore.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

// What a blocking call and the job it waits for share; it outlives a wait that timed out.
struct BlockingJob {
    QSemaphore done;
    CredentialStore::Result result = CredentialStore::Result::Failed;
    QByteArray secret;
};

}  // namespace

CredentialStore::~CredentialStore() = default;

CredentialStore::Result CredentialStore::runBlocking(
    const std::function<void(CredentialStore&, QObject*, Callback)>& start, QByteArray* secret) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        RUV_LOG_WARNING(QStringLiteral("credential store used without an application object"));
        return Result::Failed;
    }
    if (QThread::currentThread() == app->thread()) {
        // The job runs on this very thread, which would be waiting for it.
        RUV_LOG_WARNING(QStringLiteral("blocking credential call on the GUI thread refused"));
        return Result::Failed;
    }
    // A weak reference does not keep the store alive while the job sits in the queue. It is empty
    // from the start when no shared_ptr owns the object.
    const std::weak_ptr<CredentialStore> self = weak_from_this();
    if (self.expired()) {
        RUV_LOG_WARNING(QStringLiteral("blocking credential call on a store not held by a shared pointer"));
        return Result::Failed;
    }
    auto job = std::make_shared<BlockingJob>();
    QMetaObject::invokeMethod(
        app,
        [self, start, job, app] {
            const std::shared_ptr<CredentialStore> store = self.lock();
            if (!store) {
                // Wakes the waiter at once; it then finds the initial Failed instead of sleeping
                // until the timeout.
                job->done.release();
                return;
            }
            start(*store, app, [job](Result result, const QByteArray& item) {
                // Both fields are written before the release and read only after the acquire, so
                // they need no lock.
                job->result = result;
                job->secret = item;
                job->done.release();
            });
        },
        Qt::QueuedConnection);
    // A timeout ends the wait, not the job: a write reported as Failed here may still reach the
    // store later.
    if (!job->done.tryAcquire(1, kBlockingTimeoutMs)) {
        RUV_LOG_WARNING(QStringLiteral("credential store timeout") + QStringLiteral(":") +
                        QStringLiteral("timeout_ms=%1").arg(RuvDebugString(kBlockingTimeoutMs)));
        return Result::Failed;
    }
    if (secret) *secret = job->result == Result::Ok ? job->secret : QByteArray();
    return job->result;
}

CredentialStore::Result CredentialStore::readSecret(const QString& service, const QString& account,
                                                    QByteArray& secret) {
    // Cleared here because runBlocking leaves the buffer alone when it refuses the call or times
    // out.
    secret.clear();
    return runBlocking(
        [service, account](CredentialStore& store, QObject* context, Callback done) {
            store.readSecretAsync(service, account, context, std::move(done));
        },
        &secret);
}

CredentialStore::Result CredentialStore::writeSecret(const QString& service, const QString& account,
                                                     const QByteArray& secret) {
    // The arguments are captured by value since the job may run after a timed-out call has
    // returned.
    return runBlocking(
        [service, account, secret](CredentialStore& store, QObject* context, Callback done) {
            store.writeSecretAsync(service, account, secret, context, std::move(done));
        },
        nullptr);
}

CredentialStore::Result CredentialStore::removeSecret(const QString& service, const QString& account) {
    return runBlocking(
        [service, account](CredentialStore& store, QObject* context, Callback done) {
            store.removeSecretAsync(service, account, context, std::move(done));
        },
        nullptr);
}

}  // namespace Lyn
