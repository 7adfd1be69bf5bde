#include "DriverSharing.h"

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdlib>
#include <memory>

#include <libyuv/convert_argb.h>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "ClassroomWindow/ScreenShareView.h"
#include "Common/Camera/CameraView.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ToastWidget.h"
#include "model/course/PCourseManager.h"
#include "parlo/IRemoteVideoFilter.h"
#include "TestWait.h"
#include "parlo/IZoneFrame.h"

namespace ClassroomDriver {

namespace {

// The "toast" command's notice stays while a test on a loaded machine comes to read it.
constexpr int kToastMs = SkyvaneTest::kWaitMs;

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

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A colour counts as new once one channel moved this far from the last one reported: the codec's noise on
// a flat picture stays well below it.
constexpr int kColourStep = 12;

bool colourMoved(QRgb now, QRgb last) {
    return std::abs(qRed(now) - qRed(last)) > kColourStep || std::abs(qGreen(now) - qGreen(last)) > kColourStep ||
           std::abs(qBlue(now) - qBlue(last)) > kColourStep;
}

QString colourLine(const char* head, QRgb colour, qint64 ns) {
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(head), QColor(colour).name()).arg(ns);
}

// The shared screen's pictures as the session library hands them to the canvas (on its decoding thread):
// a "sharearrive" line whenever the picture's centre changes colour, stamped on arrival and printed from
// the GUI thread.
class ShareArrivalFilter : public Parlo::IRemoteVideoFilter {
public:
    void on_remote_video(unsigned int, unsigned char pic, const Parlo::VideoFrame& frame) override {
        if (pic != kScreenPicture || !frame.data_y || !frame.data_u || !frame.data_v || frame.width < 2 ||
            frame.height < 2)
            return;
        const qint64 ns = steadyNs();
        const uint32_t x = (frame.width / 2) & ~1u, y = (frame.height / 2) & ~1u;
        uint8_t bgra[4];
        libyuv::I420ToARGB(frame.data_y + y * static_cast<uint32_t>(frame.stride_y) + x, frame.stride_y,
                           frame.data_u + (y / 2) * static_cast<uint32_t>(frame.stride_u) + x / 2, frame.stride_u,
                           frame.data_v + (y / 2) * static_cast<uint32_t>(frame.stride_v) + x / 2, frame.stride_v,
                           bgra, 4, 1, 1);
        const QRgb colour = qRgb(bgra[2], bgra[1], bgra[0]);
        if (m_reported && !colourMoved(colour, m_last)) return;
        m_reported = true;
        m_last = colour;
        const QString line = colourLine("sharearrive", colour, ns);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [line] { out(line); }, Qt::QueuedConnection);
    }

private:
    static constexpr unsigned char kScreenPicture = 1;
    bool m_reported = false;  // m_last is the decoding thread's own
    QRgb m_last = 0;
};

// From now on, a "sharecolour" line whenever the shared-screen view's picture, as its window has just put
// it on the screen (after the swap), changes colour at its centre; and the arrivals beside it. True when a
// view with its picture area was there.
bool watchShareColours() {
    Lyn::ClassroomWindow* window = ClassroomDriverWindow::window();
    Lyn::CanvasView* canvas = window ? window->canvasView() : nullptr;
    Lyn::ScreenShareView* view = canvas ? canvas->screenShareView() : nullptr;
    QOpenGLWidget* picture = view ? view->findChild<QOpenGLWidget*>() : nullptr;
    if (!picture) return false;
    // Never freed: the session library's threads may call it until the very end of the process.
    static ShareArrivalFilter* arrivals = nullptr;
    if (Parlo::IZoneFrame* zone = Lyn::ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface(); zone && !arrivals) {
        arrivals = new ShareArrivalFilter;
        zone->add_remote_video_filter(arrivals);
    }
    auto last = std::make_shared<QRgb>(0);
    auto reported = std::make_shared<bool>(false);
    QObject::connect(picture, &QOpenGLWidget::frameSwapped, picture, [picture, last, reported] {
        const qint64 ns = steadyNs();
        if (!picture->isValid() || picture->width() <= 0 || picture->height() <= 0) return;
        const qreal ratio = picture->devicePixelRatioF();
        uint8_t rgba[4] = {0, 0, 0, 0};
        picture->makeCurrent();
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (context)
            context->functions()->glReadPixels(static_cast<int>(picture->width() * ratio / 2),
                                               static_cast<int>(picture->height() * ratio / 2), 1, 1, GL_RGBA,
                                               GL_UNSIGNED_BYTE, rgba);
        picture->doneCurrent();
        if (!context) return;
        const QRgb colour = qRgb(rgba[0], rgba[1], rgba[2]);
        if (*reported && !colourMoved(colour, *last)) return;
        *reported = true;
        *last = colour;
        out(colourLine("sharecolour", colour, ns));
    });
    return true;
}

}  // namespace

void addSharingCommands(DriverScript& script) {
    script.add(QStringLiteral("sharestate"), [](const QStringList&) {
        QCoreApplication::processEvents();
        out(QStringLiteral("SHARESTATE ") + QString::fromUtf8(QJsonDocument(shareState()).toJson(QJsonDocument::Compact)));
    });
    script.add(QStringLiteral("toast"), [](const QStringList& a) {
        if (Lyn::ClassroomWindow* window = ClassroomDriverWindow::window())
            window->showToastWidget(a.join(QLatin1Char(' ')), kToastMs);
        out(QStringLiteral("OK toast"));
    });
    script.add(QStringLiteral("sharewatch"), [](const QStringList&) {
        QCoreApplication::processEvents();
        out(QStringLiteral("OK sharewatch %1").arg(watchShareColours() ? 1 : 0));
    });
    script.add(QStringLiteral("screenpng"), [](const QStringList& a) {
        QCoreApplication::processEvents();
        QScreen* screen = QGuiApplication::primaryScreen();
        const bool saved = screen && screen->grabWindow(0).save(a.value(0));
        out(QStringLiteral("OK screenpng %1").arg(saved ? 1 : 0));
    });
}

}  // namespace ClassroomDriver
