/*
 * Lays one centred button over a card's upper part and passes its clicks on as startBtnClicked.
 * The constructor leaves the button without a layout; initStartBtn, being virtual, has to be
 * called once afterwards, so that a derived mask's version runs.
 */
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpperMask.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "Base/Locale.h"
#include "Http/Global/HttpUiHooks.h"

namespace Lyn {

CourseInfoBoxUpperMask::CourseInfoBoxUpperMask(QWidget* parent) : QFrame(parent), m_startBtn(new QPushButton(this)) {
    setObjectName(QStringLiteral("CourseInfoBoxUpperMask"));
    setFixedSize(270, 110);
    m_startBtn->setCursor(Qt::PointingHandCursor);
}

void CourseInfoBoxUpperMask::initStartBtn() {
    m_startBtn->setObjectName(QStringLiteral("CourseInfoBoxUpperMask_entrance"));
    m_startBtn->setFixedSize(90, 28);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(m_startBtn, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(m_startBtn, &QPushButton::clicked, this, &CourseInfoBoxUpperMask::startBtnClicked);
}

void CourseInfoBoxUpperMask::showEvent(QShowEvent* event) {
    // Asked on each show, so label and enabled state follow the room state of that moment, not of
    // creation.
    const bool inRoom = HttpUiHooks::isInRoom();
    m_startBtn->setText(Locale::Text(inRoom ? "IDS_ALREADY_IN_CLASS" : "IDS_ENTER_CLASS"));
    m_startBtn->setEnabled(!inRoom);
    QFrame::showEvent(event);
}

}  // namespace Lyn
