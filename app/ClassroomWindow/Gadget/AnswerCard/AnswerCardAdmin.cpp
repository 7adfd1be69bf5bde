#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardAdmin.h"

namespace Lyn {

AnswerCardAdmin::AnswerCardAdmin(QObject* parent) : AnswerCardTeacher(parent) {}

}  // namespace Lyn
