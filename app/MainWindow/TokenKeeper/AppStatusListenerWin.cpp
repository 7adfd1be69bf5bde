/*
 * Registers itself as an event filter for as long as it lives; both ends check for an application
 * object, which may be absent when the listener is built or destroyed.
 */
#include "MainWindow/TokenKeeper/AppStatusListenerWin.h"

#include <QCoreApplication>

namespace Lyn {

AppStatusListenerWin::AppStatusListenerWin(QObject* parent) : AppStatusListener(parent) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

AppStatusListenerWin::~AppStatusListenerWin() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool AppStatusListenerWin::nativeEventFilter(const QByteArray&, void*, long*) { return false; }

}  // namespace Lyn
