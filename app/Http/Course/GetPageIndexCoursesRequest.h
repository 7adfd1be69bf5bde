#pragma once

#include <QString>

namespace Lyn {

// One page of the history.
struct GetPageIndexCoursesRequest {
    quint32 index = 0;   // page index, 0 the oldest
    qint32 version = 0;  // logged, not sent: the request always asks for version 1
};

}  // namespace Lyn
