#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "Base/Locale.h"
#include "ClassroomWindow/UserList/PRotateStageToolbar.h"
#include "Common/ui/PUClickeWidget.h"
#include "Common/ui/ToastWidget.h"
#include "RoomModelTestSupport.h"
#include "ui_PRotateStageToolbar.h"

namespace {

using RoomModelTest::member;

constexpr uint32_t kTeacher = 1;

class PRotateStageToolbarTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        joinLocal(member(kTeacher, 9));
        stage->setIsRotatingStage(false, false);
        stage->setLoopType(0);
        stage->setLoopTimeType(10);
        stage->setLoopObjectType(0);
        window.resize(1000, 200);
    }
    void TearDown() override {
        delete bar;
        stage->setIsRotatingStage(false, false);
        RoomModelFixture::TearDown();
    }
    PRotateStageToolbar* make() {
        bar = new PRotateStageToolbar(&window);
        window.show();
        return bar;
    }
    Ui::PRotateStageToolbar* ui() const { return bar->form(); }
    // The texts of the toasts over the window, newest last.
    QStringList toasts() const {
        QStringList out;
        for (auto* toast : window.findChildren<Lyn::ToastWidget*>()) {
            for (auto* label : toast->findChildren<QLabel*>()) out << label->text();
        }
        return out;
    }
    static bool shown(QWidget* w) { return w && !w->isHidden(); }
    void click(PUClickeWidget* w) { emit w->sigClicked(w->id()); }

    QWidget window;
    PRotateStageToolbar* bar = nullptr;
};

TEST_F(PRotateStageToolbarTest, ConstructionSelectsTheManagersValuesWithoutSettingThem) {
    course(0, 6);
    stage->setLoopType(1);
    stage->setLoopTimeType(30);
    make();
    EXPECT_EQ(ui()->comboBoxUser->currentText(), QStringLiteral("单个"));
    EXPECT_EQ(ui()->comboBoxUser->itemText(1), QStringLiteral("分批"));
    EXPECT_EQ(ui()->comboBoxUser->count(), 2);
    EXPECT_EQ(ui()->comboBoxLoop->currentText(), QStringLiteral("随机"));
    EXPECT_EQ(ui()->comboBoxSecs->currentText(), QStringLiteral("30"));
    EXPECT_EQ(ui()->comboBoxSecs->count(), 4);
    // The first item filled in did not reach the manager.
    EXPECT_EQ(stage->getLoopType(), 1);
    EXPECT_EQ(stage->getLoopTimeType(), 30);
    EXPECT_EQ(ui()->labelSecs->text(), QStringLiteral("秒/次"));
    EXPECT_EQ(ui()->labelRotateStage->text(), QStringLiteral("循环上台"));
    EXPECT_EQ(ui()->btnRotateStage->objectName(), QStringLiteral("UserListView_openCarouselBtn"));
    EXPECT_EQ(ui()->btnRotateStage->size(), QSize(42, 20));
    EXPECT_EQ(ui()->btnCloseAllMic->toolTip(), QStringLiteral("全体禁麦"));
    EXPECT_EQ(ui()->btnStageOffAll->objectName(), QStringLiteral("SVGCommonBtn"));
    // Off: boxes hidden and disabled, the switch unchecked, the wide gap keeps the actions in place.
    EXPECT_FALSE(shown(ui()->widget_op));
    EXPECT_FALSE(ui()->comboBoxLoop->isEnabled());
    EXPECT_FALSE(ui()->btnRotateStage->isChecked());
    EXPECT_EQ(ui()->horizontalSpacerWide->sizeHint().width(), 620);
}

TEST_F(PRotateStageToolbarTest, SwitchCombosAndAnOutsideChange) {
    course(1, 6);
    make();
    clearCalls();
    ui()->btnRotateStage->click();
    EXPECT_TRUE(stage->IsRotatingStage());
    EXPECT_EQ(fake->callsNamed("kv_set").size(), 1u);  // published to the room
    EXPECT_TRUE(ui()->btnRotateStage->isChecked());
    EXPECT_TRUE(shown(ui()->widget_op));
    EXPECT_TRUE(ui()->comboBoxSecs->isEnabled());
    EXPECT_EQ(ui()->horizontalSpacerWide->sizeHint().width(), 297);

    struct Case {
        QComboBox* box;
        QString text;
        std::function<int()> value;
        int expected;
    };
    const Case cases[] = {
        {ui()->comboBoxSecs, QStringLiteral("30"), [this] { return stage->getLoopTimeType(); }, 30},
        {ui()->comboBoxLoop, QStringLiteral("随机"), [this] { return stage->getLoopType(); }, 1},
        {ui()->comboBoxUser, QStringLiteral("小组"), [this] { return stage->getLoopObjectType(); }, 2},
    };
    for (const Case& c : cases) {
        c.box->setCurrentIndex(c.box->findText(c.text));
        EXPECT_EQ(c.value(), c.expected) << qPrintable(c.text);
    }

    ui()->btnRotateStage->click();
    EXPECT_FALSE(stage->IsRotatingStage());
    EXPECT_FALSE(ui()->btnRotateStage->isChecked());
    EXPECT_FALSE(shown(ui()->widget_op));
    // Switched elsewhere (the room's stored rotation): the strip follows the manager's signal.
    stage->setIsRotatingStage(true, false);
    EXPECT_TRUE(ui()->btnRotateStage->isChecked());
    EXPECT_TRUE(shown(ui()->widget_op));
    stage->setIsRotatingStage(false, false);
    EXPECT_FALSE(shown(ui()->widget_op));
}

