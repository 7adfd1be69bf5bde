#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"

namespace Lyn {

ChatDisplayView::ChatDisplayView(QWidget* parent)
    : QmlWidget(QStringLiteral("ChatView/ChatDisplayView/ChatDisplayView.qml"), parent) {}

}  // namespace Lyn
