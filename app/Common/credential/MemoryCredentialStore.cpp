/*
 * Keeps secrets in a hash keyed by the pair of service and account, guarded by one mutex. The
 * asynchronous methods do their work at once through the blocking overrides; only the answer is
 * deferred, through the event queue of the context. As the overrides replace the base versions,
 * blocking calls here never go through runBlocking.
 */
#include "Common/credential/MemoryCredentialStore.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace Lyn {

void MemoryCredentialStore::answer(QObject* context, Callback done, Result result, const QByteArray& secret) {
    // Without a context there is no queue to post to, so the answer is dropped, though the store
    // has already been read or changed by then.
    if (!context || !done) return;
    // Queued on the context: dropped if it is destroyed first, and never run inside the caller.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result, secret] { done(result, secret); }, Qt::QueuedConnection);
}

void MemoryCredentialStore::readSecretAsync(const QString& service, const QString& account, QObject* context,
                                            Callback done) {
    QByteArray secret;
    // readSecret takes the non-recursive mutex itself, so it must not be held here. The answer is
    // a snapshot: a write made before it is delivered does not change it.
    const Result result = readSecret(service, account, secret);
    answer(context, std::move(done), result, secret);
}

void MemoryCredentialStore::writeSecretAsync(const QString& service, const QString& account, const QByteArray& secret,
                                             QObject* context, Callback done) {
    answer(context, std::move(done), writeSecret(service, account, secret), QByteArray());
}

void MemoryCredentialStore::removeSecretAsync(const QString& service, const QString& account, QObject* context,
                                              Callback done) {
    answer(context, std::move(done), removeSecret(service, account), QByteArray());
}

CredentialStore::Result MemoryCredentialStore::readSecret(const QString& service, const QString& account,
                                                          QByteArray& secret) {
    QMutexLocker lock(&m_lock);
    // Cleared before the checks, so old content never survives a Failed or NotFound.
    secret.clear();
    if (m_failing) return Result::Failed;
    const auto it = m_items.constFind(qMakePair(service, account));
    if (it == m_items.constEnd()) return Result::NotFound;
    secret = it.value();
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::writeSecret(const QString& service, const QString& account,
                                                           const QByteArray& secret) {
    QMutexLocker lock(&m_lock);
    if (m_failing) return Result::Failed;
    // An existing item is replaced: two writes under the same key leave one item with the second
    // value.
    m_items.insert(qMakePair(service, account), secret);
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::removeSecret(const QString& service, const QString& account) {
    QMutexLocker lock(&m_lock);
    if (m_failing) return Result::Failed;
    // The number of removed items is ignored, which makes a missing item a success.
    m_items.remove(qMakePair(service, account));
    return Result::Ok;
}

void MemoryCredentialStore::setFailing(bool failing) {
    QMutexLocker lock(&m_lock);
    // The items stay in place, so they can be read again once failing is switched off.
    m_failing = failing;
}

int MemoryCredentialStore::size() const {
    QMutexLocker lock(&m_lock);
    return m_items.size();
}

}  // namespace Lyn
