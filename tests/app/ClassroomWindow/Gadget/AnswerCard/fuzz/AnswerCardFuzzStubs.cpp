// What the answer cards ask of the program outside them, answered without a network: the class-tool
// service is never reached (its replies are the fuzzer's input), so a post goes nowhere and a state
// fetch never returns.
#include "Http/Gadget/GadgetHttpHelper.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpHelperBase.h"
#include "Http/Global/HttpRequest.h"

namespace Lyn {

GadgetHttpHelper::GadgetHttpHelper(const QString& courseId, QObject* parent) : QObject(parent), m_courseId(courseId) {}
void GadgetHttpHelper::fetchAllGadgetStatus() {}
void GadgetHttpHelper::destroyGadget(GadgetType) {}
void GadgetHttpHelper::destroyAnswerCard() {}
void GadgetHttpHelper::fetchAllGadgetStatusReply() {}
void GadgetHttpHelper::destroyGadgetStatusReply() {}
void GadgetHttpHelper::onGadgetOperationResponse() {}
void GadgetHttpHelper::startRetry() {}
void GadgetHttpHelper::pauseRetry() {}
bool GadgetHttpHelper::isRetrying() const { return false; }
QString GadgetHttpHelper::getStringKey() { return QStringLiteral("10002/fuzz"); }

// No reply ever arrives.
QString HttpRequest::routing() const { return {}; }
void HttpHelperBase::onReply() {}
void HttpHelperBase::onNetError() {}
void HttpHelperBase::processHttpError(HttpReply*) {}

GlobalNetworkManager::GlobalNetworkManager() = default;
GlobalNetworkManager::~GlobalNetworkManager() = default;
GlobalNetworkManager* GlobalNetworkManager::GetInstance() {
    static GlobalNetworkManager* manager = new GlobalNetworkManager;
    return manager;
}
void GlobalNetworkManager::postJsonRequest(const QString&, const QByteArray&, HttpHelperBase*) {}
void GlobalNetworkManager::checkNetworkState(int) {}
void GlobalNetworkManager::onHttpReplyTerminated(int) {}
void GlobalNetworkManager::checkHttpError(int) {}

}  // namespace Lyn
