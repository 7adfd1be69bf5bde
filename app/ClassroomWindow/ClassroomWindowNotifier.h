#pragma once

#include <QObject>

namespace Lyn {

class ClassroomWindow;

// Tells the rest of the program when a live class window opens, when the class window closes (every
// close; one for a forced logout is told once more right after, as such) and when the class is over, so
// that nobody else has to hold the window. GUI thread only.
class ClassroomWindowNotifier : public QObject {
    Q_OBJECT
public:
    static ClassroomWindowNotifier* getInstance();

    // Wires a newly created class window; *holder is that window, and is cleared here on its close.
    void onClassroomWindowChanged(ClassroomWindow** holder);

signals:
    void currentClassroomWindowChanged(const Lyn::ClassroomWindow* wnd);
    void classroomWindowClosed();
    void closeForforceLogout();
    void classroomCourseOver();

private:
    ClassroomWindowNotifier() = default;

    // Set by a forced-logout close, consumed by the close that follows it.
    bool m_forceLogoutPending = false;
};

}  // namespace Lyn
