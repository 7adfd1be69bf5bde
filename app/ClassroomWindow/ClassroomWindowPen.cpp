// Smart pens in the class window. Until they are built, the pen button and the search are only logged.
#include "ClassroomWindow/ClassroomWindow.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

void ClassroomWindow::InitPen() {}

void ClassroomWindow::SearchBlePen(bool search) {
    RUV_LOG_INFO(QStringLiteral("smart pen search not available yet: %1").arg(search));
}

void ClassroomWindow::OnBlePenClicked(const QPoint& btn_pos, const QSize& size) {
    RUV_LOG_INFO(QStringLiteral("smart pen button at %1,%2 (%3x%4): not available yet")
                     .arg(btn_pos.x())
                     .arg(btn_pos.y())
                     .arg(size.width())
                     .arg(size.height()));
}

}  // namespace Lyn