// Values the manager gets from elsewhere after the panel was built (another of its users, the reset for
// the next class) show in the boxes, and showing them sends nothing back.
TEST_F(PRotateStageToolbarTest, TheBoxesFollowTheManagersValuesChangedElsewhere) {
    course(0, 6);
    make();
    const auto value = [this](QComboBox* box) { return box->currentData(PRotateStageToolbar::kItemDataRole); };
    struct Case {
        const char* name;
        std::function<void()> change;
        int user, loop, secs;
    };
    const Case cases[] = {
        {"period", [this] { stage->setLoopTimeType(30); }, 0, 0, 30},
        {"order", [this] { stage->setLoopType(1); }, 0, 1, 30},
        {"object", [this] { stage->setLoopObjectType(1); }, 1, 1, 30},
        {"reset", [this] { stage->resetData(); }, 1, 0, 15},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(value(ui()->comboBoxUser), QVariant(c.user)) << c.name;
        EXPECT_EQ(value(ui()->comboBoxLoop), QVariant(c.loop)) << c.name;
        EXPECT_EQ(value(ui()->comboBoxSecs), QVariant(c.secs)) << c.name;
        EXPECT_EQ(stage->getLoopObjectType(), c.user) << c.name;
        EXPECT_EQ(stage->getLoopType(), c.loop) << c.name;
        EXPECT_EQ(stage->getLoopTimeType(), c.secs) << c.name;
    }
    // A group class offers groups: the box follows once the rotation is switched.
    course(1, 6);
    stage->setIsRotatingStage(true, false);
    EXPECT_EQ(ui()->comboBoxUser->itemData(1, PRotateStageToolbar::kItemDataRole), QVariant(2));
    // A choice made in the box reaches the manager and stays shown.
    ui()->comboBoxUser->setCurrentIndex(1);
    EXPECT_EQ(stage->getLoopObjectType(), 2);
    EXPECT_EQ(ui()->comboBoxUser->currentIndex(), 1);
    EXPECT_EQ(ui()->comboBoxUser->count(), 2);
}

TEST_F(PRotateStageToolbarTest, AValueWithoutAnItemShowsNoChoiceAndSendsNothing) {
    course(1, 6);  // a group class offers single (0) and group (2)
    stage->setLoopObjectType(1);
    ASSERT_EQ(stage->getLoopObjectType(), 1);
    make();
    EXPECT_EQ(ui()->comboBoxUser->currentIndex(), -1);
    EXPECT_EQ(stage->getLoopObjectType(), 1);
}

TEST_F(PRotateStageToolbarTest, OneClickActionsToastOnlyWhatWasAsked) {
    course(0, 6);
    join(member(20, 6, 0, Parlo::UserStateStage));
    join(member(21, 6, 0, Parlo::UserStateStage));
    make();
    clearCalls();
    click(ui()->btnCloseAllMic);
    bool offForAll = false;
    for (const auto& call : ctrlCalls()) offForAll |= call.at(0) == 4 && call.at(1) == 0;
    EXPECT_TRUE(offForAll);
    EXPECT_TRUE(toasts().contains(QStringLiteral("全体成员已禁麦")));
    click(ui()->btnStageOffAll);
    EXPECT_TRUE(toasts().contains(QStringLiteral("全体成员已下台")));
    for (uint uid : {20u, 21u}) {
        bool off = false;
        for (const auto& call : ctrlCalls())
            off |= call.at(0) == 4 && call.at(1) == uid && (call.at(2) & Parlo::UserStateStage);
        EXPECT_TRUE(off) << uid;
    }
    // Refused by the session: the failure is what the toast says.
    fake->setResult("set_ctrl", -1);
    click(ui()->btnCloseAllMic);
    EXPECT_TRUE(toasts().contains(QStringLiteral("全体禁麦未能发出，请重试")));
    fake->setResult("set_ctrl", 0);
    // A member that is not the teacher cannot take everyone off.
    users->uninitialize();
    joinLocal(member(30, 6));
    EXPECT_FALSE(stage->setAllUserStage(false));
}

}  // namespace
