/*
 * Lays out a centred column of picture, tip, bar and percentage, which the owner then updates
 * through SetTip and SetProgress. It holds no download state of its own and shows the last values
 * it was given.
 */
#include "ClassroomWindow/Replay/ReplayDownloadPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "Base/Locale.h"

namespace Lyn {

// The object names keep the spelling the skin's style sheet addresses.
ReplayDownloadPanel::ReplayDownloadPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ReplayDwonloadPanel"));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("ReplayDwonloadPanelIcon"));
    m_icon->setFixedSize(120, 120);
    m_tip = new QLabel(Locale::Text("IDS_REPLAY_LOADING"), this);
    m_tip->setObjectName(QStringLiteral("ReplayDwonloadPanelLoadingTip"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ReplayDwonloadPanelProgressBar"));
    m_progress->setFixedHeight(8);
    m_progress->setFixedWidth(600);
    m_progress->setTextVisible(false);
    // Matches the percentage scale, so SetProgress can hand its argument over unconverted.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_percent = new QLabel(QStringLiteral("0%"), this);
    m_percent->setObjectName(QStringLiteral("ReplayDwonloadPanelProgressLabel"));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(50);
    layout->addWidget(m_tip, 0, Qt::AlignHCenter);
    layout->addSpacing(30);
    layout->addWidget(m_progress, 0, Qt::AlignHCenter);
    layout->addSpacing(30);
    layout->addWidget(m_percent, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void ReplayDownloadPanel::SetTip(const QString& tip) { m_tip->setText(tip); }

// Keeps bar and label in step: 42 fills the bar to 42 and prints "42%". Expects 0..100, because
// QProgressBar ignores a value outside its range while the label prints any number.
void ReplayDownloadPanel::SetProgress(int percent) {
    m_progress->setValue(percent);
    m_percent->setText(QStringLiteral("%1%").arg(percent));
}

}  // namespace Lyn
