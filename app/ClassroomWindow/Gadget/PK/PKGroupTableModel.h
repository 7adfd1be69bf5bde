#pragma once

#include <QAbstractTableModel>
#include <QVector>

#include "ClassroomWindow/Gadget/PK/PKUserInfo.h"

namespace Parlo {
struct UserInfo;
}

namespace Lyn {

// One team's members with their names, praises and whether they are in the room.
class PKGroupTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPraiseRole = Qt::UserRole + 1;  // 257: the praise, what the table sorts by
    static constexpr int kOrderRole = Qt::UserRole + 2;   // 258: 0 for every row
    static constexpr int kOnlineRole = Qt::UserRole + 3;  // 259

    explicit PKGroupTableModel(QObject* parent);

    void addGroupMember(const QVector<Lyn::PKUserInfo>& records);
    QString getUserNickName(uint uid) const;
    void updateUserPraise(const Lyn::PKUserInfo& record);

    QVariant data(const QModelIndex& index, int role) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;

public slots:
    void onRemoteUserAdded(const Parlo::UserInfo& user);
    void onRemoteUserLeaved(const Parlo::UserInfo& user);

private:
    struct Row {
        PKUserInfo record;
        QString nickName;
        bool online = false;
    };
    int rowOf(uint uid) const;
    void presenceChanged(const Parlo::UserInfo& user, bool online);

    QVector<Row> m_rows;
};

}  // namespace Lyn
