/*
 * Keeps the option buttons in a list whose order is the letter order, and in a button group that
 * reports clicks. Each click is passed on as commitableChanged, while the strings and
 * isCommittable are worked out from the list on demand.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionWidget.h"

#include <QButtonGroup>

#include "Common/ui/FlowLayout.h"

namespace Lyn {

AnswerOptionWidget::AnswerOptionWidget(QWidget* parent) : QFrame(parent) {
    m_layout = new FlowLayout(this, 0, 40, 20);
    m_layout->setContentsMargins(46, 0, 46, 0);
    m_group = new QButtonGroup(this);
    // Several options may be checked at once unless a derived class makes the group exclusive.
    m_group->setExclusive(false);
    connect(m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &AnswerOptionWidget::onOptionClicked);
}

AnswerOptionBtn* AnswerOptionWidget::makeOption(AnswerOptionBtn::Option option) {
    auto* button = new AnswerOptionBtn(option, this);
    // Sends the button's events through the virtual eventFilter, where a derived row can react to
    // hovering.
    button->installEventFilter(this);
    m_options.append(button);
    m_group->addButton(button, -1);
    return button;
}

void AnswerOptionWidget::addOption(AnswerOptionBtn::Option option) { m_layout->addWidget(makeOption(option)); }

void AnswerOptionWidget::addNextOption() {
    if (m_options.size() < kMaxOptions) addOption(static_cast<AnswerOptionBtn::Option>(nextOption()));
}

void AnswerOptionWidget::addDefaultOptions() {
    // Gives A to D. The call is virtual, so a derived row can keep its own buttons in place.
    for (int i = 0; i < 4; ++i) addNextOption();
}

QString AnswerOptionWidget::optionsString() const {
    QString text;
    for (const AnswerOptionBtn* button : m_options) text += button->toString();
    return text;
}

QString AnswerOptionWidget::resultsString() const {
    QString text;
    for (const AnswerOptionBtn* button : m_options) {
        if (button->isChecked()) text += button->toString();
    }
    return text;
}

bool AnswerOptionWidget::isCommittable() const {
    for (const AnswerOptionBtn* button : m_options) {
        if (button->isChecked()) return true;
    }
    return false;
}

// Reports the clicked button, not the row: unchecking B while A is still checked emits false.
void AnswerOptionWidget::onOptionClicked(QAbstractButton* button) { emit commitableChanged(button->isChecked()); }

}  // namespace Lyn
