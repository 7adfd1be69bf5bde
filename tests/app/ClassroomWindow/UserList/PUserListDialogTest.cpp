#include <gtest/gtest.h>

#include <QJsonArray>
#include <QScreen>
#include <QStackedWidget>

#include <atomic>

#include "ClassroomWindow/UserList/PClassUserListTableModel.h"
#include "ClassroomWindow/UserList/PClassUserListWidget.h"
#include "ClassroomWindow/UserList/PRoomUserListWidget.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "ClassroomWindow/UserList/PUserListWidget.h"
#include "Common/ui/PHTabBar.h"
#include "LoopbackHttpTypes.h"
#include "UserListTestSupport.h"
#include "model/course/PCourseUserManager.h"
#include "ui_PUserListWidget.h"

namespace {

using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using UserListTest::named;

class PUserListDialogTest : public UserListTest::UserListFixture {
protected:
    void SetUp() override {
        UserListFixture::SetUp();
        course(0, 6, QStringLiteral("900001"));
        PCourseUserManager::getInstance()->uninitialize();
        requests = 0;
        service().on("POST", "/course/members", [this](const ServedRequest&) {
            ++requests;
            return ServedReply::envelope(0, "ok", {{"members", QJsonArray{}}});
        });
    }
    void TearDown() override {
        delete dialog;
        delete widget;
        UserListFixture::TearDown();
    }
    bool settled() {
        return SkyvaneTest::waitUntil(
            [&] { return !widget->classPage() || !widget->classPage()->model()->isRequeting(); });
    }
    int tabs() const { return widget->tabBar()->items().size(); }

    std::atomic<int> requests{0};
    PUserListWidget* widget = nullptr;
    PUserListDialog* dialog = nullptr;
};

TEST_F(PUserListDialogTest, PlacementOverTheParent) {
    EXPECT_EQ(PUserListDialog::centredPosition(QSize(1280, 800), QSize(820, 430)), QPoint(230, 145));
    EXPECT_EQ(PUserListDialog::centredPosition(QSize(821, 431), QSize(820, 430)), QPoint(0, -40));
    EXPECT_EQ(PUserListDialog::centredPosition(QSize(600, 400), QSize(820, 430)), QPoint(-110, -55));

    local(named(20, 6, "S"));
    QWidget parent;
    parent.resize(600, 400);
    parent.move(0, 0);
    parent.show();
    dialog = new PUserListDialog(&parent);
    EXPECT_EQ(dialog->size(), QSize(820, 430));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("UserListView"));
    dialog->show();
    // A parent narrower than the dialog: the dialog still opens on the screen.
    const QRect area = parent.screen()->availableGeometry();
    EXPECT_GE(dialog->x(), area.left());
    EXPECT_GE(dialog->y(), area.top());
    dialog->hide();
    // A parent with room around it: centred, 40 above the middle.
    parent.resize(700, 560);
    parent.move(area.left() + 20, area.top() + 10);
    dialog->setFixedSize(300, 200);
    dialog->show();
    EXPECT_EQ(dialog->pos(), parent.mapToGlobal(PUserListDialog::centredPosition(parent.size(), dialog->size())));
    dialog->SetOperationEnabled(false);
    dialog->Clear();
    delete dialog;
    dialog = nullptr;
}

TEST_F(PUserListDialogTest, AStudentHasOneTab) {
    local(named(20, 6, "S"));
    widget = new PUserListWidget(&window);
    EXPECT_EQ(tabs(), 1);
    EXPECT_EQ(widget->classPage(), nullptr);
    EXPECT_EQ(widget->form()->stackedWidget->count(), 1);
    joinLocal(named(20, 6, "S"));
    EXPECT_EQ(tabs(), 1);
    EXPECT_EQ(requests.load(), 0);
}

TEST_F(PUserListDialogTest, TheMemberListTabAppearsOnceWhenTheTeacherIsKnownAndEachSelectionAsks) {
    widget = new PUserListWidget(&window);
    window.show();
    EXPECT_EQ(tabs(), 1);
    local(named(1, 9, "T"));
    EXPECT_EQ(tabs(), 2);
    ASSERT_NE(widget->classPage(), nullptr);
    EXPECT_EQ(widget->form()->stackedWidget->currentIndex(), 0);
    EXPECT_EQ(widget->tabBar()->currentId(), 0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(requests.load(), 1);
    joinLocal(named(1, 9, "T"));
    EXPECT_EQ(tabs(), 2);

    for (int round = 2; round <= 3; ++round) {
        widget->tabBar()->setCurrentId(1);
        EXPECT_EQ(widget->form()->stackedWidget->currentIndex(), 1);
        ASSERT_TRUE(settled());
        EXPECT_EQ(requests.load(), round);
        widget->tabBar()->setCurrentId(0);
    }
}

}  // namespace
