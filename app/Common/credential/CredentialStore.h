#pragma once

#include <QByteArray>
#include <QString>

namespace Lyn {

// The platform's store of secrets (the remembered login password). One item per service name and
// account. Implementations: the desktop keyring (KeychainCredentialStore) and an in-memory one for
// tests (MemoryCredentialStore). Nothing here ever writes a secret to a file of ours.
class CredentialStore {
public:
    enum class Result {
        Ok,
        NotFound,
        Failed,  // no keyring, access refused, timeout ...
    };

    virtual ~CredentialStore();

    virtual Result readSecret(const QString& service, const QString& account, QByteArray& secret) = 0;
    virtual Result writeSecret(const QString& service, const QString& account, const QByteArray& secret) = 0;
    // Removing an item that does not exist counts as success.
    virtual Result removeSecret(const QString& service, const QString& account) = 0;
};

}  // namespace Lyn
