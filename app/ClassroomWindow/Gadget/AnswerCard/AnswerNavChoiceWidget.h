#pragma once

#include "ClassroomWindow/Gadget/AnswerCard/AnswerNavWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionChoiceWidget.h"

namespace Lyn {

// The student's question header: the strip in text mode naming the question, single or multiple
// choice, and the number of questions.
class AnswerNavChoiceWidget : public AnswerNavWidget {
    Q_OBJECT
public:
    explicit AnswerNavChoiceWidget(QWidget* parent = nullptr) : AnswerNavWidget(parent) {}

    void setChoiceText(AnswerOptionChoiceWidget::ChoiceType type, int number, int count);
};

}  // namespace Lyn
