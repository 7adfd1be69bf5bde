#pragma once

#include <QString>

namespace Lyn {

// The position a replay has reached.
struct UpdatePlayRecordTimeRequest {
    qint32 playRecordId = 0;
    QString courseId;
    qint32 playProgress = 0;
};

}  // namespace Lyn
