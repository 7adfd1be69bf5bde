#pragma once

#include <QString>

namespace Lyn {

// A play record for a starting replay.
struct CreatePlayRecordIdRequest {
    QString courseId;
    qint32 playProgress = 0;  // replay position
};

}  // namespace Lyn
