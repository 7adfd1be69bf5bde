#pragma once

#include "Common/credential/CredentialStore.h"

namespace QKeychain {
class Job;
}

namespace Lyn {

// The desktop keyring (Secret Service over D-Bus) through QtKeychain. Its jobs are asynchronous and run
// one after another in the order they were started; nothing here waits for one on the GUI thread. The
// library's insecure fallback (a plain settings file) is switched off: with no keyring nothing is
// remembered.
class KeychainCredentialStore : public CredentialStore {
public:
    void readSecretAsync(const QString& service, const QString& account, QObject* context, Callback done) override;
    void writeSecretAsync(const QString& service, const QString& account, const QByteArray& secret, QObject* context,
                          Callback done) override;
    void removeSecretAsync(const QString& service, const QString& account, QObject* context, Callback done) override;

private:
    // Starts the job (which deletes itself); its outcome goes to done on context's thread.
    static void start(QKeychain::Job* job, QObject* context, Callback done, bool removing);
};

}  // namespace Lyn
