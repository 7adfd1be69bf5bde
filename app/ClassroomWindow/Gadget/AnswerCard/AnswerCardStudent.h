#pragma once

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"

namespace Lyn {

// The student's answer card.
class AnswerCardStudent : public AnswerCard {
    Q_OBJECT
public:
    explicit AnswerCardStudent(QObject* parent);
};

}  // namespace Lyn
