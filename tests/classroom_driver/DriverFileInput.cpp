/*
 * Stands in for a user's hand on the class window, turning each command into Qt events or pen
 * calls and printing one answer line. Every handler looks the window or canvas up anew and answers
 * -1 without one. Events go through sendEvent, which delivers them before it returns, so a handler
 * can read the outcome straight after. Work that the window queues for itself is then let run
 * before the answer is printed, except in the capture, which waits for its overlay instead. The
 * state part only reads the canvas and its upload panel.
 */
#include "DriverFileInput.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <functional>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/OEScreenshot.h"
#include "Common/Device/PenData.h"
#include "DriverScript.h"
#include "MainWindow/FileSystem/Upload/Classroom/ClassRoomUploadWidget.h"
#include "TestWait.h"

namespace ClassroomDriver {

namespace {

// Samples of a stroke share one width and pressure and differ only in their points.
constexpr int kPenWidth = 1;
constexpr double kPenPressure = 255;

// Not kept between commands, as the window may have come or gone since the last one.
Lyn::CanvasView* canvas() {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    return w ? w->canvasView() : nullptr;
}

void drop(const QStringList& paths) {
    Lyn::CanvasView* c = canvas();
    if (!c) return out(QStringLiteral("OK filedrop -1"));
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    // On a canvas of 800 by 600 this is (399, 299), as QRect counts its last pixel as 799 and 599.
    const QPoint at = c->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The event only borrows the mime data, which lives on this stack; that holds because delivery
    // ends before the call returns.
    QApplication::sendEvent(c, &enter);
    const bool taken = enter.isAccepted();
    // As with a real drag: after a refused enter the drop has no target and never arrives.
    if (taken) {
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c, &dropped);
    }
    QCoreApplication::processEvents();
    out(QStringLiteral("OK filedrop %1").arg(taken ? 1 : 0));
}

void paste(const QString& path) {
    Lyn::CanvasView* c = canvas();
    if (!c) return out(QStringLiteral("OK paste -1"));
    QApplication::clipboard()->setImage(QImage(path));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(c, &press);
    QCoreApplication::processEvents();
    // The count is the canvas's whole backlog, not just this picture: a paste on top of one still
    // waiting can answer 2.
    out(QStringLiteral("OK paste %1").arg(c->pendingPictureCount()));
}

void mouse(QWidget* w, QEvent::Type type, const QPoint& local) {
    // Qt tells the button that caused an event from those held after it: a press has left and
    // left, a move none and left, a release left and none. A move without the held button would
    // not read as a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

OEScreenshot* overlay() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* tool = qobject_cast<OEScreenshot*>(w)) {
            // A capture tool that still exists but is hidden is passed over, so an earlier capture
            // is not taken for the new one.
            if (tool->isVisible()) return tool;
        }
    }
    return nullptr;
}

void capture(const QStringList& a) {
    Lyn::CanvasView* c = canvas();
    if (!c) return out(QStringLiteral("OK capture -1"));
    // A first word that does not read as 1, or a missing one, takes button 50.
    c->onToolbarButtonClicked(a.value(0).toInt() == 1 ? 51 : 50);
    if (!SkyvaneTest::waitUntil([] { return overlay() != nullptr; })) return out(QStringLiteral("OK capture 0"));
    // Confirming may delete the overlay, so it is held by a guarded pointer, and the wait below
    // ends when it is either gone or hidden.
    QPointer<OEScreenshot> tool = overlay();
    // The overlay covers the desktop from its origin: its points are the screen's.
    const QPoint from(a.value(1).toInt(), a.value(2).toInt());
    // The last two words are a size, not a corner: "capture 1 100 50 200 80" drags from (100, 50)
    // by way of (200, 90) to (300, 130).
    const QPoint to = from + QPoint(a.value(3).toInt(), a.value(4).toInt());
    mouse(tool, QEvent::MouseButtonPress, from);
    mouse(tool, QEvent::MouseMove, (from + to) / 2);
    mouse(tool, QEvent::MouseMove, to);
    mouse(tool, QEvent::MouseButtonRelease, to);
    if (tool && tool->confirmButton()) tool->confirmButton()->click();
    SkyvaneTest::waitUntil([&tool] { return tool.isNull() || !tool->isVisible(); });
    out(QStringLiteral("OK capture 1"));
}

void pen(const QStringList& a) {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    if (!w) return out(QStringLiteral("OK pen -1"));
    // Samples count only while the class is the active window, as for a user writing on paper.
    QApplication::setActiveWindow(w);
    const QPointF from(a.value(0).toDouble(), a.value(1).toDouble());
    const QPointF to(a.value(2).toDouble(), a.value(3).toDouble());
    // A missing count means 8 samples; zero, a negative or an unreadable one becomes 1, which
    // keeps the division below from dividing by zero.
    const int n = qMax(1, a.value(4, QStringLiteral("8")).toInt());
    w->OnRobotPenDown(0, 0);
    QPointF last = from;
    for (int i = 1; i <= n; ++i) {
        // From (0, 0) to (80, 40) with n = 4 the samples end at (20, 10), (40, 20), (60, 30) and
        // (80, 40), each starting where the one before ended, so the stroke has no gaps.
        const QPointF next = from + (to - from) * (static_cast<double>(i) / n);
        Lyn::PenData sample;
        sample.touching = 1;
        sample.width = kPenWidth;
        sample.from = {last.x(), last.y()};
        sample.to = {next.x(), next.y()};
        sample.pressure = kPenPressure;
        w->OnRobotPenData(sample);
        last = next;
    }
    w->OnRobotPenUp(0, 0);
    QCoreApplication::processEvents();
    out(QStringLiteral("OK pen %1").arg(n));
}

QJsonObject filesState() {
    Lyn::CanvasView* c = canvas();
    // Without a canvas the object is empty: its keys are missing rather than zero.
    if (!c) return {};
    QJsonArray toasts;
    for (const QWidget* toast : c->findChildren<QWidget*>(QStringLiteral("ToastWidget"))) {
        // Visibility is judged only up to the canvas, so a toast counts even while the window
        // itself is hidden.
        if (!toast->isVisibleTo(c)) continue;
        for (const QLabel* text : toast->findChildren<QLabel*>()) toasts.append(text->text());
    }
    const Lyn::ClassRoomUploadWidget* panel = c->uploadWidget();
    return QJsonObject{{"pending", c->pendingPictureCount()},
                       {"uploading", panel ? panel->getPendingPaths().size() + panel->getAwaitingRecords().size() : 0},
                       {"panel", panel != nullptr && panel->isVisible()},
                       {"toasts", toasts}};
}

}  // namespace

void addFileInputCommands(DriverScript& script, ClassroomDriverWindow& window) {
    script.add(QStringLiteral("filedrop"), [](const QStringList& a) { drop(a); });
    script.add(QStringLiteral("paste"), [](const QStringList& a) { paste(a.value(0)); });
    script.add(QStringLiteral("capture"), [](const QStringList& a) { capture(a); });
    script.add(QStringLiteral("pen"), [](const QStringList& a) { pen(a); });
    window.addState([](QJsonObject& s) { s.insert(QStringLiteral("files"), filesState()); });
}

}  // namespace ClassroomDriver
