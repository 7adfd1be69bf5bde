#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h"

namespace Lyn {

AnswerCardTeacher::AnswerCardTeacher(QObject* parent) : AnswerCard(parent) {}

}  // namespace Lyn
