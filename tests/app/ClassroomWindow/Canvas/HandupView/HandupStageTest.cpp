// The hand-up row's go-on-stage button over the room model and the recording fake facade: the stage
// manager accepting (a big-head request for the student, the tile asked onto the canvas) and refusing.
#include <gtest/gtest.h>

#include <QPushButton>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "Common/Camera/PeerViewManager.h"
#include "RoomModelTestSupport.h"

namespace {

using RoomModelTest::member;

class HandupStageTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        host.resize(400, 400);
        view = new Lyn::HandupView(&host);
        host.show();
        view->show();
    }
    // The set_ctrl requests for a big head of uid.
    int headRequests(uint uid) {
        int count = 0;
        for (const auto& call : ctrlCalls()) {
            count += call.at(0) == 3 && call.at(1) == uid && (call.at(2) & Parlo::UserStateHead) ? 1 : 0;
        }
        return count;
    }
    QWidget host;
    Lyn::HandupView* view = nullptr;
};

TEST_F(HandupStageTest, GoOnStageAsksForTheBigHeadAndTheTile) {
    course(0, 4);
    joinLocal(member(1, 9, 0, Parlo::UserStateStage));
    join(member(77, 6));
    clearCalls();
    view->onUserHandup(member(77, 6));
    Lyn::HandupItem* row = view->item(77);
    ASSERT_NE(row, nullptr);
    row->actionButton()->click();
    EXPECT_TRUE(row->isHidden());
    EXPECT_EQ(view->item(77), row);  // its own timer removes it later
    EXPECT_GE(headRequests(77), 1);
    EXPECT_TRUE(Lyn::PeerViewManager::GetInstance()->isFallPending(77));
}

TEST_F(HandupStageTest, ARefusedStageOnlyLogs) {
    // A group class whose seven big heads are taken.
    course(1, 4);
    joinLocal(member(1, 9));
    for (uint uid = 80; uid < 87; ++uid) join(member(uid, 6, 2, Parlo::UserStateStage | Parlo::UserStateHead));
    join(member(78, 6, 2));
    clearCalls();
    view->onUserHandup(member(78, 6, 2));
    Lyn::HandupItem* row = view->item(78);
    ASSERT_NE(row, nullptr);
    row->actionButton()->click();
    EXPECT_TRUE(row->isHidden());
    EXPECT_EQ(view->item(78), row);
    EXPECT_EQ(headRequests(78), 0);
    EXPECT_FALSE(Lyn::PeerViewManager::GetInstance()->isFallPending(78));
}

}  // namespace
