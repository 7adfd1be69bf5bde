#pragma once

#include <memory>
#include <mutex>

#include "Common/credential/CredentialStore.h"
#include "upload_sdk.h"

namespace Lyn {

// The upload library's credential store over ours: the tokens of stored upload sessions live in
// the desktop keyring (or whatever store is given) under the library's database path as service
// and the local file path as account. The library calls it on its worker thread only, never on the
// GUI thread. Both callers of the library (the cloud files uploader and the log uploader) register
// one before init_upload_sdk.
class UploadCredentialAdapter : public upload_credential_store {
public:
    explicit UploadCredentialAdapter(std::shared_ptr<CredentialStore> store);

    result read_token(const std::string& service, const std::string& account, std::string& token) override;
    result write_token(const std::string& service, const std::string& account, const std::string& token) override;
    result remove_token(const std::string& service, const std::string& account) override;

private:
    static result fromStore(CredentialStore::Result r);

    std::shared_ptr<CredentialStore> m_store;
    std::mutex m_mutex;
};

}  // namespace Lyn
