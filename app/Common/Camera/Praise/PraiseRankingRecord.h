#pragma once

#include <QString>

namespace Lyn {

// One row of the praise ranking: a praised member with group, nick name, count and medal rank.
struct PraiseRankingRecord {
    static constexpr int kNoRank = -1;  // ranks 0, 1 and 2 are gold, silver and bronze

    quint32 uid = 0;
    QString groupName;
    QString nickName;
    qint32 praiseCount = 0;
    qint32 rank = kNoRank;
    QString photoUrl;

    QString toLogString() const;
};

}  // namespace Lyn
