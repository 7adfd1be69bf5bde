#include "ClassroomWindow/ScreenShareSelectWnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/Camera/CameraView.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
constexpr int kShareTimerMs = 1000;
}  // namespace

ScreenShareSelectWnd::ScreenShareSelectWnd(QWidget* parent) : QDialog(parent) {
    static const int registered = qRegisterMetaType<ScreenShareSelectWnd::ShareRect>();
    Q_UNUSED(registered);
    setObjectName(QStringLiteral("ScreenShareSelectWnd"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_StyledBackground);
    if (QScreen* screen = QGuiApplication::primaryScreen()) m_shareRegion = screen->geometry();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 8, 8);
    auto* bar = new QHBoxLayout;
    m_stateLabel = new QLabel(this);
    m_stateLabel->setObjectName(QStringLiteral("ScreenShareStateLabel"));
    m_startBtn = new QPushButton(Locale::Text("IDS_START_SHARE"), this);
    m_startBtn->setObjectName(QStringLiteral("ScreenShareStartBtn"));
    m_cancelBtn = new QPushButton(Locale::Text("IDS_CANCEL"), this);
    m_cancelBtn->setObjectName(QStringLiteral("ScreenShareCancelBtn"));
    m_userBtn = new QPushButton(this);
    m_userBtn->setObjectName(QStringLiteral("ScreenShareUserBtn"));
    m_chatBtn = new QPushButton(this);
    m_chatBtn->setObjectName(QStringLiteral("ScreenShareChatBtn"));
    bar->addWidget(m_stateLabel, 1);
    bar->addWidget(m_userBtn);
    bar->addWidget(m_chatBtn);
    bar->addWidget(m_startBtn);
    bar->addWidget(m_cancelBtn);
    m_layout->addLayout(bar);
    connect(m_startBtn, &QPushButton::clicked, this, &ScreenShareSelectWnd::OnClickStartShare);
    connect(m_cancelBtn, &QPushButton::clicked, this, &ScreenShareSelectWnd::OnClickCancelShare);
    connect(m_userBtn, &QPushButton::clicked, this, &ScreenShareSelectWnd::OnClickUserBtn);
    connect(m_chatBtn, &QPushButton::clicked, this, &ScreenShareSelectWnd::OnClickChatBtn);
    m_shareTimer = new QTimer(this);
    m_shareTimer->setInterval(kShareTimerMs);
    connect(m_shareTimer, &QTimer::timeout, this, &ScreenShareSelectWnd::OnShareTimer);
    updateStateText();
}

ScreenShareSelectWnd::~ScreenShareSelectWnd() = default;

void ScreenShareSelectWnd::setShareRegion(const QRect& region) {
    if (!m_sharing) m_shareRegion = region;
}

void ScreenShareSelectWnd::SetChatView(PublicChatView* view) { m_chatView = view; }

void ScreenShareSelectWnd::SetUserListview(PUserListDialog* view) { m_userListView = view; }

void ScreenShareSelectWnd::SetCameraView(CameraView* view) {
    if (m_cameraView && m_cameraView != view) m_layout->removeWidget(m_cameraView);
    m_cameraView = view;
    if (view) {
        m_layout->addWidget(view, 0, Qt::AlignRight);
        view->show();
    }
    adjustSize();
}

CameraView* ScreenShareSelectWnd::GetCameraView() const { return m_cameraView; }
PublicChatView* ScreenShareSelectWnd::chatView() const { return m_chatView; }
PUserListDialog* ScreenShareSelectWnd::userListView() const { return m_userListView; }
HandupView* ScreenShareSelectWnd::handUpView() const { return m_handUpView; }

void ScreenShareSelectWnd::SetHandUpView(HandupView* view) { m_handUpView = view; }

void ScreenShareSelectWnd::SetGiveLikesView(QPointer<PGiveLikesView> view) { m_giveLikesView = view; }

void ScreenShareSelectWnd::OnChatMessage() {
    if (m_chatView && m_chatView->isVisible()) return;
    ++m_unreadChat;
    m_chatBtn->setText(QString::number(m_unreadChat));
}

void ScreenShareSelectWnd::StopScreenShare() {
    if (m_sharing) {
        m_sharing = false;
        m_shareTimer->stop();
        emit signal_stopShare();
    }
    close();
}

void ScreenShareSelectWnd::OnClickStartShare() {
    if (m_sharing || !m_shareRegion.isValid()) return;
    m_sharing = true;
    m_elapsed = 0;
    m_shareTimer->start();
    m_startBtn->hide();
    updateStateText();
    ShareRect rect;
    rect.x = m_shareRegion.x();
    rect.y = m_shareRegion.y();
    rect.width = m_shareRegion.width();
    rect.height = m_shareRegion.height();
    emit signal_startShare(rect);
}

void ScreenShareSelectWnd::OnClickCancelShare() { StopScreenShare(); }

void ScreenShareSelectWnd::OnClickUserBtn() {
    if (!m_userListView) return;
    m_userListView->setVisible(!m_userListView->isVisible());
}

void ScreenShareSelectWnd::OnClickChatBtn() {
    if (!m_chatView) return;
    const bool show = !m_chatView->isVisible();
    m_chatView->setVisible(show);
    if (show) {
        m_chatView->raise();
        m_unreadChat = 0;
        m_chatBtn->setText(QString());
    }
}

void ScreenShareSelectWnd::OnShareTimer() {
    ++m_elapsed;
    updateStateText();
}

void ScreenShareSelectWnd::updateStateText() {
    if (!m_sharing) {
        m_stateLabel->setText(Locale::Text("IDS_SELECT_SHARE_AREA"));
        return;
    }
    m_stateLabel->setText(QStringLiteral("%1:%2:%3")
                              .arg(m_elapsed / 3600, 2, 10, QLatin1Char('0'))
                              .arg((m_elapsed / 60) % 60, 2, 10, QLatin1Char('0'))
                              .arg(m_elapsed % 60, 2, 10, QLatin1Char('0')));
}

void ScreenShareSelectWnd::closeEvent(QCloseEvent* event) {
    if (m_sharing) {
        m_sharing = false;
        m_shareTimer->stop();
        emit signal_stopShare();
    }
    QDialog::closeEvent(event);
    if (m_closedSent) return;
    m_closedSent = true;
    RUV_LOG_INFO(QStringLiteral("screen share window closed"));
    emit signal_closed();
}

}  // namespace Lyn
