#pragma once

#include <QString>

namespace Lyn {

// One praise for a member.
struct GivePraiseRequest {
    quint32 userId = 0;  // the praised member's uid; user ids are unsigned 32-bit everywhere
    QString courseId;
};

}  // namespace Lyn
