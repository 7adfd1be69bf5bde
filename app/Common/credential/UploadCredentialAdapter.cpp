/*
 * Bridges the upload library's credential interface to a CredentialStore. Each token call converts
 * its strings to Qt types, makes one blocking store call under a mutex and translates the outcome
 * back. The thread rules of the given store's blocking form therefore apply to these calls too.
 */
#include "Common/credential/UploadCredentialAdapter.h"

#include <QString>

namespace Lyn {

// A null store is accepted; each token call then returns failed.
UploadCredentialAdapter::UploadCredentialAdapter(std::shared_ptr<CredentialStore> store) : m_store(std::move(store)) {}

upload_credential_store::result UploadCredentialAdapter::fromStore(CredentialStore::Result r) {
    switch (r) {
        case CredentialStore::Result::Ok:
            return result::ok;
        case CredentialStore::Result::NotFound:
            return result::not_found;
        case CredentialStore::Result::Failed:
            // Failed shares the final return with values outside the enum, so the function returns
            // a result on every path.
            break;
    }
    return result::failed;
}

upload_credential_store::result UploadCredentialAdapter::read_token(const std::string& service,
                                                                    const std::string& account, std::string& token) {
    token.clear();
    if (!m_store) return result::failed;
    // Held for the whole store call: a second caller waits until the first has its answer or has
    // timed out.
    std::lock_guard<std::mutex> lock(m_mutex);
    QByteArray secret;
    const result r =
        fromStore(m_store->readSecret(QString::fromStdString(service), QString::fromStdString(account), secret));
    // On another outcome the token stays empty. The copy goes by length, so zero bytes inside a
    // token survive.
    if (r == result::ok) token = secret.toStdString();
    return r;
}

upload_credential_store::result UploadCredentialAdapter::write_token(const std::string& service,
                                                                     const std::string& account,
                                                                     const std::string& token) {
    if (!m_store) return result::failed;
    std::lock_guard<std::mutex> lock(m_mutex);
    return fromStore(m_store->writeSecret(QString::fromStdString(service), QString::fromStdString(account),
                                          QByteArray::fromStdString(token)));
}

upload_credential_store::result UploadCredentialAdapter::remove_token(const std::string& service,
                                                                      const std::string& account) {
    if (!m_store) return result::failed;
    std::lock_guard<std::mutex> lock(m_mutex);
    return fromStore(m_store->removeSecret(QString::fromStdString(service), QString::fromStdString(account)));
}

}  // namespace Lyn
