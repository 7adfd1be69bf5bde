#pragma once

#include "Common/credential/CredentialStore.h"

namespace QKeychain {
class Job;
}

namespace Lyn {

// The desktop keyring (Secret Service over D-Bus) through QtKeychain. Its jobs are asynchronous; each
// call here waits for its job in a local event loop, at most kJobTimeoutMs. The library's insecure
// fallback (a plain settings file) is switched off: with no keyring nothing is remembered.
class KeychainCredentialStore : public CredentialStore {
public:
    // Longest wait for the keyring (it may ask to be unlocked).
    static constexpr int kJobTimeoutMs = 5000;

    Result readSecret(const QString& service, const QString& account, QByteArray& secret) override;
    Result writeSecret(const QString& service, const QString& account, const QByteArray& secret) override;
    Result removeSecret(const QString& service, const QString& account) override;

private:
    // Starts the job (which deletes itself) and waits; Ok, NotFound or Failed. On Ok, readData is set
    // for a read job.
    static Result run(QKeychain::Job* job, QByteArray* readData);
};

}  // namespace Lyn
