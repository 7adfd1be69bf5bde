#pragma once

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h"

namespace Lyn {

// An administrator's answer card: the teacher's, watched.
class AnswerCardAdmin : public AnswerCardTeacher {
    Q_OBJECT
public:
    explicit AnswerCardAdmin(QObject* parent);
};

}  // namespace Lyn
