#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QObject;
class QWidget;

namespace Lyn {

// What the main window, its content pages and its navigation bar need of windows and pages they do not
// own (the course schedule, the supervision and classroom windows), as replaceable
// calls named after the calls they stand for. Those areas plug the real ones in when they exist; tests
// plug in fakes. Unset, each call does what its comment says. GUI thread only.
class MainWindowUiHooks {
public:
    // --- Class supervision
    // Lyn::SupervisionWindow::closeSupervisionWindow(). Unset: there is no supervision window.
    static std::function<void()> closeSupervisionWindow;

    // --- Classroom window
    // Connects Lyn::ClassroomWindowNotifier::getInstance()->closeForforceLogout() to slot for as long as
    // context lives. Unset: no classroom ever closes for a forced logout.
    static std::function<void(QObject* context, std::function<void()> slot)> connectCloseForforceLogout;

    // --- Course schedule
    // new Lyn::ScheduleViewV2(type, parent) (0 upcoming, 1 history). Unset: an empty page.
    static std::function<QWidget*(int type, QWidget* parent)> createScheduleView;
    // Lyn::ScheduleViewV2::Refresh() and jumpTo() on a page createScheduleView gave.
    static std::function<void(QWidget* view)> scheduleViewRefresh;
    static std::function<void(QWidget* view)> scheduleViewJumpTo;
    // new Lyn::ScheduleViewManager(parent) with setFutureView(future) and setHistoryView(history).
    static std::function<QObject*(QObject* parent, QWidget* future, QWidget* history)> createScheduleViewManager;
    // Lyn::ScheduleViewManager::setCurrentView(view) on the manager createScheduleViewManager gave.
    static std::function<void(QObject* manager, QWidget* view)> scheduleViewManagerSetCurrentView;


    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
