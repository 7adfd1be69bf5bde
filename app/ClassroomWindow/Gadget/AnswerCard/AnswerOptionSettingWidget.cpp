/*
 * Lets an option row grow and shrink at its end, so the letters always run from A without gaps.
 * The add button and the close button stay outside the option list and the group, which keeps them
 * out of the option and result strings. Hovering the last option places the close button over it,
 * and clicking that button removes the option.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionSettingWidget.h"

#include <QButtonGroup>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "Common/ui/FlowLayout.h"

namespace Lyn {

AnswerOptionSettingWidget::AnswerOptionSettingWidget(QWidget* parent) : AnswerOptionWidget(parent) {
    m_addBtn = new AnswerOptionBtn(AnswerOptionBtn::AddOne, this);
    m_layout->addWidget(m_addBtn);
    m_closeBtn = new QPushButton(this);
    m_closeBtn->setObjectName(QStringLiteral("AnswerOptionWidget_btn"));
    m_closeBtn->setFixedSize(18, 18);
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    m_closeBtn->hide();
    // Without tracking, move events arrive only while a mouse button is held down.
    setMouseTracking(true);
    connect(m_addBtn, &QPushButton::clicked, this, &AnswerOptionSettingWidget::onAddOneClicked);
    connect(m_closeBtn, &QPushButton::clicked, this, &AnswerOptionSettingWidget::onCloseBtnClicked);
}

void AnswerOptionSettingWidget::addNextOption() {
    const int next = nextOption();
    // With six options the next number is 7, so nothing is added.
    if (next > kMaxOptions) return;
    // The add button is taken out and put back after the new option to stay last. Once F is added
    // it is hidden instead.
    m_layout->removeWidget(m_addBtn);
    m_layout->addWidget(makeOption(static_cast<AnswerOptionBtn::Option>(next)));
    if (next == kMaxOptions) {
        m_addBtn->hide();
    } else {
        m_layout->addWidget(m_addBtn);
    }
}

void AnswerOptionSettingWidget::removeOneOption() {
    if (m_options.isEmpty()) return;
    AnswerOptionBtn* last = m_options.takeLast();
    m_group->removeButton(last);
    m_layout->removeWidget(last);
    // Tests the explicit hidden flag set on reaching F, so it also works while the window itself
    // is not shown.
    if (m_addBtn->isHidden()) {
        m_layout->addWidget(m_addBtn);
        m_addBtn->show();
    }
    m_closeBtn->hide();
    delete last;
    // Sends false even if another option is still checked, so a receiver that needs the row's
    // state must ask isCommittable.
    emit commitableChanged(false);
}

void AnswerOptionSettingWidget::showCloseBtn() {
    if (m_options.isEmpty()) return;
    const QRect last = m_options.last()->geometry();
    // The close button is in no layout, so it is positioned by hand from the option's current
    // geometry.
    m_closeBtn->move(last.right(), last.top());
    m_closeBtn->show();
    m_closeBtn->raise();
}

bool AnswerOptionSettingWidget::eventFilter(QObject* watched, QEvent* event) {
    // From three options on, entering the last one offers removal; with two it is not offered.
    if (m_options.size() >= kMinOptionsForClose && event->type() == QEvent::Enter && !m_options.isEmpty() &&
        watched == m_options.last()) {
        showCloseBtn();
        return true;
    }
    return AnswerOptionWidget::eventFilter(watched, event);
}

void AnswerOptionSettingWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_options.size() < kMinOptionsForClose) return;
    const QPoint pos = event->pos();
    // The area of the close button counts too, so it does not vanish when the pointer moves onto
    // it.
    if (m_options.last()->geometry().adjusted(0, 0, 2, 0).contains(pos) || m_closeBtn->geometry().contains(pos)) {
        showCloseBtn();
    } else {
        m_closeBtn->hide();
    }
    AnswerOptionWidget::mouseMoveEvent(event);
}

void AnswerOptionSettingWidget::leaveEvent(QEvent* event) {
    m_closeBtn->hide();
    AnswerOptionWidget::leaveEvent(event);
}

}  // namespace Lyn
