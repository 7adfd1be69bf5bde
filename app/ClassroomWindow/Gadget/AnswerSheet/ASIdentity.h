#pragma once

namespace Lyn {

// The local member's role in an answer sheet.
enum ASIdentity : int {
    ASTeacher = 1,
    ASStudent = 2,  // a student with a page
    ASWatcher = 3,  // everyone else; the default
};

}  // namespace Lyn
