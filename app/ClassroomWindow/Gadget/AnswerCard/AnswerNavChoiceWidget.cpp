/*
 * Writes the student's question caption into the label of the inherited strip.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerNavChoiceWidget.h"

#include <QHBoxLayout>
#include <QLabel>

#include "Base/Locale.h"

namespace Lyn {

void AnswerNavChoiceWidget::setChoiceText(AnswerOptionChoiceWidget::ChoiceType type, int number, int count) {
    // Empties the layout but keeps the label, so each question can add it again between two fresh
    // stretches without piling up the old ones.
    transStatusTo(Text);
    QString caption;
    // Number 2 puts "2." in front; 0 or less leaves the number out.
    if (number > 0) caption += QStringLiteral("%1.").arg(number);
    caption += Locale::Text("IDS_CHOICE_ANSWER");
    caption += QStringLiteral("  (");
    caption += Locale::Text(type == AnswerOptionChoiceWidget::Multiple ? "IDS_MULTI_CHOICE" : "IDS_SINGLE_CHOICE");
    caption += QStringLiteral(")   ");
    caption += Locale::Text("IDS_TOPIC_COUNT").arg(count);
    m_label->setText(caption);
    m_label->show();
    m_layout->addStretch(1);
    m_layout->addWidget(m_label);
    m_layout->addStretch(1);
}

}  // namespace Lyn
