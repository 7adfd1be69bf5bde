#pragma once

#include <QString>

namespace Lyn {

// The record of one course.
struct FetchCourseInfoRequest {
    QString course_id;
};

}  // namespace Lyn
