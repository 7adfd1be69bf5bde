#pragma once

#include <QAbstractNativeEventFilter>

#include "MainWindow/TokenKeeper/AppStatusListener.h"

namespace Lyn {

// The native-message variant: watches the application's native messages and passes every one on. It
// never reports a resume; the factory does not create it here.
class AppStatusListenerWin : public AppStatusListener, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit AppStatusListenerWin(QObject* parent);
    ~AppStatusListenerWin() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;
};

}  // namespace Lyn
