#pragma once

#include <QString>

namespace Lyn {

// The history's page meta and newest page.
struct GetCoursePagedMetaRequest {
    qint32 version = 0;  // logged, not sent: the request always asks for version 1
};

}  // namespace Lyn
