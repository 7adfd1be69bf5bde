/*
 * Holds the ranking rows in the order they were added and leaves sorting to the proxy. A praise
 * list reply rebuilds all rows, then asks for profiles and group names, whose replies fill in
 * single columns. A praise given in class updates its row in place or appends a new one.
 * m_records, m_rowOfUid and m_rowsOfCount describe the same rows and must change together; rows do
 * not move or leave between resets, which keeps the stored row numbers valid.
 */
#include "Common/Camera/Praise/PraiseRankingTableModel.h"

#include <QColor>
#include <QHash>
#include <QPair>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <algorithm>
#include <vector>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/RORirode.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/GetPraiseRequest.h"
#include "Http/Course/GetPraiseResponse.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/User/AvatarSettingHttpHelper.h"
#include "model/user/PUserManager.h"

namespace Lyn {

namespace {

const char* const kTextColour = "#1A3D4B";
const char* const kCountColour = "#03B5AD";

}  // namespace

PraiseRankingTableModel::PraiseRankingTableModel(QSortFilterProxyModel* proxy, QObject* parent)
    : QAbstractItemModel(parent),
      m_proxy(proxy),
      m_courseHelper(new CourseHttpHelper(this)),
      m_avatarHelper(new AvatarSettingHttpHelper(this)) {
    connect(m_courseHelper, &CourseHttpHelper::getPraiseReply, this, &PraiseRankingTableModel::slotGetPraiseReply);
    connect(m_avatarHelper, &AvatarSettingHttpHelper::signal_fetchUserInfoResponse, this,
            &PraiseRankingTableModel::slotFetchPraiseUserInfo);
    connect(m_avatarHelper, &AvatarSettingHttpHelper::signal_fetchUserGroupInfoResponse, this,
            &PraiseRankingTableModel::slotFetchPraiseUserGroupInfo);
    connect(PUserManager::getInstance(), &PUserManager::sigDataChanged, this,
            &PraiseRankingTableModel::onUserDataChanged);
}

PraiseRankingTableModel::~PraiseRankingTableModel() = default;

void PraiseRankingTableModel::refreshRanking(const QString& courseId) {
    RUV_LOG_INFO(Ruv::logPiece("courseId", courseId));
    // Kept beyond this request because fetchUserInfo passes it along when it asks for group names.
    m_courseId = courseId;
    GetPraiseRequest request;
    request.courseId = courseId;
    m_courseHelper->getPraiseRequest(request);
}

void PraiseRankingTableModel::onTableViewShow() {
    // Uids are queued by maybeNeedFetchUserInfo while the view is hidden; one request pair covers
    // them all, and the queue is emptied so the next show does not ask again.
    if (m_pendingUids.isEmpty()) return;
    fetchUserInfo(m_pendingUids);
    m_pendingUids.clear();
}

QModelIndex PraiseRankingTableModel::index(int row, int column, const QModelIndex& parent) const {
    // The table is flat, so a valid parent has no children. The row's upper bound is not checked
    // here; data() does that.
    if (parent.isValid() || row < 0 || column < 0 || column >= kColumnCount) return {};
    return createIndex(row, column);
}

QModelIndex PraiseRankingTableModel::parent(const QModelIndex& child) const {
    Q_UNUSED(child)
    return {};
}

int PraiseRankingTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int PraiseRankingTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant PraiseRankingTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_records.size())) return {};
    const PraiseRankingRecord& record = m_records[static_cast<size_t>(index.row())];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (column == 1) return record.groupName;
            if (column == 2) return record.nickName;
            if (column == 3) return record.praiseCount;
            return {};  // the medal cell is painted by the delegate
        case Qt::TextAlignmentRole: return static_cast<int>(Qt::AlignCenter);
        case Qt::ForegroundRole:
            return QColor(RORirode::getStyleColor(QString::fromLatin1(column == 3 ? kCountColour : kTextColour)));
        case RankRole:
            // kNoRank (-1) goes out as a large unsigned number, so a reader has to convert it back
            // to int or treat anything above 2 as no medal.
            if (column == 0) return static_cast<uint>(record.rank);
            return {};
        // The count and uid are answered for every column, because the sort proxy compares rows
        // through whichever column the view sorts on.
        case PraiseCountRole: return record.praiseCount;
        case UidRole: return record.uid;
        default: return {};
    }
}

