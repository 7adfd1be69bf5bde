#pragma once

#include <QString>

namespace Lyn {

// A request that names one course.
struct CourseCommonRequest {
    QString course_id;
};

}  // namespace Lyn
