/*
 * Fills a question's row from a string of option letters and can check an earlier answer again.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionChoiceWidget.h"

#include <QButtonGroup>

namespace Lyn {

AnswerOptionChoiceWidget::AnswerOptionChoiceWidget(const QString& options, ChoiceType type, QWidget* parent)
    : AnswerOptionWidget(parent), m_type(type) {
    addOptionsFromResult(options, type);
}

void AnswerOptionChoiceWidget::addOptionsFromResult(const QString& options, ChoiceType type) {
    // Replaces the non-exclusive setting made by the base constructor.
    m_group->setExclusive(type != Multiple);
    for (AnswerOptionBtn::Option option : AnswerOptionBtn::optionsFromString(options)) addOption(option);
}

// Letters without a button are skipped. In an exclusive group a later letter replaces an earlier
// one, so "AC" leaves only C checked.
void AnswerOptionChoiceWidget::restoreCheckedOptions(const QString& answer) {
    for (const QChar letter : answer) {
        for (AnswerOptionBtn* button : m_options) {
            if (button->toString() == QString(letter)) {
                button->setChecked(true);
                break;
            }
        }
    }
    m_committed = true;
}

}  // namespace Lyn
