// What the class window's entry points ask of the window's other parts, answered narrowly: the window
// is built with the parts its room traffic reaches (the title bar, the canvas host and its canvas, the
// session bridge), without a camera strip, a device pop-up or a room facade. Layout, modes and the
// course and class-tool services are left out: their calls log or do nothing. Closing latches as in
// the program, the closing box is never answered.
#include <QVBoxLayout>

#include "Base/log/Log.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Gadget/GadgetHttpHelper.h"

namespace Lyn {

ClassroomWindow* ClassroomWindow::s_current = nullptr;

ClassroomWindow::ClassroomWindow(ClassMode mode, QWidget* parent) : MovableFramelessDlg(parent), m_classMode(mode) {
    m_innerLayout = new QVBoxLayout(this);
    m_titleBar = new ClassroomWndTitlebar(mode, this);
    m_innerLayout->addWidget(m_titleBar);
    m_canvasHost = new CanvasBGView(mode, this);
    m_canvasView = m_canvasHost->GetCanvasView();
    m_innerLayout->addWidget(m_canvasHost, 1);
    m_zoneFrameWrapper = ZoneFrameWrapper::GetInstance();
}

ClassroomWindow::~ClassroomWindow() = default;

bool ClassroomWindow::LatchClosing(const QString& text, bool) {
    if (m_closingLatched) return false;
    m_closingLatched = true;
    RUV_LOG_INFO(QStringLiteral("closing latched: %1").arg(text));
    return true;
}

void ClassroomWindow::showToastWidget(const QString& text, int display_time) {
    RUV_LOG_INFO(QStringLiteral("toast %1 ms: %2").arg(display_time).arg(text));
}
void ClassroomWindow::ReportEcho() { RUV_LOG_INFO(QStringLiteral("echo report")); }

// Slots and events of the parts left out.
void ClassroomWindow::doPublicSignal(int, QVariant) {}
void ClassroomWindow::OnCreatePlayRecordIdResponse(const QSharedPointer<CreatePlayRecordIdResponse>&) {}
void ClassroomWindow::OnCreatePlayRecordIdNetError(int, const QString&) {}
void ClassroomWindow::OnReportEchoResponse(const QSharedPointer<CourseBaseResponse>&) {}
void ClassroomWindow::OnReportEchoNetError(int, const QString&) {}
void ClassroomWindow::onPeerViewForward(QPointer<PeerView>) {}
void ClassroomWindow::onPeerViewDirectMove(QPointer<PeerView>, const QRect&) {}
void ClassroomWindow::OnTitleBarMinimizeClicked() {}
void ClassroomWindow::OnTitleBarMaximizeClicked() {}
void ClassroomWindow::OnDevSelectClicked(const QPoint&, const QSize&) {}
void ClassroomWindow::OnFullScreenModeChange() {}
void ClassroomWindow::OnVideoHideClicked(bool) {}
void ClassroomWindow::onRotateErrorHappend(int) {}
void ClassroomWindow::closeEvent(QCloseEvent* event) { MovableFramelessDlg::closeEvent(event); }
void ClassroomWindow::resizeEvent(QResizeEvent* event) { MovableFramelessDlg::resizeEvent(event); }
void ClassroomWindow::changeEvent(QEvent* event) { MovableFramelessDlg::changeEvent(event); }
void ClassroomWindow::showEvent(QShowEvent* event) { MovableFramelessDlg::showEvent(event); }
void ClassroomWindow::keyReleaseEvent(QKeyEvent* event) { MovableFramelessDlg::keyReleaseEvent(event); }

// No class-tool service: the join-time fetch never answers.
GadgetHttpHelper::GadgetHttpHelper(const QString& courseId, QObject* parent) : QObject(parent), m_courseId(courseId) {}
void GadgetHttpHelper::fetchAllGadgetStatus() {}
void GadgetHttpHelper::fetchAllGadgetStatusReply() {}
void GadgetHttpHelper::destroyGadgetStatusReply() {}
void GadgetHttpHelper::onGadgetOperationResponse() {}

// The run log's device and video lines go nowhere (no log file, no uploader).
Log::Log() = default;
Log::~Log() = default;
Log& Log::GetInstance() {
    static Log* log = new Log;
    return *log;
}
void Log::LogMsgWithParam(LogLevel, const char*, ...) {}
void Log::OnCrashHappened(QString, QString) {}
void Log::run() {}

QString ZoneFrameWrapper::GetErrorCodeDetail(uint code) { return QString::number(code); }

}  // namespace Lyn
