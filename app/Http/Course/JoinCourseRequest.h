#pragma once

#include <QString>

namespace Lyn {

// Joining a course by its invitation code.
struct JoinCourseRequest {
    QString invite_code;
};

}  // namespace Lyn
