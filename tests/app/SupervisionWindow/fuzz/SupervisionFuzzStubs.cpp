// What the pages' service client would need to reach the network. The fuzzer never fetches, so each of
// these stops the run if it is ever called.
#include <cstdlib>

#include "Base/ServerConfig.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpHelperBase.h"
#include "Http/Global/HttpRequest.h"

namespace Lyn {

GlobalNetworkManager* GlobalNetworkManager::GetInstance() { std::abort(); }
void GlobalNetworkManager::postJsonRequest(const QString&, const QByteArray&, HttpHelperBase*) { std::abort(); }
void GlobalNetworkManager::getUrlRequest(const QString&, HttpHelperBase*) { std::abort(); }
ServerConfig& ServerConfig::GetInstance() { std::abort(); }
QString ServerConfig::getUrl(int) const { std::abort(); }
QString HttpRequest::routing() const { std::abort(); }
void HttpHelperBase::onReply() { std::abort(); }
void HttpHelperBase::onNetError() { std::abort(); }
void HttpHelperBase::processHttpError(HttpReply*) { std::abort(); }

}  // namespace Lyn
