// What the class window is made of, its first size and place, and its window-system events.
#include "ClassroomWindow/ClassroomWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/PWaterMark.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Device/DeviceSeletionWidget.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {

constexpr int kAITestPickerWidth = 200;
constexpr int kAITestPickerHeight = 25;
// The device popup's arrow sits this far below the button that opened it.
constexpr int kDevicePopupGap = 7;

}  // namespace

// Builds the window from top to bottom: the order of the calls that fill m_innerLayout is the
// order on screen. ReturnCameraView relies on it, since it puts the strip back at index 1.
// InitSize reads the heights of the title bar and the strip, so it has to come after this.
void ClassroomWindow::InitUI() {
    setObjectName(QStringLiteral("ClassroomWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/Icon/logo.ico")));

    m_backFrame = new QFrame(this);
    m_backFrame->setObjectName(QStringLiteral("ClassroomBackFrame"));
    m_backFrame->setStyleSheet(QStringLiteral("QFrame#ClassroomBackFrame{background-color:%1;}")
                                   .arg(RORirode::getStyleColor(QStringLiteral("#2B3A53"))));

    m_outerLayout = new QVBoxLayout;
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout = new QVBoxLayout;
    m_innerLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout->setSpacing(0);

    CreateTitleBar();
    createCameraView();
    m_innerLayout->addWidget(m_cameraView);

    m_canvasHost = new CanvasBGView(m_classMode, this);
    m_canvasView = m_canvasHost->GetCanvasView();
    // The chat's relax trigger opens this window's game.
    if (PublicChatView* chat = m_canvasView ? m_canvasView->GetChatView() : nullptr)
        connect(chat, &PublicChatView::relaxRequested, this, &ClassroomWindow::haveARelax);
    // Stretch 1 gives the canvas the height left over by the title bar and the strip, which are
    // added without a stretch of their own.
    m_innerLayout->addWidget(m_canvasHost, 1);

    m_backFrame->setLayout(m_innerLayout);
    m_outerLayout->addWidget(m_backFrame);
    setLayout(m_outerLayout);

    m_deviceSelection = new DeviceSeletionWidget(this);
    // A child widget that was never explicitly hidden would appear together with the window when
    // that is first shown.
    m_deviceSelection->hide();
}

// The connections belong to the strip object, not to its place in the layout. They survive
// lending, which is why ReturnCameraView connects nothing again.
void ClassroomWindow::createCameraView() {
    m_cameraView = new CameraView(this);
    connect(m_cameraView, &CameraView::signal_peerViewForward, this, &ClassroomWindow::onPeerViewForward);
    connect(m_cameraView, &CameraView::signal_peerViewDirectMove, this, &ClassroomWindow::onPeerViewDirectMove);
    connect(m_cameraView, &CameraView::signal_userPraisedChanged, this, &ClassroomWindow::signal_userPraiseCountChanged);
}

// The QPointer turns null once the peer view is destroyed, so a view that is already gone is
// dropped here.
void ClassroomWindow::onPeerViewForward(QPointer<PeerView> view) {
    if (m_canvasView && view) m_canvasView->reservePeerView(view, false);
}

void ClassroomWindow::onPeerViewDirectMove(QPointer<PeerView> view, const QRect& rect) {
    if (m_canvasView && view) m_canvasView->onPeerViewDirectMove(view, rect);
}

// Without directories no picker is created and m_aiTestComboBox stays unset, which resizeEvent
// checks before moving it.
void ClassroomWindow::InitAITestComboBox() {
    const QStringList directories = BoardGlobalData::getInstance()->getAITestDirectoryList();
    if (directories.isEmpty()) return;
    m_aiTestComboBox = new QComboBox(this);
    m_aiTestComboBox->setFixedSize(kAITestPickerWidth, kAITestPickerHeight);
    for (const QString& directory : directories) m_aiTestComboBox->addItem(directory);
    // Connected after the filling: adding the first item selects it and emits currentTextChanged,
    // and that automatic choice does not reach BoardGlobalData. Only later changes do.
    connect(m_aiTestComboBox, &QComboBox::currentTextChanged, this,
            [](const QString& text) { BoardGlobalData::getInstance()->setAITestDirectory(text); });
}

