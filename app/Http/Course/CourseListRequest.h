#pragma once

#include <QString>

namespace Lyn {

// The account's course list.
struct CourseListRequest {
    qint32 kind = 0;
    QString account;  // the account's phone number
    qint32 version = 0;
};

}  // namespace Lyn
