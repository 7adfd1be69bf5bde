/*
 * Runs the assembled user list over a fake room: first the view with its table, header and model,
 * then the page that adds the host's name, the member count and the search box. The room is filled
 * before the panel is built, because the panel reads the members already present when it is
 * constructed; later changes reach it through the bridge and the users object. Clicks go through
 * the table, whose operation switch and click guard come before the model's own rules. Results are
 * read from the rows, the labels, the toasts and the calls the fake facade recorded.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QListWidget>
#include <QTest>

#include "../../Common/Camera/ManualDelayClock.h"
#include "../../Common/ui/ShownAsWritten.h"
#include "ClassroomWindow/UserList/PRoomUserListWidget.h"
#include "ClassroomWindow/UserList/PRotateStageToolbar.h"
#include "Common/ui/CustomLineEdit.h"
#include "ClassroomWindow/UserList/UserListHeaderView.h"
#include "ClassroomWindow/UserList/UserListItemModel.h"
#include "ClassroomWindow/UserList/UserListTable.h"
#include "ClassroomWindow/UserList/UserListView.h"
#include "Common/ui/CustomEditBox.h"
#include "Common/ui/FilterGroupListItemWidget.h"
#include "Common/ui/FilterGroupListWidget.h"
#include "UserListTestSupport.h"
#include "ui_PRoomUserListWidget.h"

namespace {

using Lyn::UserListItemModel;
using UserListTest::named;

// Only a uid. The identity passed with it decides the role, and the observer test uses this same
// uid with identity 3.
constexpr uint32_t kTeacher = 1;

class UserListViewTest : public UserListTest::UserListFixture {
protected:
    void TearDown() override {
        // Both widgets go while the room they listen to is still up. Deleting null is harmless, so
        // a test may build just one of them. A test that deletes one itself has to assign a new
        // one, or it would be deleted twice.
        delete page;
        delete view;
        UserListFixture::TearDown();
    }
    // The room as the facade reports it before the panel is built.
    void room(const Parlo::UserInfo& self, const std::map<unsigned int, Parlo::UserInfo>& others) {
        // The facade is filled for the panel's first reading, and the joins below bring the same
        // members into the users object. The map is sorted by uid, so members join in uid order
        // however the caller lists them.
        fake->setLocalUser(self);
        fake->setRemoteUsers(others);
        joinLocal(self);
        for (const auto& entry : others) join(entry.second);
    }
    // Call room() first, since the view takes its first rows from there. The old pointer is
    // overwritten, so an earlier view must be deleted beforehand.
    Lyn::UserListView* make() {
        view = new Lyn::UserListView(&window);
        view->resize(900, 400);
        window.show();
        return view;
    }
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            out << QString::fromStdString(view->model()->userAt(r).nick_name);
        }
        return out;
    }
    QModelIndex cell(uint32_t uid, int column) const {
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            if (view->model()->userAt(r).uid == uid) return view->model()->index(r, column);
        }
        return {};
    }
    bool header(int role) const { return view->model()->headerData(0, Qt::Horizontal, role).toBool(); }
    // Built to catch two mistakes in the group popup: G3 belongs only to the admin and must not be
    // offered, and G1 has two students but must be listed once.
    static std::map<unsigned int, Parlo::UserInfo> groupClass() {
        return {{10, named(10, 12, "Adm", "G3")},
                {20, named(20, 6, "S1", "G1")},
                {21, named(21, 6, "S2", "G2")},
                {22, named(22, 6, "S3", "G1")}};
    }

    Lyn::UserListView* view = nullptr;
    PRoomUserListWidget* page = nullptr;
};

TEST_F(UserListViewTest, ATeacherSeesEveryoneAndFiltersGroupsThroughThePopup) {
    course(1, 6);
    room(named(kTeacher, 9, "T"), groupClass());
    make();
    EXPECT_EQ(rows(), (QStringList{"Adm", "S1", "S2", "S3"}));
    EXPECT_TRUE(view->table()->operationEnabled());
    EXPECT_FALSE(view->table()->isColumnHidden(0));
    EXPECT_TRUE(header(UserListItemModel::kFilterableRole));
    EXPECT_FALSE(header(UserListItemModel::kHiddenStudentRole));

    // The second round opens the popup with G1 already accepted. Its tick must show that filter,
    // and G2 must still be offered although its only student is hidden.
    for (int round = 0; round < 2; ++round) {
        view->onFilterClicked(0);
        Lyn::FilterGroupListWidget* popup = view->groupPopup();
        ASSERT_NE(popup, nullptr);
        // Each student group once, in order of appearance; the admin's group is not offered.
        ASSERT_EQ(popup->listWidget()->count(), 3);
        // Row 0 is not one of the groups: two groups make three rows, and the groups start at row
        // 1.
        EXPECT_EQ(popup->rowWidget(1)->itemData().text, QStringLiteral("G1"));
        EXPECT_EQ(popup->rowWidget(2)->itemData().text, QStringLiteral("G2"));
        EXPECT_EQ(popup->rowWidget(1)->itemData().checked, round == 1);
        popup->rowWidget(1)->setChecked(true);
        popup->rowWidget(2)->setChecked(false);
        popup->on_btnOK_clicked();
        EXPECT_EQ(rows(), (QStringList{"Adm", "S1", "S3"}));
        EXPECT_TRUE(header(UserListItemModel::kHiddenStudentRole));
    }
    // Nothing ticked: no group filter.
    view->onFilterClicked(0);
    view->groupPopup()->rowWidget(1)->setChecked(false);
    view->groupPopup()->on_btnOK_clicked();
    EXPECT_EQ(rows().size(), 4);

    // The bridge's notices reach the rows.
    emit bridge->signal_on_user_stage_state_change(21, true);
    // Column 3 opens for a student only on stage, so a clickable cell proves that the stage bit
    // reached the row.
    EXPECT_TRUE(view->model()->IsItemClickable(cell(21, 3)));
    emit bridge->signal_on_del_user(named(21, 6, "S2"));
    EXPECT_EQ(rows(), (QStringList{"Adm", "S1", "S3"}));
    // The search, unlike the group filter, hides the admin too.
    view->OnSearchTextChanged(QStringLiteral("S3"));
    EXPECT_EQ(rows(), (QStringList{"S3"}));
}

TEST_F(UserListViewTest, AStudentSeesTheAdminsAndHisOwnGroupWithoutAFilterIcon) {
    course(1, 6);
    // The local student is in G2, so S2 is the only classmate left in his table; S1 and S3 are in
    // G1. The admin stays although his group is G3.
    room(named(23, 6, "Me", "G2"), groupClass());
    make();
    EXPECT_EQ(rows(), (QStringList{"Adm", "Me", "S2"}));  // the local record is read first
    EXPECT_FALSE(header(UserListItemModel::kFilterableRole));
    EXPECT_FALSE(view->table()->operationEnabled());
    // Outside group classes the group column goes.
    delete view;
    course(0, 6);
    // Built again so that the view starts from the changed course.
    make();
    EXPECT_TRUE(view->table()->isColumnHidden(0));
}

TEST_F(UserListViewTest, AGroupObserversTableStaysEmpty) {
    course(1, 6);
    room(named(kTeacher, 3, "Obs"), groupClass());
    make();
    EXPECT_EQ(view->model()->rowCount(), 0);
    // Three ways in which rows could still appear are tried in turn: a late joiner, a changed
    // search and a state change.
    join(named(24, 6, "Late", "G1"));
    view->OnSearchTextChanged(QStringLiteral("x"));
    emit bridge->signal_on_user_stage_state_change(20, true);
    EXPECT_EQ(view->model()->rowCount(), 0);
    // Rows already there when the observer's own record arrives go.
    view->model()->OnUserAdd(named(20, 6, "S1", "G1"));
    joinLocal(named(kTeacher, 3, "Obs"));
    EXPECT_EQ(view->model()->rowCount(), 0);
}

TEST_F(UserListViewTest, ClicksWithin500msActOnceAndAnAdminsSpeakClickToasts) {
    course(0, 6);
    room(named(kTeacher, 9, "T"), {{20, named(20, 6, "S1")}});
    make();
    // Time moves only when the test advances it, so the limit can be checked to the millisecond.
    // The clock is local while the view lives until TearDown, which is why it is taken out of the
    // guard again below.
    SkyvaneTest::ManualDelayClock clock;
    view->table()->clickGuard().setClock(&clock);
    Lyn::UserListTable* table = view->table();
    // Counts requests in both directions: taking the member off stage later raises it to 2 as
    // well.
    auto stageRequests = [&] { return fake->callsNamed("set_ctrl").size(); };
    clearCalls();
    // A real click on the stage cell, then two more inside the guard.
    QApplication::processEvents();
    // Pending events were run first so that the table is laid out. The rectangle is in viewport
    // coordinates, so the click is sent to the viewport.
    const QRect rect = table->visualRect(cell(20, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(stageRequests(), 1u);
    echo();  // on stage now: the next acted-on click takes him off
    // Time is counted from the click that acted. Those at 200 ms and 499 ms are dropped, and the
    // one at 500 ms acts. A dropped click does not restart the guard, or the last would have been
    // dropped too.
    clock.advance(200);
    table->OnItemClicked(cell(20, 2));
    clock.advance(299);
    table->OnItemClicked(cell(20, 2));
    EXPECT_EQ(stageRequests(), 1u);
    clock.advance(1);
    table->OnItemClicked(cell(20, 2));
    EXPECT_EQ(stageRequests(), 2u);
    // A cell that is not clickable starts no guard and acts on nothing.
    clock.advance(500);
    table->OnItemClicked(cell(20, 1));
    table->OnItemClicked(cell(20, 0));
    EXPECT_EQ(stageRequests(), 2u);
    // Operations off: nothing at all.
    view->SetOperationEnabled(false);
    // The cell is clickable and 500 ms have passed since the last click that acted, so only the
    // switch can be stopping this one.
    table->OnItemClicked(cell(20, 2));
    EXPECT_EQ(stageRequests(), 2u);
    view->table()->clickGuard().setClock(nullptr);

    // An admin's click on the speak column is refused with a toast over the panel's parent.
    users->uninitialize();
    room(named(30, 12, "Adm"), {{20, named(20, 6, "S1")}});
    // Switched back on so that the refusal comes from the rule for admins and not from the switch.
    view->SetOperationEnabled(true);
    clearCalls();
    table->OnItemClicked(cell(20, 5));
    EXPECT_EQ(stageRequests(), 0u);
    EXPECT_TRUE(toasts(window).contains(QStringLiteral("会控不可操作上台发言")));
}

TEST_F(UserListViewTest, RoomPageHeaderFollowsTheRoleTheTeacherAndTheCount) {
    course(0, 6);
    // A student's page: no toolbar, a low header, nobody hosting yet.
    room(named(20, 6, "S1"), {});
    page = new PRoomUserListWidget(&window);
    window.show();
    EXPECT_TRUE(page->form()->widget_toolbar->isHidden());
    EXPECT_EQ(page->form()->widget_2->height(), 50);
    EXPECT_EQ(page->form()->labelLecturerValue->text(), QStringLiteral("未进入"));
    EXPECT_EQ(page->form()->labelLecturerKey->text(), QStringLiteral("主持:"));
    EXPECT_EQ(page->form()->labelOnlineKey->text(), QStringLiteral("当前成员数:"));
    // Compared with the users object's own count instead of a fixed number, because the label has
    // to follow that count.
    EXPECT_EQ(page->form()->labelOnlineValue->text(), QString::number(users->getStudentCount()));
    EXPECT_EQ(page->form()->labelLecturerKey->objectName(), QStringLiteral("UserListKey"));
    EXPECT_EQ(page->form()->labelOnlineValue->objectName(), QStringLiteral("UserListValue"));
    EXPECT_EQ(page->searchBox()->lineEdit()->placeholderText(), QStringLiteral("搜索成员昵称"));

    join(named(kTeacher, 9, "王老师"));
    EXPECT_EQ(page->form()->labelLecturerValue->text(), QStringLiteral("王老师"));
    join(named(21, 6, "S2"));
    EXPECT_EQ(page->form()->labelOnlineValue->text(), QString::number(users->getStudentCount()));
    // Members are still in the room, so a 0 here shows that the label takes the number carried by
    // the signal and does not count again.
    emit users->sigStudentCountChanged(0);
    EXPECT_EQ(page->form()->labelOnlineValue->text(), QStringLiteral("0"));
    leave(kTeacher);
    EXPECT_EQ(page->form()->labelLecturerValue->text(), QStringLiteral("未进入"));
    leave(21);  // another member leaving changes nothing
    EXPECT_EQ(page->form()->labelLecturerValue->text(), QStringLiteral("未进入"));

    // The search box's text reaches the table.
    emit page->searchBox()->signal_textEdited(QStringLiteral("S"));
    EXPECT_EQ(page->userList()->model()->GetUserList().size(), 1);
    page->Clear();
    EXPECT_EQ(page->userList()->model()->rowCount(), 0);

    // The teacher's page carries the rotating-stage toolbar in a taller header.
    delete page;
    // The old page is already gone when the room is emptied. The new one is built after the
    // teacher has joined, so it takes the toolbar and the header height from his role.
    users->uninitialize();
    room(named(kTeacher, 9, "王老师"), {});
    page = new PRoomUserListWidget(&window);
    window.show();
    EXPECT_FALSE(page->form()->widget_toolbar->isHidden());
    EXPECT_EQ(page->form()->widget_2->height(), 90);
    EXPECT_EQ(page->toolbar()->parentWidget(), page->form()->widget_toolbar);
    EXPECT_EQ(page->form()->labelLecturerValue->text(), QStringLiteral("王老师"));
    page->SetOperationEnabled(false);
    EXPECT_FALSE(page->userList()->table()->operationEnabled());
}

// The host's name is the member's own text: a name that is markup shows as written in the header (Qt's
// automatic format would take it for markup).
TEST_F(UserListViewTest, AMarkupHostNameShowsAsWritten) {
    course(0, 6);
    room(named(20, 6, "S1"), {});
    // Built before the host joins, so the name arrives through the join notice and not through the
    // first reading.
    page = new PRoomUserListWidget(&window);
    window.show();
    const char* markup = "<img src=http://127.0.0.1:9/x.png width=900>";
    join(named(kTeacher, 9, markup));
    const QLabel* host = page->form()->labelLecturerValue;
    EXPECT_EQ(host->text(), QString::fromUtf8(markup));
    // text() returns the same string whether or not it is rendered as markup, so the comparison
    // above is not enough; the label's text format has to be checked with it.
    EXPECT_TRUE(SkyvaneTest::shownAsWritten(host->textFormat(), host->text()));
}

}  // namespace
