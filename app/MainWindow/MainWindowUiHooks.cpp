#include "MainWindow/MainWindowUiHooks.h"

namespace Lyn {

std::function<void()> MainWindowUiHooks::closeSupervisionWindow;
std::function<void(QObject*, std::function<void()>)> MainWindowUiHooks::connectCloseForforceLogout;
std::function<QWidget*(int, QWidget*)> MainWindowUiHooks::createScheduleView;
std::function<void(QWidget*)> MainWindowUiHooks::scheduleViewRefresh;
std::function<void(QWidget*)> MainWindowUiHooks::scheduleViewJumpTo;
std::function<QObject*(QObject*, QWidget*, QWidget*)> MainWindowUiHooks::createScheduleViewManager;
std::function<void(QObject*, QWidget*)> MainWindowUiHooks::scheduleViewManagerSetCurrentView;

void MainWindowUiHooks::reset() {
    closeSupervisionWindow = nullptr;
    connectCloseForforceLogout = nullptr;
    createScheduleView = nullptr;
    scheduleViewRefresh = nullptr;
    scheduleViewJumpTo = nullptr;
    createScheduleViewManager = nullptr;
    scheduleViewManagerSetCurrentView = nullptr;
}

}  // namespace Lyn
