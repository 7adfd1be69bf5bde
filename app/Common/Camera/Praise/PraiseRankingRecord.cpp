/*
 * Formats a ranking row for the log; the group name and photo address are left out.
 */
#include "Common/Camera/Praise/PraiseRankingRecord.h"

#include "Common/Log/RuvDebugString.h"

namespace Lyn {

QString PraiseRankingRecord::toLogString() const {
    return Ruv::logPiece("uid", uid) + QLatin1Char(',') + Ruv::logPiece("nickName", nickName) + QLatin1Char(',') +
           Ruv::logPiece("praiseCount", praiseCount) + QLatin1Char(',') + Ruv::logPiece("rank", rank);
}

}  // namespace Lyn
