#pragma once

#include <QtGlobal>

namespace Lyn {

// One team of the team contest.
struct PKGroupScore {
    qint32 id = 0;            // team id
    qint32 praise_count = 0;  // the team's praise total
};

}  // namespace Lyn
