#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include <map>
#include <vector>

#include "Common/Camera/Praise/PraiseRankingRecord.h"
#include "model/user/PUser.h"

class QSortFilterProxyModel;

namespace Lyn {

class AvatarSettingHttpHelper;
class CourseHttpHelper;
struct GetPraiseResponse;
struct UserGroupInfoResponse;
struct UserInfoResponse;

// The rows of the praise ranking: every praised member of the class with group, nick name, count and
// medal rank. Built from the course's praise list, named from the room's member records and then from
// the account service, and kept current by the praises given in class. Its parent is the ranking's
// table view, whose visibility decides whether new members' profiles are fetched now or on the next
// show. GUI thread only.
class PraiseRankingTableModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        RankRole = Qt::UserRole,
        PraiseCountRole,
        UidRole,
    };
    static constexpr int kColumnCount = 4;
    // The three medals.
    static constexpr int kMedalCount = 3;

    PraiseRankingTableModel(QSortFilterProxyModel* proxy, QObject* parent);
    ~PraiseRankingTableModel() override;

    void refreshRanking(const QString& courseId);
    QSortFilterProxyModel* proxy() const { return m_proxy; }
    // The view's show event: fetches what was queued while it was hidden.
    void onTableViewShow();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<PraiseRankingRecord>& records() const { return m_records; }
    QVector<uint32_t> pendingUids() const { return m_pendingUids; }
    QString courseId() const { return m_courseId; }

    // The steps of the handlers, open to tests and the benchmark.
    void doUserPraised(uint32_t uid, int count);
    void maybeNeedFetchUserInfo(uint32_t uid);
    void fetchPraiseUserInfo(uint32_t uid);
    void fetchAllPraiseUserInfo();
    void updateAllUserRanking();

signals:
    void newUserAdded(const QList<QString>& photoUrls);

public slots:
    void slotGetPraiseReply(QSharedPointer<Lyn::GetPraiseResponse> response);
    void slotFetchPraiseUserInfo(QSharedPointer<Lyn::UserInfoResponse> response);
    void slotFetchPraiseUserGroupInfo(QSharedPointer<Lyn::UserGroupInfoResponse> response);
    void onUserDataChanged(uint32_t uid, PUser::ChangeTypes type, QVariant value);

private:
    // The three highest distinct non-zero counts, compared as unsigned numbers, highest first: the medals.
    struct MedalCounts {
        uint counts[kMedalCount] = {};
        int size = 0;
        // 0, 1 or 2 for a medal's count, kNoRank for any other (zero included).
        int rankOf(int praiseCount) const;
        bool operator==(const MedalCounts& other) const;
    };
    MedalCounts medalCounts() const;
    // Adds `rows` (negative: takes them away) to the rows of a count in m_rowsOfCount.
    void countRows(int praiseCount, int rows);

    // A record named from the room's member table (or "unknown" for a member not in the room).
    PraiseRankingRecord makeRecord(uint32_t uid, int count) const;
    void appendRecord(const PraiseRankingRecord& record);
    QWidget* tableView() const;
    void fetchUserInfo(const QVector<uint32_t>& uids);

    QSortFilterProxyModel* m_proxy;
    std::vector<PraiseRankingRecord> m_records;
    QHash<uint32_t, int> m_rowOfUid;  // uid -> row in m_records
    // Praise count (as an unsigned number) -> how many rows have it, so a praise finds the medals' counts
    // without a pass over every row. Rebuilt with the ranks by updateAllUserRanking, kept by doUserPraised.
    std::map<uint, int> m_rowsOfCount;
    CourseHttpHelper* m_courseHelper;
    AvatarSettingHttpHelper* m_avatarHelper;
    QVector<uint32_t> m_pendingUids;
    QString m_courseId;
};

}  // namespace Lyn