QVariant PraiseRankingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case 0: return QString();
        case 1: return Locale::Text("IDS_GROUPNAME");
        case 2: return Locale::Text("IDS_NICKNAME");
        case 3: return Locale::Text("IDS_PRAISE_COUNT");
        default: return {};
    }
}

PraiseRankingRecord PraiseRankingTableModel::makeRecord(uint32_t uid, int count) const {
    Parlo::UserInfo info;
    ZoneFrameWrapper::GetInstance()->GetUserInfo(uid, info);
    PraiseRankingRecord record;
    record.uid = uid;
    record.groupName = QString::fromStdString(info.group_name);
    record.nickName = QString::fromStdString(info.nick_name);
    // A member who is not in the room until the account service names them.
    if (record.nickName.isEmpty()) record.nickName = Locale::Text("IDS_UNKNOWN_USER");
    record.praiseCount = count;
    // A placeholder, not gold: both callers run updateAllUserRanking before the reset ends, which
    // gives the row its real rank.
    record.rank = 0;
    return record;
}

void PraiseRankingTableModel::appendRecord(const PraiseRankingRecord& record) {
    // The size before the push is the new row's number: with four records the fifth gets row 4.
    // Swapping the two lines would make the entries one too high.
    m_rowOfUid.insert(record.uid, static_cast<int>(m_records.size()));
    m_records.push_back(record);
}

void PraiseRankingTableModel::slotGetPraiseReply(QSharedPointer<GetPraiseResponse> response) {
    if (!response) return;
    // An error answer carries no trustworthy counts: the rows stay, as the room model keeps its counts.
    if (response->code != 0) {
        RUV_LOG_WARNING(QStringLiteral("praise list refused, rows kept") + QLatin1Char(':') +
                        Ruv::logPiece("code", response->code) + QLatin1Char(',') +
                        Ruv::logPiece("msg", response->msg));
        return;
    }
    // The rows, the lookup and the ranks are all rebuilt inside the reset, so views and the proxy
    // read them again only when they agree.
    beginResetModel();
    m_records.clear();
    m_rowOfUid.clear();
    for (const PraiseItem& item : response->praises) {
        // Members without praise get no row; doUserPraised adds one at their first praise.
        if (item.praise == 0) continue;
        // One row per member: a repeated entry updates the first one's count.
        const auto it = m_rowOfUid.constFind(item.uid);
        if (it != m_rowOfUid.constEnd()) {
            RUV_LOG_WARNING(QStringLiteral("praise list names a member twice") + QLatin1Char(':') +
                            Ruv::logPiece("uid", item.uid));
            m_records[static_cast<size_t>(it.value())].praiseCount = item.praise;
            continue;
        }
        appendRecord(makeRecord(item.uid, item.praise));
    }
    // Ranks depend on the counts of all rows, so they are worked out after the last row is in, and
    // before the reset ends.
    updateAllUserRanking();
    endResetModel();
    // Asks for every row whether or not the view is visible; the queue for hidden views is used
    // just for members added by a praise.
    fetchAllPraiseUserInfo();
}

void PraiseRankingTableModel::slotFetchPraiseUserInfo(QSharedPointer<UserInfoResponse> response) {
    if (!response) return;
    if (response->code != 0) {
        HttpErrorHandler::handleError(response->code, tableView(), QString());
        return;
    }
    // The hash lets one pass over the rows find their entries, without searching the reply for
    // each row.
    QHash<uint32_t, QPair<QString, QString>> byUid;  // uid -> (photo_url, nick_name), the later entry wins
    for (const UserInfoItem& item : response->infos) byUid.insert(item.uid, qMakePair(item.photo_url, item.nick_name));
    QList<QString> photos;
    for (PraiseRankingRecord& record : m_records) {
        const auto it = byUid.constFind(record.uid);
        // A row the reply does not mention keeps the name and photo address it had.
        if (it == byUid.constEnd()) continue;
        record.photoUrl = it->first;
        record.nickName = it->second;
        photos << it->first;
    }
    // Just the nick name column is announced, since data() does not serve the photo address. With
    // no rows there is no last row to name.
    if (!m_records.empty()) emit dataChanged(index(0, 2), index(rowCount() - 1, 2));
    // Sent even when the list is empty, so receivers must accept an empty list.
    emit newUserAdded(photos);
}

