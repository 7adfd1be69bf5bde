#include "Common/credential/MemoryCredentialStore.h"

namespace Lyn {

CredentialStore::Result MemoryCredentialStore::readSecret(const QString& service, const QString& account,
                                                          QByteArray& secret) {
    secret.clear();
    if (m_failing) return Result::Failed;
    const auto it = m_items.constFind(qMakePair(service, account));
    if (it == m_items.constEnd()) return Result::NotFound;
    secret = it.value();
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::writeSecret(const QString& service, const QString& account,
                                                           const QByteArray& secret) {
    if (m_failing) return Result::Failed;
    m_items.insert(qMakePair(service, account), secret);
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::removeSecret(const QString& service, const QString& account) {
    if (m_failing) return Result::Failed;
    m_items.remove(qMakePair(service, account));
    return Result::Ok;
}

}  // namespace Lyn
