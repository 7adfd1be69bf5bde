#pragma once

#include <QWidget>

#include "Common/Qml/QmlWidget.h"

namespace Lyn {

// The count-down timer gadget, a QML view. The application object registers it as "TimerGadget" of
// the QML module "Lyn.TimerGadget" 1.0, so the timer's QML files name its states TimerGadget.Default,
// TimerGadget.Running and TimerGadget.Finished. For now it holds just that enumeration (the gadget
// itself, on its gadget window base, comes with the class tools).
class TimerGadgetsView : public QmlWidget {
    Q_OBJECT
public:
    enum TimerStatus {
        Default = 0,  // the time is being set
        Running = 1,
        Finished = 2,
    };
    Q_ENUM(TimerStatus)

    // The QML engine makes one without a parent.
    explicit TimerGadgetsView(QWidget* parent = nullptr);
};

}  // namespace Lyn
