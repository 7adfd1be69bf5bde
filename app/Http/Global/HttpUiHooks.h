#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace Lyn {

struct CourseInfo;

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
    // Lyn::MainWindow::GetMainWindow(): the main window, or null. Unset: none.
    static std::function<QWidget*()> mainWindowGetMainWindow;
    // Lyn::ClassroomWindow::GetCurrentClassroom(): the open classroom window, or null. Unset: none is open.
    static std::function<QWidget*()> classroomGetCurrentClassroom;
    // That window's GetCourseInfo(), into info.
    static std::function<void(QWidget* classroom, CourseInfo& info)> classroomGetCourseInfo;
    // That window's UpdateCourseInfo(info): its course record, title bar and the room model's course.
    static std::function<void(QWidget* classroom, const CourseInfo& info)> classroomUpdateCourseInfo;
    // That window's GetClassMode(): 0 a live class, 1 a replay.
    static std::function<int(QWidget* classroom)> classroomGetClassMode;
    // Lyn::ClassroomWindow::EnterRoom(info, conn_param, replay). Unset: the entry is only logged.
    static std::function<bool(const CourseInfo& info, const QString& connParam, bool replay)> classroomEnterRoom;
    // That window's getCanvasViewSize(), getCanvasViewPos(), getCameraViewSize() and getTitleBarSize().
    // Unset or no class open: the window's own defaults (no canvas: 0 by 0 at (0, 0); no strip or title
    // bar: -1 by -1).
    static std::function<QSize(QWidget* classroom)> classroomGetCanvasViewSize;
    static std::function<QPoint(QWidget* classroom)> classroomGetCanvasViewPos;
    static std::function<QSize(QWidget* classroom)> classroomGetCameraViewSize;
    static std::function<QSize(QWidget* classroom)> classroomGetTitleBarSize;

    // That window's camera strip (a Lyn::CameraView; null while handed out), its TakeCameraView() (the
    // strip unparented and forgotten by the window) and ReturnCameraView(strip). Unset: no strip.
    static std::function<QWidget*(QWidget* classroom)> classroomGetCameraView;
    static std::function<QWidget*(QWidget* classroom)> classroomTakeCameraView;
    static std::function<void(QWidget* classroom, QWidget* strip)> classroomReturnCameraView;

    static void showToast(QWidget* parent, const QString& text, int msec);
    static bool isInRoom();
    static bool currentCourse(unsigned int& roomId, QString& courseId);
    static bool doLogout(QWidget* window, const QString& reason);
    static QWidget* currentClassroom();
    static QWidget* mainWindow();
    static QSize canvasViewSize(QWidget* classroom);
    static QPoint canvasViewPos(QWidget* classroom);
    static QSize cameraViewSize(QWidget* classroom);
    static QSize titleBarSize(QWidget* classroom);
    static QWidget* cameraView(QWidget* classroom);
    static QWidget* takeCameraView(QWidget* classroom);
    static void returnCameraView(QWidget* classroom, QWidget* strip);
    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
