#pragma once

#include <QHash>
#include <QMutex>
#include <QPair>

#include "Common/credential/CredentialStore.h"

namespace Lyn {

// Secrets kept in memory only, for tests and for runs that must not touch the desktop keyring.
// setFailing(true) makes every call fail, as a locked or missing keyring would. Its blocking form works
// on any thread (nothing to wait for); its asynchronous form answers through the context's event loop,
// as a keyring does.
class MemoryCredentialStore : public CredentialStore {
public:
    void readSecretAsync(const QString& service, const QString& account, QObject* context, Callback done) override;
    void writeSecretAsync(const QString& service, const QString& account, const QByteArray& secret, QObject* context,
                          Callback done) override;
    void removeSecretAsync(const QString& service, const QString& account, QObject* context, Callback done) override;

    Result readSecret(const QString& service, const QString& account, QByteArray& secret) override;
    Result writeSecret(const QString& service, const QString& account, const QByteArray& secret) override;
    Result removeSecret(const QString& service, const QString& account) override;

    void setFailing(bool failing);
    int size() const;

private:
    // Hands the outcome to done on context's thread, later.
    static void answer(QObject* context, Callback done, Result result, const QByteArray& secret);

    mutable QMutex m_lock;
    QHash<QPair<QString, QString>, QByteArray> m_items;
    bool m_failing = false;
};

}  // namespace Lyn
