/*
 * Builds a centred column of icon, two localised tips and a reload button, and passes the button's
 * click on as signal_reload. The panel itself retries nothing; that is left to whoever connects to
 * the signal.
 */
#include "ClassroomWindow/Replay/ReplayDownloadFailPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"

namespace Lyn {

ReplayDownloadFailPanel::ReplayDownloadFailPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ReplayDownloadFailPanel"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ReplayDownloadFailPanelIcon"));
    icon->setFixedSize(96, 96);
    auto* tip1 = new QLabel(Locale::Text("IDS_LOADING_FAILED"), this);
    tip1->setObjectName(QStringLiteral("ReplayDownloadFailPanelTip1"));
    auto* tip2 = new QLabel(Locale::Text("IDS_CHECK_NETWORK_TIP"), this);
    tip2->setObjectName(QStringLiteral("ReplayDownloadFailPanelTip2"));
    m_reload = new QPushButton(Locale::Text("IDS_RELOAD"), this);
    m_reload->setObjectName(QStringLiteral("CommonBtn1"));
    m_reload->setFixedSize(98, 36);
    // Signal to signal: no slot of the panel runs in between.
    connect(m_reload, &QPushButton::clicked, this, &ReplayDownloadFailPanel::signal_reload);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch and the one at the end share the spare height equally, which keeps the column
    // in the middle; the gaps between come from addSpacing alone.
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(32);
    layout->addWidget(tip1, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(tip2, 0, Qt::AlignHCenter);
    layout->addSpacing(52);
    layout->addWidget(m_reload, 0, Qt::AlignHCenter);
    layout->addStretch();
}

}  // namespace Lyn
