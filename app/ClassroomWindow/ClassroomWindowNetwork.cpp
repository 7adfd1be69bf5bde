// The session's periodic state report as the user sees it: the title bar's network icon and, while the
// network is poor or nothing arrives, a banner under that icon.
#include "ClassroomWindow/ClassroomWindow.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

// The banner shows from these on; the icon has a middle level of its own below them.
constexpr int kBannerRttMs = 300;
constexpr int kBannerLossTenths = 80;
const QSize kBannerSize(190, 38);

}  // namespace

void ClassroomWindow::OnStateInfo(const QString& info) {
    const QJsonDocument doc = QJsonDocument::fromJson(info.toUtf8());
    if (!doc.isObject()) {
        RUV_LOG_WARNING(QStringLiteral("state report is no JSON object, ignored: length=%1").arg(info.size()));
        return;
    }
    const QJsonObject report = doc.object();
    // Only these three change what is shown; a missing key reads as 0.
    const int inum = report.value(QStringLiteral("inum")).toInt();
    const int rtt = report.value(QStringLiteral("rtt")).toInt();
    const int loss = report.value(QStringLiteral("loss")).toInt();
    if (m_titleBar) m_titleBar->SetNetStatus(loss, rtt);
    if (inum != 0 && rtt < kBannerRttMs && loss < kBannerLossTenths) {
        if (m_networkStateLabel) m_networkStateLabel->hide();
    } else {
        showNetworkStateLabel();
    }
}

void ClassroomWindow::showNetworkStateLabel() {
    if (!m_titleBar) return;
    const QPoint iconPos = m_titleBar->NetStatusIconPositionToParent();
    const QSize iconSize = m_titleBar->NetStatusIconSize();
    if (iconPos.isNull() || iconSize.width() <= 0 || iconSize.height() <= 0) return;
    if (!m_networkStateLabel) {
        m_networkStateLabel = new QLabel(this);
        m_networkStateLabel->setObjectName(QStringLiteral("ClassroomWindowNetworkState"));
        m_networkStateLabel->setFixedSize(kBannerSize);
    }
    // The icon's position is in the title bar's parent; the banner lives in the window.
    QPoint origin = iconPos;
    if (QWidget* host = m_titleBar->parentWidget(); host && host != this) origin = host->mapTo(this, iconPos);
    m_networkStateLabel->move(origin.x() + iconSize.width() / 2 - m_networkStateLabel->width() / 2,
                              origin.y() + iconSize.height());
    m_networkStateLabel->show();
    m_networkStateLabel->raise();
}

}  // namespace Lyn
