// The title bar in the class window: where it sits, what the window tells it, what it reports, and the
// network state it shows.
#include "ClassroomWindow/ClassroomWindow.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "Common/Log/RuvLog.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {

constexpr int kBannerWidth = 190;
constexpr int kBannerHeight = 38;

}  // namespace

// Must run before ConnectTitleBar, which returns without connecting anything while m_titleBar is
// null.
void ClassroomWindow::CreateTitleBar() {
    m_titleBar = new ClassroomWndTitlebar(m_classMode, this);
    m_titleBar->SetState(ClassroomWndTitlebar::Normal);
    m_innerLayout->addWidget(m_titleBar);
}

QWidget* ClassroomWindow::TitleBarWidget() const { return m_titleBar; }

void ClassroomWindow::SetTitleBarTitle(const QString& title) {
    if (m_titleBar) m_titleBar->SetTitle(title);
}

// The number is cast without a range check; SetState takes 1 as full screen and gives other values
// the normal look.
void ClassroomWindow::SetTitleBarState(int state) {
    if (m_titleBar) m_titleBar->SetState(static_cast<ClassroomWndTitlebar::State>(state));
}

// None of these connections asks for uniqueness, so a second call would deliver each click twice.
void ClassroomWindow::ConnectTitleBar() {
    if (!m_titleBar) return;
    connect(m_titleBar, &ClassroomWndTitlebar::signal_minimizeClicked, this, &ClassroomWindow::OnTitleBarMinimizeClicked);
    connect(m_titleBar, &ClassroomWndTitlebar::signal_maximizeClicked, this, &ClassroomWindow::OnTitleBarMaximizeClicked);
    // Goes through QWidget::close, so the window's close event still runs and can refuse.
    connect(m_titleBar, &ClassroomWndTitlebar::signal_closeClicked, this, &QWidget::close);
    connect(m_titleBar, &ClassroomWndTitlebar::signal_blePenClicked, this, &ClassroomWindow::OnBlePenClicked);
    connect(m_titleBar, &ClassroomWndTitlebar::signal_devSelectClicked, this, &ClassroomWindow::OnDevSelectClicked);
    connect(m_titleBar, &ClassroomWndTitlebar::signal_finishClass, this, &ClassroomWindow::OnFinishClass);
}

// Text that is not a JSON object leaves the icon and the banner as they were. A missing or
// non-numeric field reads as 0, and a zero inum is enough to bring the banner up.
void ClassroomWindow::OnStateInfo(const QString& info) {
    const QJsonDocument doc = QJsonDocument::fromJson(info.toUtf8());
    if (!doc.isObject()) return;
    const QJsonObject report = doc.object();
    const int loss = report.value(QStringLiteral("loss")).toInt();
    const int rtt = report.value(QStringLiteral("rtt")).toInt();
    const int inum = report.value(QStringLiteral("inum")).toInt();
    // Comes before the banner because this call shows the icon, and showNetworkStateLabel gives up
    // while the icon has no position.
    if (m_titleBar) m_titleBar->SetNetStatus(loss, rtt);
    // With a non-zero inum, loss 79 and rtt 299 hide the banner; loss 80 or rtt 300 shows it, the
    // same limits at which the icon turns poor.
    if (inum != 0 && rtt <= ClassroomWndTitlebar::kPoorRttMs - 1 && loss < ClassroomWndTitlebar::kPoorLossTenths) {
        if (m_networkStateLabel) m_networkStateLabel->hide();
    } else {
        showNetworkStateLabel();
    }
}

void ClassroomWindow::showNetworkStateLabel() {
    if (!m_titleBar) return;
    const QPoint p = m_titleBar->NetStatusIconPositionToParent();
    const QSize s = m_titleBar->NetStatusIconSize();
    if (p.isNull() || s.width() <= 0 || s.height() <= 0) return;
    // Created at the first bad report and reused afterwards.
    if (!m_networkStateLabel) {
        m_networkStateLabel = new QLabel(this);
        m_networkStateLabel->setObjectName(QStringLiteral("ClassroomWindowNetworkState"));
        m_networkStateLabel->setFixedSize(kBannerWidth, kBannerHeight);
    }
    // Centres the banner under the icon: for an icon at (700, 3), 20 by 20, the left edge is 700 +
    // 10 - 95 = 615 and the top is 23.
    m_networkStateLabel->move(p.x() + s.width() / 2 - m_networkStateLabel->width() / 2, p.y() + s.height());
    m_networkStateLabel->show();
    m_networkStateLabel->raise();
}

// Callers must expect null: without a canvas, or while the user is not sharing, there is no host.
QWidget* ClassroomWindow::ScreenShareToastHost() const {
    if (!m_canvasView || !PCourseManager::getInstance()->isMeSharingScreen()) return nullptr;
    // Null unless the sharing window is on screen.
    return m_canvasView->getCurrScreenShareWnd();
}

}  // namespace Lyn
