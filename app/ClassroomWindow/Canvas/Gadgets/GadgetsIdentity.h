#pragma once

namespace Lyn {

// The local participant's part in the gadgets: a teacher's windows are owner windows, an observer's
// show what the teacher sees without taking input, a student's are neither.
enum class GadgetsIdentity : int {
    Teacher = 1,
    Student = 2,
    Observer = 3,
};

}  // namespace Lyn
