#include "MainWindow/TokenKeeper/AppStatusListener.h"

#include "MainWindow/TokenKeeper/AppStatusListenerMac.h"

namespace Lyn {

AppStatusListener::~AppStatusListener() = default;

// The timer variant works unchanged on every platform this program runs on.
AppStatusListener* AppStatusListener::createListener(QObject* parent) { return new AppStatusListenerMac(parent); }

}  // namespace Lyn
