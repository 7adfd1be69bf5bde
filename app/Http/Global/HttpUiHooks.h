#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Lyn {

// What the HTTP layer needs from windows it does not own, as replaceable calls. Each is named after
// the call it stands for; the program plugs the real ones in at start-up (HttpUiWidgets::install for
// the toast, the main and classroom windows for theirs) and tests plug in fakes. GUI thread only.
class HttpUiHooks {
public:
    // Lyn::ToastWidget::Display(parent, text, msec). Unset: the text is only logged.
    static std::function<void(QWidget* parent, const QString& text, int msec)> toastDisplay;
    // Lyn::ClassroomWindow::IsInRoom(). Unset: no class is open.
    static std::function<bool()> classroomIsInRoom;
    // Lyn::ClassroomWindow::GetCurrentClassroom() and its GetCourseInfo(): false when no class is open,
    // else the course's room_id and course_id.
    static std::function<bool(unsigned int& roomId, QString& courseId)> classroomCourse;
    // When window is the Lyn::MainWindow: its doLogout(reason), and true. Otherwise false.
    static std::function<bool(QWidget* window, const QString& reason)> mainWindowDoLogout;

    static void showToast(QWidget* parent, const QString& text, int msec);
    static bool isInRoom();
    static bool currentCourse(unsigned int& roomId, QString& courseId);
    static bool doLogout(QWidget* window, const QString& reason);
    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
