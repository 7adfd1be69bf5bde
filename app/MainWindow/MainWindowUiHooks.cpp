#include "MainWindow/MainWindowUiHooks.h"

namespace Lyn {

std::function<void()> MainWindowUiHooks::closeSupervisionWindow;
std::function<void(QObject*, std::function<void()>)> MainWindowUiHooks::connectCloseForforceLogout;
std::function<QWidget*(int, QWidget*)> MainWindowUiHooks::createScheduleView;
std::function<void(QWidget*)> MainWindowUiHooks::scheduleViewRefresh;
std::function<void(QWidget*)> MainWindowUiHooks::scheduleViewJumpTo;
std::function<QObject*(QObject*, QWidget*, QWidget*)> MainWindowUiHooks::createScheduleViewManager;
std::function<void(QObject*, QWidget*)> MainWindowUiHooks::scheduleViewManagerSetCurrentView;
std::function<void(QWidget*)> MainWindowUiHooks::courseMateCreateInstance;
std::function<void()> MainWindowUiHooks::courseMateDestroyInstance;
std::function<void(QObject*, std::function<void(int)>, std::function<void(int)>)>
    MainWindowUiHooks::connectCourseDataHolder;
std::function<QLabel*(int, int, QWidget*)> MainWindowUiHooks::createRoundCornerMark;
std::function<void(QLabel*, const QColor&)> MainWindowUiHooks::roundCornerMarkSetColor;
std::function<void(QLabel*, int)> MainWindowUiHooks::roundCornerMarkIncrNumber;

void MainWindowUiHooks::reset() {
    closeSupervisionWindow = nullptr;
    connectCloseForforceLogout = nullptr;
    createScheduleView = nullptr;
    scheduleViewRefresh = nullptr;
    scheduleViewJumpTo = nullptr;
    createScheduleViewManager = nullptr;
    scheduleViewManagerSetCurrentView = nullptr;
    courseMateCreateInstance = nullptr;
    courseMateDestroyInstance = nullptr;
    connectCourseDataHolder = nullptr;
    createRoundCornerMark = nullptr;
    roundCornerMarkSetColor = nullptr;
    roundCornerMarkIncrNumber = nullptr;
}

}  // namespace Lyn
