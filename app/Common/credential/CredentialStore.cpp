#include "Common/credential/CredentialStore.h"

namespace Lyn {

CredentialStore::~CredentialStore() = default;

}  // namespace Lyn
