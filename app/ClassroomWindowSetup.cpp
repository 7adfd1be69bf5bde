/*
 * Connects the class window's notifier to the parts of the program that follow it. The push
 * channel is connected directly; the main window, the supervision window and the courseware cache
 * get std::function hooks that make the connection when called with a context object and
 * callbacks. The hooks keep the notifier's plain pointer, so it has to outlive them.
 */
#include "ClassroomWindowSetup.h"

#include <QObject>

#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWindowNotifier.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Schedule/Cache/MainCoursewareCacheHooks.h"
#include "SupervisionWindow/SupervisionWindowHooks.h"
#include "WebSocket/GlobalWebSocketManager.h"

void InstallClassroomWindow() {
    Lyn::ClassroomWindow::InstallHooks();
    Lyn::ClassroomWindowNotifier* notifier = Lyn::ClassroomWindowNotifier::getInstance();
    Lyn::GlobalWebSocketManager* push = Lyn::GlobalWebSocketManager::getInstance();
    QObject::connect(notifier, &Lyn::ClassroomWindowNotifier::currentClassroomWindowChanged, push,
                     &Lyn::GlobalWebSocketManager::slotEnterRoom);
    QObject::connect(notifier, &Lyn::ClassroomWindowNotifier::classroomWindowClosed, push,
                     &Lyn::GlobalWebSocketManager::slotLeaveRoom);
    // Both the end of the course and the closing of the window lead to slotLeaveRoom; when both
    // signals come for one class, the slot runs twice.
    QObject::connect(notifier, &Lyn::ClassroomWindowNotifier::classroomCourseOver, push,
                     &Lyn::GlobalWebSocketManager::slotLeaveRoom);
    // Each call of the hook adds one more connection, which Qt drops when the context object is
    // destroyed.
    Lyn::MainWindowUiHooks::connectCloseForforceLogout = [notifier](QObject* context, std::function<void()> slot) {
        QObject::connect(notifier, &Lyn::ClassroomWindowNotifier::closeForforceLogout, context, std::move(slot));
    };
    Lyn::SupervisionWindowHooks::connectCurrentClassroomWindowChanged = [notifier](QObject* context,
                                                                                   std::function<void()> slot) {
        // The signal carries the window, which the callback does not take, so the lambda drops it.
        QObject::connect(notifier, &Lyn::ClassroomWindowNotifier::currentClassroomWindowChanged, context,
                         [slot = std::move(slot)](const Lyn::ClassroomWindow*) { slot(); });
    };
    Lyn::MainCoursewareCacheHooks::connectClassroomWindowNotifier =
        [notifier](QObject* context, std::function<void()> windowChanged, std::function<void()> closed) {
            QObject::connect(notifier, &Lyn::ClassroomWindowNotifier::currentClassroomWindowChanged, context,
                             [windowChanged = std::move(windowChanged)](const Lyn::ClassroomWindow*) { windowChanged(); });
            QObject::connect(notifier, &Lyn::ClassroomWindowNotifier::classroomWindowClosed, context, std::move(closed));
        };
}

