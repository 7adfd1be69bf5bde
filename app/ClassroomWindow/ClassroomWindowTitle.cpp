// The title bar in the class window: where it sits, what the window tells it and what it reports.
#include "ClassroomWindow/ClassroomWindow.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

void ClassroomWindow::CreateTitleBar() {}

QWidget* ClassroomWindow::TitleBarWidget() const { return nullptr; }

void ClassroomWindow::SetTitleBarTitle(const QString& title) { Q_UNUSED(title); }

void ClassroomWindow::SetTitleBarState(int state) { Q_UNUSED(state); }

void ClassroomWindow::ConnectTitleBar() {}

void ClassroomWindow::OnStateInfo(const QString& info) { Q_UNUSED(info); }

QWidget* ClassroomWindow::ScreenShareToastHost() const { return nullptr; }

}  // namespace Lyn
