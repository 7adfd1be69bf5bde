#include "DriverSharing.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "Common/Camera/CameraView.h"
#include "Common/ui/ToastWidget.h"
#include "model/course/PCourseManager.h"

namespace ClassroomDriver {

namespace {

QJsonArray rectOnScreen(const QWidget* w) {
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return QJsonArray{at.x(), at.y(), w->width(), w->height()};
}

QJsonObject shareState() {
    Lyn::ClassroomWindow* window = ClassroomDriverWindow::window();
    Lyn::CanvasView* canvas = window ? window->canvasView() : nullptr;
    QWidget* share = canvas ? canvas->screenShareSelectWnd() : nullptr;
    QJsonObject o;
    o.insert(QStringLiteral("meSharing"), PCourseManager::getInstance()->isMeSharingScreen());
    o.insert(QStringLiteral("otherSharing"), PCourseManager::getInstance()->isOtherSharingScreen());
    o.insert(QStringLiteral("shareWindow"), share != nullptr && share->isVisible());
    // The strip is the window's while it holds it, the sharing window's while that has taken it.
    Lyn::CameraView* strip = window ? window->cameraView() : nullptr;
    if (!strip && share) strip = share->findChild<Lyn::CameraView*>();
    QString where = QStringLiteral("none");
    if (strip && strip->window() == window) where = QStringLiteral("window");
    if (strip && share && strip->window() == share) where = QStringLiteral("share");
    o.insert(QStringLiteral("strip"), where);
    o.insert(QStringLiteral("stripVertical"), strip && strip->direction() == Lyn::CameraView::Vertical);
    o.insert(QStringLiteral("stripShown"), strip && strip->isVisible());
    const QSize size = window ? window->getCameraViewSize() : QSize(-1, -1);
    o.insert(QStringLiteral("stripSize"), QJsonArray{size.width(), size.height()});
    QJsonArray toasts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (Lyn::ToastWidget* toast : top->findChildren<Lyn::ToastWidget*>()) {
            if (!toast->isVisible()) continue;
            QJsonObject t;
            t.insert(QStringLiteral("text"), toast->label()->text());
            t.insert(QStringLiteral("host"), top == share ? QStringLiteral("share")
                                             : top == window ? QStringLiteral("window") : QStringLiteral("other"));
            t.insert(QStringLiteral("rect"), rectOnScreen(toast));
            toasts.append(t);
        }
    }
    o.insert(QStringLiteral("toasts"), toasts);
    if (share) o.insert(QStringLiteral("shareRect"), rectOnScreen(share));
    return o;
}

}  // namespace

void addSharingCommands(DriverScript& script) {
    script.add(QStringLiteral("sharestate"), [](const QStringList&) {
        QCoreApplication::processEvents();
        out(QStringLiteral("SHARESTATE ") + QString::fromUtf8(QJsonDocument(shareState()).toJson(QJsonDocument::Compact)));
    });
    script.add(QStringLiteral("toast"), [](const QStringList& a) {
        if (Lyn::ClassroomWindow* window = ClassroomDriverWindow::window())
            window->showToastWidget(a.join(QLatin1Char(' ')), 3000);
        out(QStringLiteral("OK toast"));
    });
    script.add(QStringLiteral("screenpng"), [](const QStringList& a) {
        QCoreApplication::processEvents();
        QScreen* screen = QGuiApplication::primaryScreen();
        const bool saved = screen && screen->grabWindow(0).save(a.value(0));
        out(QStringLiteral("OK screenpng %1").arg(saved ? 1 : 0));
    });
}

}  // namespace ClassroomDriver
