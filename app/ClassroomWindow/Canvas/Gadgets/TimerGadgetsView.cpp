#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"

namespace Lyn {

TimerGadgetsView::TimerGadgetsView(QWidget* parent)
    : QmlWidget(QStringLiteral("Gadgets/Timer/TimerGadgetView.qml"), parent) {}

}  // namespace Lyn
