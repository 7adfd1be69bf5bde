/*
 * Replaces the base mask's enter-class button with a square 42-pixel play button, centred in the
 * same way.
 */
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistorBoxUpperMask.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace Lyn {

void CourseInfoHistorBoxUpperMask::initStartBtn() {
    m_startBtn->setObjectName(QStringLiteral("CourseInfoBoxUpperMask_replay"));
    m_startBtn->setFixedSize(42, 42);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(m_startBtn, 0, Qt::AlignCenter);
    row->addStretch(1);
    // Clicks leave through the base class's signal, so a card can connect to either mask in the
    // same way.
    connect(m_startBtn, &QPushButton::clicked, this, &CourseInfoBoxUpperMask::startBtnClicked);
}

// The play button has no text and is never disabled.
void CourseInfoHistorBoxUpperMask::showEvent(QShowEvent* event) { QFrame::showEvent(event); }

}  // namespace Lyn
