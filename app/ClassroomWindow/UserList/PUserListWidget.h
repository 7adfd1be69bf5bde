#pragma once

#include <QWidget>

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

class PClassUserListWidget;
class PHTabBar;
class PRoomUserListWidget;

namespace Ui {
class PUserListWidget;
}

// The user-list dialog's content: a tab bar over a page stack with the room page for every member and,
// once the local member is known to be the teacher or an admin, the course roster page.
class PUserListWidget : public QWidget {
    Q_OBJECT
public:
    enum TabId : int { RoomTab = 0, ClassTab = 1 };

    explicit PUserListWidget(QWidget* parent = nullptr);
    ~PUserListWidget() override;

    void SetOperationEnabled(bool enabled);
    void Clear();
    void initClassUserList();

    PHTabBar* tabBar() const { return m_tabBar; }
    PRoomUserListWidget* roomPage() const { return m_roomPage; }
    PClassUserListWidget* classPage() const { return m_classPage; }
    Ui::PUserListWidget* form() const { return m_ui; }

public slots:
    void onCurrentChanged(int id);
    void onLocalUserAdded(const Parlo::UserInfo& user_info);

private:
    Ui::PUserListWidget* m_ui = nullptr;
    PHTabBar* m_tabBar = nullptr;
    PRoomUserListWidget* m_roomPage = nullptr;
    PClassUserListWidget* m_classPage = nullptr;
};
