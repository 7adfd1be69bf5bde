/*
 * Builds a centred column of icon, tip and reload button, and passes a click on the button on as
 * signal_reload; loading again is left to whoever listens.
 */
#include "ClassroomWindow/Canvas/Base/LoadFailPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"

namespace Lyn {

namespace {
constexpr int kButtonWidth = 98;
constexpr int kButtonHeight = 36;
constexpr int kIconToTip = 10;
constexpr int kTipToButton = 30;
}  // namespace

LoadFailPanel::LoadFailPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("LoadFailPanel"));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("LoadFailIcon"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_tip = new QLabel(Locale::Text("IDS_LOAD_FAILED"), this);
    m_tip->setObjectName(QStringLiteral("LoadFailTip"));
    m_reload = new QPushButton(Locale::Text("IDS_RELOAD"), this);
    m_reload->setObjectName(QStringLiteral("CommonBtn1"));
    m_reload->setFixedSize(kButtonWidth, kButtonHeight);

    auto* layout = new QVBoxLayout(this);
    // The layout's own spacing is switched off so that the two explicit gaps are the whole
    // distance between the items.
    layout->setSpacing(0);
    // This stretch and the one at the end share the spare height equally, which keeps the column
    // in the vertical middle.
    layout->addStretch();
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(kIconToTip);
    layout->addWidget(m_tip, 0, Qt::AlignHCenter);
    layout->addSpacing(kTipToButton);
    layout->addWidget(m_reload, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(m_reload, &QPushButton::clicked, this, &LoadFailPanel::signal_reload);
}

}  // namespace Lyn
