#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "model/user/PUser.h"

class QWidget;

namespace Lyn {

// The rows of the in-room user table: every admin and student in the room, in nine fixed columns, with a
// nickname filter and a list of accepted groups; a click on a cell becomes the teacher's action on that
// member. Every change reaches the views as a model reset. GUI thread only.
class UserListItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int {
        GroupColumn = 0,
        NickNameColumn = 1,
        StageColumn = 2,
        AuthorizeColumn = 3,
        MicColumn = 4,
        BigHeadColumn = 5,
        LikesColumn = 6,
        ChatColumn = 7,
        MoveOutColumn = 8,
        ColumnCount = 9,
    };
    // Header roles of the group column.
    static constexpr int kFilterableRole = 456;
    static constexpr int kHiddenStudentRole = 458;
    static constexpr uint32_t kStudentIdentity = 6;
    static constexpr uint32_t kTeacherIdentity = 9;
    static constexpr uint32_t kAdminIdentity = 12;

    explicit UserListItemModel(QWidget* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display role: a copy of the row's member record (a Parlo::UserInfo), valid however long it is kept.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void SetNameFilter(const QString& text);
    void SetGroupNamesFilter(const QStringList& names);
    void Clear();
    void SetFilterableGroup_(bool filterable);
    QVector<Parlo::UserInfo> GetUserList() const { return m_userList; }
    QStringList GetFilterGroupNames() const { return m_filterGroupNames; }
    // The visible row's record (a default record for a row that is not there).
    Parlo::UserInfo userAt(int row) const;

    bool IsItemClickable(const QModelIndex& index) const;
    void OnItemClicked(const QModelIndex& index);

signals:
    void sigAdminClickSpeak();
    void sigItemErrorOper(QString errMsg);

public slots:
    void OnUserAdd(const Parlo::UserInfo& info);
    void OnUserLeave(const Parlo::UserInfo& info);
    void OnUserMicStateChange(uint uid, bool set);
    void OnUserStageStateChange(uint uid, bool set);
    void OnUserBigHeadStateChange(uint uid, bool set);
    void OnUserChatStateChange(uint uid, bool set);
    void OnUserKickStateChange(uint uid, bool set);
    void OnUserAuthStateChange(uint uid, bool set);
    void onUserDataChanged(uint32_t uid, PUser::ChangeTypes type, const QVariant& value);

private:
    void Refresh();
    void SetState(uint uid, uint32_t bit, bool set);
    void doBigHead(const Parlo::UserInfo& info);

    bool m_hasHiddenStudent = false;
    bool m_filterableGroup = false;
    QStringList m_columnTitles;
    QVector<Parlo::UserInfo> m_userList;
    QVector<Parlo::UserInfo> m_visibleList;
    QString m_nameFilter;
    QStringList m_filterGroupNames;
};

}  // namespace Lyn