void PraiseRankingTableModel::slotFetchPraiseUserGroupInfo(QSharedPointer<UserGroupInfoResponse> response) {
    if (!response) return;
    if (response->code != 0) {
        HttpErrorHandler::handleError(response->code, tableView(), QString());
        return;
    }
    QHash<uint32_t, QString> byUid;
    for (const UserGroupItem& item : response->infos) byUid.insert(item.uid, item.group_name);
    for (PraiseRankingRecord& record : m_records) {
        const auto it = byUid.constFind(record.uid);
        // Members missing from the reply keep the group name read from the room.
        if (it != byUid.constEnd()) record.groupName = it.value();
    }
    // Group names are column 1, separate from the column the profile reply writes, so the two
    // replies may arrive in either order.
    if (!m_records.empty()) emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

void PraiseRankingTableModel::onUserDataChanged(uint32_t uid, PUser::ChangeTypes type, QVariant value) {
    Q_UNUSED(value)
    if (!type.testFlag(PUser::ChangePraiseCount) && !type.testFlag(PUser::ChangePraised)) return;
    const QSharedPointer<PUser> user = PUserManager::getInstance()->getUser(uid);
    // The count comes from the manager's user, not from the signal's value; a uid the manager does
    // not know leaves the ranking as it was.
    if (!user) return;
    doUserPraised(uid, user->getPraiseCount());
}

void PraiseRankingTableModel::doUserPraised(uint32_t uid, int count) {
    // One line a praise: in a busy class the ranking logs every praise of every member.
    RUV_LOG_INFO(Ruv::logPiece("uid", uid) + QLatin1Char(',') + Ruv::logPiece("count", count));
    const auto it = m_rowOfUid.constFind(uid);
    if (it != m_rowOfUid.constEnd()) {
        const int praisedRow = it.value();
        PraiseRankingRecord& praised = m_records[static_cast<size_t>(praisedRow)];
        // Taken before the table changes, to tell whether the praise moves the medals' counts.
        // With counts 5, 3, 2, 1, a row going from 1 to 2 leaves them at 5, 3, 2, and just that
        // row gains rank 2.
        const MedalCounts before = medalCounts();
        // The row leaves its old count before it joins the new one, which keeps the table's total
        // equal to the number of rows. The old value must be used here, before it is overwritten.
        countRows(praised.praiseCount, -1);
        praised.praiseCount = count;
        countRows(count, +1);
        const MedalCounts medals = medalCounts();
        if (medals == before) {
            // The medals' counts stayed: only the praised row can have won or lost one.
            praised.rank = medals.rankOf(count);
            emit dataChanged(index(praisedRow, 0), index(praisedRow, kColumnCount - 1));
            return;
        }
        // The praised row and the rows whose medal moved, in runs: a change over every row would make the
        // sort proxy place all of them again on each praise.
        const int rows = static_cast<int>(m_records.size());
        int runStart = -1;
        // One step past the last row, where changed stays false, closes a run that reaches the
        // end. With rows 2, 3 and 6 of seven changed, row 4 sends 2 to 3 and the extra step sends
        // 6 alone.
        for (int row = 0; row <= rows; ++row) {
            bool changed = false;
            if (row < rows) {
                PraiseRankingRecord& record = m_records[static_cast<size_t>(row)];
                const int rank = medals.rankOf(record.praiseCount);
                // With counts 5, 3, 2, 1, a row going from 2 to 4 makes the medals 5, 4, 3: the 3
                // drops from rank 1 to 2 and is announced too, while the 5 and the 1 are not. The
                // praised row always counts, as its number changed even if its rank did not.
                changed = row == praisedRow || rank != record.rank;
                record.rank = rank;
            }
            if (changed && runStart < 0) runStart = row;
            if (!changed && runStart >= 0) {
                emit dataChanged(index(runStart, 0), index(row - 1, kColumnCount - 1));
                runStart = -1;
            }
        }
        return;
    }
    // The ranking lists praised members only (as the praise list's zero entries are skipped).
    if (count == 0) return;
    // A new count can take a medal from other rows, so all ranks are worked out again under one
    // reset.
    beginResetModel();
    appendRecord(makeRecord(uid, count));
    updateAllUserRanking();
    endResetModel();
    // Comes after the reset, so the row already exists when the profile reply looks for its uid.
    maybeNeedFetchUserInfo(uid);
}

// QObject::parent() is spelled out because this class's parent(const QModelIndex&) hides it. The
// result is null when the owner is not a QTableView.
QWidget* PraiseRankingTableModel::tableView() const { return qobject_cast<QTableView*>(QObject::parent()); }

void PraiseRankingTableModel::maybeNeedFetchUserInfo(uint32_t uid) {
    auto* view = qobject_cast<QTableView*>(QObject::parent());
    // Without a table view the uid is neither fetched nor queued, and the row keeps the name from
    // makeRecord.
    if (!view) return;
    if (view->isVisible()) {
        fetchPraiseUserInfo(uid);
    } else {
        m_pendingUids.append(uid);
    }
}

void PraiseRankingTableModel::fetchPraiseUserInfo(uint32_t uid) { fetchUserInfo(QVector<uint32_t>{uid}); }

void PraiseRankingTableModel::fetchAllPraiseUserInfo() {
    if (m_records.empty()) return;
    QVector<uint32_t> uids;
    uids.reserve(static_cast<int>(m_records.size()));
    for (const PraiseRankingRecord& record : m_records) uids.append(record.uid);
    fetchUserInfo(uids);
}

// Two independent requests for the same uids: one for names and photos, the other for the group
// names of the current course.
void PraiseRankingTableModel::fetchUserInfo(const QVector<uint32_t>& uids) {
    m_avatarHelper->fetchUserInfo(uids);
    m_avatarHelper->fetchUserGroupInfo(uids, m_courseId);
}

PraiseRankingTableModel::MedalCounts PraiseRankingTableModel::medalCounts() const {
    // The highest keys of the count table; zero counts win no medal.
    MedalCounts medals;
    // The map is ordered by count, so walking it backwards gives the highest first. A table with
    // counts 0, 2 and 5 yields 5 and 2 with size 2, however many rows share each count.
    for (auto at = m_rowsOfCount.crbegin(); at != m_rowsOfCount.crend() && medals.size < kMedalCount; ++at) {
        // Zero is the smallest unsigned key, so nothing follows it in this direction.
        if (at->first == 0) break;
        medals.counts[medals.size++] = at->first;
    }
    return medals;
}

void PraiseRankingTableModel::countRows(int praiseCount, int rows) {
    // emplace leaves an existing entry alone and returns it, so a new count starts at 0 and a
    // known one keeps its rows. The cast must match the one in rankOf, or a negative count would
    // be stored under one key and looked up under another.
    const auto at = m_rowsOfCount.emplace(static_cast<uint>(praiseCount), 0).first;
    at->second += rows;
    // A count without rows has to go, or medalCounts would give it a medal that no row holds.
    if (at->second <= 0) m_rowsOfCount.erase(at);
}

void PraiseRankingTableModel::updateAllUserRanking() {
    // Started from nothing, so it also suits rows that were just cleared or appended. It emits no
    // signal itself; its callers here wrap it in a model reset.
    m_rowsOfCount.clear();
    for (const PraiseRankingRecord& record : m_records) countRows(record.praiseCount, +1);
    const MedalCounts medals = medalCounts();
    for (PraiseRankingRecord& record : m_records) record.rank = medals.rankOf(record.praiseCount);
}

bool PraiseRankingTableModel::MedalCounts::operator==(const MedalCounts& other) const {
    // Entries past size are unused, so the sizes are compared first and the loop stops there.
    if (size != other.size) return false;
    for (int i = 0; i < size; ++i) {
        if (counts[i] != other.counts[i]) return false;
    }
    return true;
}

int PraiseRankingTableModel::MedalCounts::rankOf(int praiseCount) const {
    const uint value = static_cast<uint>(praiseCount);
    for (int i = 0; i < size; ++i) {
        // The rank is the position among distinct counts, so ties share a medal and use up no
        // other: 5, 5, 3 gives ranks 0, 0, 1.
        if (counts[i] == value) return i;
    }
    return PraiseRankingRecord::kNoRank;
}

}  // namespace Lyn
