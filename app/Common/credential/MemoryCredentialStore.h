#pragma once

#include <QHash>
#include <QPair>

#include "Common/credential/CredentialStore.h"

namespace Lyn {

// Secrets kept in memory only, for tests and for runs that must not touch the desktop keyring.
// setFailing(true) makes every call fail, as a locked or missing keyring would.
class MemoryCredentialStore : public CredentialStore {
public:
    Result readSecret(const QString& service, const QString& account, QByteArray& secret) override;
    Result writeSecret(const QString& service, const QString& account, const QByteArray& secret) override;
    Result removeSecret(const QString& service, const QString& account) override;

    void setFailing(bool failing) { m_failing = failing; }
    int size() const { return m_items.size(); }

private:
    QHash<QPair<QString, QString>, QByteArray> m_items;
    bool m_failing = false;
};

}  // namespace Lyn