// Fits the canvas to the standard ratio, starting from the height. For example, with a ratio of
// 4:3, a margin of 20, an available area of 1920x1080, a title bar of 40 and a strip of 140, the
// height is 1060, the canvas gets 880 and the width is 880 * 4 / 3 = 1173. The window then sits at
// x 373, y 10.
QRect ClassroomWindow::ComputeInitialGeometry(const QRect& available, int title_height, int camera_height) {
    int height = available.height() - kScreenMargin;
    const int view_height = height - title_height - camera_height;
    int width = view_height * kStandardWidth / kStandardHeight;
    // On a narrow screen the width leads instead. With the same figures but only 1000 available,
    // 1173 is too wide, so the width becomes 980 and the height 980 * 3 / 4 + 180 = 915. The
    // canvas only gets lower by this, so the height still fits.
    if (width > available.width()) {
        width = available.width() - kScreenMargin;
        height = width * kStandardHeight / kStandardWidth + title_height + camera_height;
    }
    // The origin of the available area is added because it need not be (0, 0), for instance on a
    // second monitor or beside a docked taskbar.
    return QRect(available.x() + (available.width() - width) / 2, available.y() + (available.height() - height) / 2,
                 width, height);
}

void ClassroomWindow::InitSize() {
    if (m_cameraView) {
        // A round trip through the vertical layout settles the strip's horizontal height.
        m_cameraView->setDirection(CameraView::Vertical);
        m_cameraView->setDirection(CameraView::Horizontal);
    }
    QScreen* shown_on = screen();
    const QRect available = shown_on ? shown_on->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int title_height = m_titleBar ? TitleBarWidget()->height() : 0;
    const int camera_height = m_cameraView ? m_cameraView->height() : 0;
    const QRect geometry = ComputeInitialGeometry(available, title_height, camera_height);
    RUV_LOG_INFO(QStringLiteral("view_height=%1,title_bar_->height()=%2,camera_view_->height()=%3")
                     .arg(geometry.height() - title_height - camera_height)
                     .arg(title_height)
                     .arg(camera_height));
    resize(geometry.size());
    move(geometry.topLeft());
}

// Hands the strip over together with its ownership: without a parent it is no longer deleted with
// this window. The null m_cameraView marks it as lent, and onCourseCountDown then shows a toast
// and keeps the end time instead of opening the notice.
CameraView* ClassroomWindow::TakeCameraView() {
    CameraView* view = m_cameraView;
    if (!view) return nullptr;
    m_innerLayout->removeWidget(view);
    view->setParent(nullptr);
    m_cameraView = nullptr;
    return view;
}

void ClassroomWindow::ReturnCameraView(CameraView* view) {
    if (!view) return;
    m_cameraView = view;
    view->setParent(this);
    view->setDirection(CameraView::Horizontal);
    // Index 1 is the slot between the title bar and the canvas; appending would put the strip
    // below the canvas.
    m_innerLayout->insertWidget(1, view);
    // setParent hides a widget, so the strip has to be shown again explicitly.
    view->show();
    // The remaining time is worked out anew from the stored end: a countdown of 300 seconds that
    // arrived 120 seconds ago resumes at 180, and one that has run out shows nothing.
    ResumePendingCountdown();
}

// The position is relative to the canvas's parent widget, not to the screen.
QPoint ClassroomWindow::getCanvasViewPos() const { return m_canvasView ? m_canvasView->pos() : QPoint(0, 0); }

QSize ClassroomWindow::getCanvasViewSize() const { return m_canvasView ? m_canvasView->size() : QSize(0, 0); }

QSize ClassroomWindow::getCameraViewSize() const { return m_cameraView ? m_cameraView->size() : QSize(-1, -1); }

