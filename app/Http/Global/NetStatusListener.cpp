#include "Http/Global/NetStatusListener.h"

#include "Http/Global/GlobalNetworkManager.h"

namespace Lyn {

NetStatusListener::NetStatusListener(const std::function<void()>& callback, QObject* parent)
    : QObject(parent), m_callback(callback) {
    GlobalNetworkManager* manager = GlobalNetworkManager::GetInstance();
    connect(manager, &GlobalNetworkManager::netWorkStateChanged, this,
            [this](GlobalNetworkManager::HttpState state) { slotNetStatusChanged(static_cast<int>(state)); });
    connect(manager, &GlobalNetworkManager::httpFatalErrorOccurred, this, &NetStatusListener::httpFatalErrorOccurred);
}

void NetStatusListener::slotNetStatusChanged(int stateCdoe) {
    if (stateCdoe != GlobalNetworkManager::Normal || !m_listening) return;
    m_listening = false;
    if (m_callback) m_callback();
}

}  // namespace Lyn
