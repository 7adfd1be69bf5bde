#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardStudent.h"

namespace Lyn {

AnswerCardStudent::AnswerCardStudent(QObject* parent) : AnswerCard(parent) {}

}  // namespace Lyn
