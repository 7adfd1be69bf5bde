#pragma once

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"

namespace Lyn {

// The teacher's answer card.
class AnswerCardTeacher : public AnswerCard {
    Q_OBJECT
public:
    explicit AnswerCardTeacher(QObject* parent);
};

}  // namespace Lyn
