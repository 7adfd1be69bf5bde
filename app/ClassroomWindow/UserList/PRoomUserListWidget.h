#pragma once

#include <QSharedPointer>
#include <QWidget>

#include "model/user/PUser.h"

class PRotateStageToolbar;

namespace Ui {
class PRoomUserListWidget;
}

namespace Lyn {
class CustomEditBox;
class UserListView;
}  // namespace Lyn

// The room page of the user-list dialog: who hosts the class, how many students are in, the nickname
// search and, for the teacher, the rotating-stage controls, above the in-room user table.
class PRoomUserListWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTeacherHeaderHeight = 90;
    static constexpr int kHeaderHeight = 50;

    explicit PRoomUserListWidget(QWidget* parent = nullptr);
    ~PRoomUserListWidget() override;

    void SetOperationEnabled(bool enabled);
    void Clear();

    Ui::PRoomUserListWidget* form() const { return m_ui; }
    Lyn::UserListView* userList() const { return m_userList; }
    Lyn::CustomEditBox* searchBox() const { return m_searchBox; }
    PRotateStageToolbar* toolbar() const { return m_toolbar; }

public slots:
    void onLocalUserAdded(QSharedPointer<PUser> pUser);
    void onUserAdded(QSharedPointer<PUser> pUser);
    void onStudentCountChanged(int count);

private:
    void applyRoleRule();
    void onUserDeleted(uint uid);

    Ui::PRoomUserListWidget* m_ui = nullptr;
    Lyn::CustomEditBox* m_searchBox = nullptr;
    Lyn::UserListView* m_userList = nullptr;
    PRotateStageToolbar* m_toolbar = nullptr;
    uint m_teacherUid = 0;
    bool m_teacherShown = false;
};
