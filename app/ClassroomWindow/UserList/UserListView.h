#pragma once

#include <QList>
#include <QSharedPointer>
#include <QVariant>
#include <QWidget>

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/RuvFilter.h"

namespace Lyn {

class FilterGroupListWidget;
class UserListHeaderView;
class UserListItemModel;
class UserListTable;

// The in-room user table panel: table, filter header and model, fed with the room's members from the
// session bridge; applies the nickname search and the group filter, limits what a student and a
// group-class observer see, and shows the model's refusals as toasts.
class UserListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToastMs = 3000;
    static constexpr int kHeaderHeight = 30;
    // The group pop-up's top edge stands this far above the cursor.
    static constexpr int kPopupAboveCursor = 3;

    explicit UserListView(QWidget* parent = nullptr);
    ~UserListView() override;

    void SetOperationEnabled(bool enabled);
    void Clear();
    bool isGroupObserver() const;

    UserListTable* table() const { return m_table; }
    UserListItemModel* model() const { return m_model; }
    UserListHeaderView* header() const { return m_header; }
    FilterGroupListWidget* groupPopup() const { return m_filterPopup.data(); }

public slots:
    void OnSearchTextChanged(const QString& text);
    void OnLocalUserAdded(const Parlo::UserInfo& info);
    void OnUserAdd(const Parlo::UserInfo& info);
    void OnUserLeave(const Parlo::UserInfo& info);
    void OnUserMicStateChange(uint uid, bool set);
    void OnUserStageStateChange(uint uid, bool set);
    void OnUserBigHeadStateChange(uint uid, bool set);
    void OnUserChatStateChange(uint uid, bool set);
    void OnUserKickStateChange(uint uid, bool set);
    void OnUserAuthStateChange(uint uid, bool set);
    void onFilterClicked(int section);
    void onFilterGroupSelectFinished(const QVariant& value, QList<RuvFilter::Data> values);

private:
    void InitUsers();
    void UpdateGroup();
    void DoUsersAdd(const QList<Parlo::UserInfo>& users);
    void toast(const QString& text);

    UserListTable* m_table = nullptr;
    UserListItemModel* m_model = nullptr;
    UserListHeaderView* m_header = nullptr;
    QSharedPointer<FilterGroupListWidget> m_filterPopup;
};

}  // namespace Lyn