QSize ClassroomWindow::getTitleBarSize() const { return m_titleBar ? TitleBarWidget()->size() : QSize(-1, -1); }

void ClassroomWindow::OnTitleBarMinimizeClicked() {
    if (m_windowMode != ModeFullScreen) showMinimized();
}

// The button toggles between normal and full screen; in ModeMaximized neither branch applies and
// the click does nothing.
void ClassroomWindow::OnTitleBarMaximizeClicked() {
    if (m_windowMode == ModeNormal) {
        EnterFullScreen();
    } else if (m_windowMode == ModeFullScreen) {
        ReturnToNormal();
    }
}

// btn_pos must be in this window's coordinates. A button at global (800, 10) with a height of 30
// and an arrow spacing of 20 puts the popup at (780, 47), so its arrow points at the button's left
// edge.
void ClassroomWindow::OnDevSelectClicked(const QPoint& btn_pos, const QSize& size) {
    if (!m_deviceSelection) return;
    const QPoint p = mapToGlobal(btn_pos);
    m_deviceSelection->move(p.x() - m_deviceSelection->arrowLeftSpacing(), p.y() + size.height() + kDevicePopupGap);
    m_deviceSelection->show();
}

void ClassroomWindow::StretchRebuildOverlay() {
    if (m_windowMode == ModeFullScreen || !m_rebuildMask) return;
    const int top = m_titleBar ? TitleBarWidget()->height() : 0;
    // A QRect built from two points includes both corners, hence the - 1. A window of 1000x700
    // with a title bar of 40 gets a mask of 1000x660, which leaves the title bar uncovered.
    m_rebuildMask->setGeometry(QRect(QPoint(0, top), QPoint(width() - 1, height() - 1)));
}

void ClassroomWindow::resizeEvent(QResizeEvent* event) {
    StretchRebuildOverlay();
    if (auto* mark = qobject_cast<PWaterMark*>(m_waterMark.data()))
        mark->setBound(QPoint(0, 0), QPoint(event->size().width() - 1, event->size().height() - 1));
    AdjustReplayPanelsPos();
    MovableFramelessDlg::resizeEvent(event);
    if (m_aiTestComboBox) m_aiTestComboBox->move((event->size().width() - m_aiTestComboBox->width()) / 2, 0);
}

void ClassroomWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates state = windowState();
        // Maximize() itself changes the state to maximised: that one is no way back to normal.
        const bool ownMaximize = m_windowMode == ModeMaximized && (state & Qt::WindowMaximized);
        // Minimising is left out so that the mode survives it and still holds when the window
        // comes back. What remains is a window the system has taken out of full screen or
        // maximised by itself, where m_windowMode has to catch up.
        if (!(state & Qt::WindowMinimized) && !(state & Qt::WindowFullScreen) && m_windowMode != ModeNormal &&
            !ownMaximize) {
            ReturnToNormal();
            // This has to follow ReturnToNormal, because the overlay is not stretched while the
            // mode is full screen.
            StretchRebuildOverlay();
            AdjustReplayPanelsPos();
            if (m_canvasView) m_canvasView->UpdateToolbarStateByState();
        }
    }
    MovableFramelessDlg::changeEvent(event);
}

// Show events come again whenever the window is hidden and reshown; the flag limits the pen search
// to the first one, and to live classes.
void ClassroomWindow::showEvent(QShowEvent* event) {
    if (m_firstShow) {
        m_firstShow = false;
        if (m_classMode == ClassModeLive) SearchBlePen(true);
    }
    MovableFramelessDlg::showEvent(event);
}

void ClassroomWindow::keyReleaseEvent(QKeyEvent* event) {
    // A held key produces repeated release events. Skipping those makes one press toggle the
    // replay once instead of flickering between play and pause.
    if (m_classMode == ClassModeReplay && event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        ResumeOrPauseReplay();
        event->accept();
        return;
    }
    MovableFramelessDlg::keyReleaseEvent(event);
}

}  // namespace Lyn
