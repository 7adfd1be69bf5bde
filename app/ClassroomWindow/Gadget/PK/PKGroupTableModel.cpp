/*
 * Serves one team's rows as a two-column table, name and praise. Records arrive through
 * addGroupMember and updateUserPraise, presence through the two ZoneFrameWrapper signals. Name and
 * presence are kept beside the record, so a newer record leaves both as they were. A member who
 * leaves keeps the row and is just flagged offline; the sort filter reads that flag to hide it.
 */
#include "ClassroomWindow/Gadget/PK/PKGroupTableModel.h"

#include <QColor>

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/PlainToolTip.h"
#include "Common/ui/RORirode.h"
#include "parlo/UserInfo.h"

namespace Lyn {

PKGroupTableModel::PKGroupTableModel(QObject* parent) : QAbstractTableModel(parent) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    connect(bridge, &ZoneFrameWrapper::signal_on_remote_user_add, this, &PKGroupTableModel::onRemoteUserAdded);
    connect(bridge, &ZoneFrameWrapper::signal_on_del_user, this, &PKGroupTableModel::onRemoteUserLeaved);
}

int PKGroupTableModel::rowOf(uint uid) const {
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).record.uid == uid) return i;
    }
    return -1;
}

void PKGroupTableModel::addGroupMember(const QVector<PKUserInfo>& records) {
    beginResetModel();
    for (const PKUserInfo& record : records) {
        // A package the room hands again (its echo, a rejoin) lists nobody twice.
        const int existing = rowOf(record.uid);
        // rowOf also sees the rows appended earlier in this loop, so a uid repeated within one
        // call ends up in one row, with the last record.
        if (existing >= 0) {
            m_rows[existing].record = record;
            continue;
        }
        Row row;
        row.record = record;
        row.nickName = getUserNickName(record.uid);
        // The name lookup doubles as the presence test: a uid the room doesn't know gives an empty
        // name, and the row waits offline until presenceChanged fills in both.
        row.online = !row.nickName.isEmpty();
        m_rows.append(row);
    }
    endResetModel();
}

QString PKGroupTableModel::getUserNickName(uint uid) const {
    Parlo::UserInfo member;
    if (!ZoneFrameWrapper::GetInstance()->GetUserInfo(uid, member)) return QString();
    return QString::fromStdString(member.nick_name);
}

void PKGroupTableModel::updateUserPraise(const PKUserInfo& record) {
    const int row = rowOf(record.uid);
    if (row < 0) return;
    m_rows[row].record = record;
    // Both columns are reported, which makes the proxy and the view order the rows again by the
    // new praise.
    emit dataChanged(index(row, 0), index(row, 1));
}

void PKGroupTableModel::presenceChanged(const Parlo::UserInfo& user, bool online) {
    const int row = rowOf(user.uid);
    if (row >= 0) {
        m_rows[row].online = online;
        if (online && m_rows[row].nickName.isEmpty()) m_rows[row].nickName = QString::fromStdString(user.nick_name);
    }
    // Column 0 is reported for the whole table, even when this user has no row here; the filter
    // reads kOnlineRole from that column.
    if (!m_rows.isEmpty()) emit dataChanged(index(0, 0), index(m_rows.size() - 1, 0));
}

void PKGroupTableModel::onRemoteUserAdded(const Parlo::UserInfo& user) { presenceChanged(user, true); }

void PKGroupTableModel::onRemoteUserLeaved(const Parlo::UserInfo& user) { presenceChanged(user, false); }

QVariant PKGroupTableModel::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows.at(index.row());
    const bool name = index.column() == 0;
    switch (role) {
        case Qt::DisplayRole:
            if (name) return QStringLiteral("   ") + row.nickName;
            return static_cast<int>(row.record.praise);
        case Qt::ToolTipRole:
            if (name) return plainToolTip(row.nickName);
            return static_cast<int>(row.record.praise);
        case Qt::TextAlignmentRole: return static_cast<int>(name ? Qt::AlignLeft : Qt::AlignHCenter);
        case Qt::ForegroundRole: return QColor(RORirode::getStyleColor(QStringLiteral("#FFFFFF")));
        // These roles answer alike for either column, so the filter can ask column 0 and the sort
        // column 1.
        case kPraiseRole: return static_cast<int>(row.record.praise);
        case kOrderRole: return 0;
        case kOnlineRole: return row.online;
        default: break;
    }
    return {};
}

// A valid parent is a cell, and cells in a flat table have no children.
int PKGroupTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int PKGroupTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

}  // namespace Lyn
