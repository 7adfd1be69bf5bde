#pragma once

#include <QString>

namespace Lyn {

// The praise counts of a course.
struct GetPraiseRequest {
    QString courseId;
};

}  // namespace Lyn
