#pragma once

#include <QList>

#include "ClassroomWindow/Gadget/AnswerSheet/ASUser.h"

namespace Lyn {

// The room's students (member identity 6) in ascending uid order, each with the next page; the local
// member is never among them. Empty when the session has no facade or its member list is unreadable.
QList<ASUser> getStudentList();

}  // namespace Lyn
