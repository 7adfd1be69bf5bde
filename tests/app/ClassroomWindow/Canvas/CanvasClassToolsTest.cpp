// The canvas's class tools over the recording fake facade: the toolbar's and bottom bar's buttons and
// the bars' places, the team contest's bounds and life, the answer sheet live and rebuilt at join, the
// answer card's roles, the praise ranking window with its room entry, hand-ups into the hand-up list,
// and a board's snapshot handed to the canvas's uploader.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Gadget/PK/PKKVHandler.h"
#include "ClassroomWindow/Gadget/PK/PKMainWidget.h"
#include "ClassroomWindow/Gadget/PK/PKStudentObject.h"
#include "ClassroomWindow/Gadget/PK/PKTeacherObject.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardAdmin.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardStudent.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetBoardView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "Common/ClassroomQmlTypes.h"
#include "Common/SyncTypeConvert/AnswerCardSyncCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetActionCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetBoardCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetUserCmd.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/PKMetaSyncCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ToastWidget.h"
#include "Http/FileSystem/FSFileResponse.h"
#include "model/course/PCourseUserManager.h"

#include <QTest>

using namespace Lyn;
using CanvasTest::Role;

namespace {

std::shared_ptr<BaseCmd> sheetUser(quint32 uid, int page) {
    auto cmd = std::make_shared<AnswerSheetUserCmd>();
    cmd->id = uid;
    cmd->page = page;
    return cmd;
}
std::shared_ptr<BaseCmd> sheetBoard(int id) {
    auto cmd = std::make_shared<AnswerSheetBoardCmd>();
    cmd->boardId = id;
    return cmd;
}
std::shared_ptr<BaseCmd> sheetAction(int page, int action) {
    auto cmd = std::make_shared<AnswerSheetActionCmd>();
    cmd->page = page;
    cmd->action = action;
    return cmd;
}
std::shared_ptr<BaseCmd> contestMeta(bool available) {
    auto cmd = std::make_shared<PKMetaSyncCmd>();
    cmd->available = available;
    return cmd;
}

class CanvasClassToolsTest : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        static const bool registered = (registerClassroomQmlTypes(), true);
        (void)registered;
        PCourseUserManager::getInstance()->uninitialize();
        AnswerSheetView::setExistingBoardId(-1);
        makeCanvas(ClassModeLive);
    }
    void TearDown() override {
        host.reset();
        PCourseUserManager::getInstance()->uninitialize();
        CanvasTest::CanvasFixture::TearDown();
    }
    void makeCanvas(ClassMode mode) {
        host.reset();
        host = std::make_unique<QWidget>();
        host->resize(1600, 900);
        canvas = new CanvasView(mode, host.get());
        canvas->resize(1600, 900);
        clearCalls();
    }
    // n students (uids 1000 on) in the room besides the local member.
    void roomWithStudents(int n) {
        std::map<unsigned int, Parlo::UserInfo> members;
        for (int i = 0; i < n; ++i) {
            const unsigned uid = 1000 + static_cast<unsigned>(i);
            members[uid] = BoardTest::member(uid, Role::Student, "s" + std::to_string(i));
            members[uid].group_name = "g" + std::to_string(i % 2);
        }
        // An observer is no student.
        Parlo::UserInfo observer = BoardTest::member(5000, Role::Student, "o");
        observer.identity = Parlo::ezone_observer;
        members[5000] = observer;
        setRemoteMembers(members);
    }
    QStringList toasts() const {
        QStringList out;
        for (ToastWidget* toast : host->findChildren<ToastWidget*>()) out.append(toast->label()->text());
        return out;
    }
    void clearToasts() { qDeleteAll(host->findChildren<ToastWidget*>()); }
    QString text(const char* key) const { return Locale::Text(key); }
    // The contest button the bar may carry, by whichever name it has now.
    // The toolbar's own team-contest button.
    QPushButton* contestButton() {
        if (!m_contestButton) m_contestButton = canvas->toolbarView()->button(MainToolbarView::ToolPKButton);
        return m_contestButton;
    }
    void localIdentity(uint32_t identity) {
        Parlo::UserInfo me = BoardTest::member(BoardTest::kOwnUid, Role::Student, "me");
        me.identity = identity;
        fake()->setLocalUser(me);
    }

    std::unique_ptr<QWidget> host;
    CanvasView* canvas = nullptr;
    QPushButton* m_contestButton = nullptr;
};

TEST_F(CanvasClassToolsTest, ToolbarButtonsDispatch) {
    struct Row {
        int id;
        BoardAction action;
    };
    const Row tools[] = {{0, static_cast<BoardAction>(0)},  {1, static_cast<BoardAction>(1)},
                         {2, static_cast<BoardAction>(13)}, {3, static_cast<BoardAction>(11)},
                         {4, static_cast<BoardAction>(12)}, {5, static_cast<BoardAction>(2)},
                         {6, static_cast<BoardAction>(3)}};
    for (const Row& row : tools) {
        BoardViewManager::getInstance()->setAction(static_cast<BoardAction>(99));
        canvas->onToolbarButtonClicked(row.id);
        EXPECT_EQ(BoardViewManager::getInstance()->getAction(), row.action) << row.id;
    }
    // The gadget box itself, unknown ids and the card button without a card change nothing.
    BoardViewManager::getInstance()->setAction(static_cast<BoardAction>(1));
    for (int id : {7, 100, 104, 109, 503, 999, -1}) canvas->onToolbarButtonClicked(id);
    EXPECT_EQ(BoardViewManager::getInstance()->getAction(), static_cast<BoardAction>(1));
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
    EXPECT_FALSE(canvas->pkObject());
    EXPECT_FALSE(canvas->praiseRankingWidget());

    // 104 shows the card there is; 502 the ranking; 601 the contest (two students).
    localIdentity(Parlo::ezone_teacher);
    canvas->initAnswerCard(AnswerCardGadgetStatus());
    ASSERT_TRUE(canvas->answerCard());
    canvas->onToolbarButtonClicked(104);
    EXPECT_NE(static_cast<AnswerCardTeacher*>(canvas->answerCard())->settingWidget(), nullptr);
    canvas->onToolbarButtonClicked(502);
    EXPECT_TRUE(canvas->praiseRankingWidget());
    roomWithStudents(2);
    canvas->onToolbarButtonClicked(601);
    EXPECT_TRUE(canvas->pkObject());
    canvas->onToolbarButtonClicked(105);
    EXPECT_TRUE(canvas->answerSheetView());
}

TEST_F(CanvasClassToolsTest, BarsAndHandupPanelPlaces) {
    canvas->toolbarView()->show();
    canvas->tabbarView()->move(0, 5);  // 35 high
    canvas->handupView()->resize(173, 32);
    canvas->UpdateToolbarStateByState();
    const QRect bar = canvas->toolbarView()->geometry();
    EXPECT_EQ(bar.x(), 1600 - bar.width());
    EXPECT_EQ(bar.y(), (900 - bar.height()) / 2);
    const QRect bottom = canvas->bottombarView()->geometry();
    EXPECT_EQ(bottom.topLeft(), QPoint(1600 - bottom.width(), 900 - bottom.height()));
    EXPECT_EQ(canvas->handupView()->pos(), QPoint((1600 - 173) / 2, 5 + 35 + 10));
    // The toolbar stands upright.
    EXPECT_GT(bar.height(), bar.width());
}

TEST_F(CanvasClassToolsTest, BottomBarButtons) {
    // 3: one user list, shown and hidden in turn, with member actions for the teacher.
    canvas->onBottombarButtonClicked(3);
    PUserListDialog* list = canvas->userListView();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(canvas->bottombarView()->isButtonPressed(3));
    canvas->onBottombarButtonClicked(3);
    EXPECT_EQ(canvas->userListView(), list);
    EXPECT_FALSE(list->isVisible());

    // 2: the chat window 235 px left of the chat button, its bottom on the button's top (the window
    // stays unshown: its page needs a GL context the offscreen platform does not give).
    canvas->UpdateToolbarStateByState();
    canvas->onBottombarButtonClicked(2);
    PublicChatView* chat = canvas->GetChatView();
    ASSERT_TRUE(chat->isVisibleTo(host.get()));
    const QPoint button = canvas->bottombarView()->mapButtonPosition(2, nullptr);
    EXPECT_EQ(chat->pos(), QPoint(button.x() - 235, button.y() - chat->height()));

    // 1 (and anything else): the local member's hand goes up.
    clearCalls();
    canvas->onBottombarButtonClicked(1);
    EXPECT_EQ(fake()->callsNamed("send_ctrl_message").size(), 1u);

    // The prohibit button allows or bars the room's chat.
    clearCalls();
    canvas->onChatProhibitButtonClicked(true);
    canvas->onChatProhibitButtonClicked(false);
    EXPECT_EQ(fake()->callsNamed("set_ctrl").size(), 2u);
}

TEST_F(CanvasClassToolsTest, StudentsUserListHasNoMemberActions) {
    becomes(Role::Student);
    canvas->createUserListView();
    ASSERT_TRUE(canvas->userListView());
    canvas->createUserListView();
    EXPECT_EQ(canvas->findChildren<PUserListDialog*>().size(), 1);
}

TEST_F(CanvasClassToolsTest, ContestBoundsAndOneContestPerClass) {
    struct Row {
        int students;
        const char* refusal;  // null: the contest starts
    };
    const Row rows[] = {{0, "IDS_PK_LOWER_BOUND"}, {1, "IDS_PK_LOWER_BOUND"}, {2, nullptr},
                        {100, nullptr},          {101, "IDS_PK_UPPER_BOUND"}};
    for (const Row& row : rows) {
        makeCanvas(ClassModeLive);
        roomWithStudents(row.students);
        QPushButton* button = contestButton();
        canvas->onToolbarButtonClicked(601);
        if (row.refusal) {
            EXPECT_EQ(toasts(), QStringList{text(row.refusal)}) << row.students;
            EXPECT_FALSE(canvas->pkObject()) << row.students;
            EXPECT_TRUE(kvSets().isEmpty());
            // Result toasts sit 20 pixels below the canvas's top edge.
            EXPECT_EQ(host->findChild<ToastWidget*>()->y(), 20);
        } else {
            EXPECT_TRUE(toasts().isEmpty()) << row.students;
            ASSERT_TRUE(qobject_cast<PKTeacherObject*>(canvas->pkObject())) << row.students;
            // The meta, then the members' package.
            ASSERT_EQ(kvSets().size(), 2);
            EXPECT_EQ(kvSets().at(0).first, 0x09000000u);
            EXPECT_EQ(kvSets().at(1).first, 0x0A000000u);
            EXPECT_EQ(button->objectName(), QStringLiteral("ToolPKEndButton"));
            EXPECT_EQ(button->toolTip(), text("IDS_CLOSE_PK"));
        }
        m_contestButton = nullptr;
    }

    // Pressed again the contest ends: records deleted, object gone, button back; a new one may start.
    makeCanvas(ClassModeLive);
    roomWithStudents(2);
    QPushButton* button = contestButton();
    canvas->onToolbarButtonClicked(601);
    ASSERT_TRUE(canvas->pkObject());
    PKMainWidget* panel = canvas->pkObject()->panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisibleTo(host.get()));
    EXPECT_EQ(canvas->findChild<PKMainWidget*>(), panel);
    clearCalls();
    canvas->onToolbarButtonClicked(601);
    EXPECT_FALSE(canvas->pkObject());
    EXPECT_EQ(kvDeletes(), (QVector<unsigned>{0x09000000u, 0x0A000000u}));
    EXPECT_EQ(button->objectName(), QStringLiteral("ToolPKButton"));
    EXPECT_EQ(button->toolTip(), text("IDS_START_UP_PK"));
    // The panel goes with its contest (deferred: it may be inside one of its own handlers).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(canvas->findChild<PKMainWidget*>());

    // A contest the room says has finished stays, and refuses a second one.
    canvas->HandlePKMetaData(contestMeta(true));
    ASSERT_TRUE(canvas->pkObject());
    EXPECT_EQ(button->objectName(), QStringLiteral("ToolPKEndButton"));
    canvas->HandlePKMetaData(contestMeta(false));
    PKObject* finished = canvas->pkObject();
    clearToasts();
    clearCalls();
    canvas->onToolbarButtonClicked(601);
    EXPECT_EQ(canvas->pkObject(), finished);
    EXPECT_EQ(toasts(), QStringList{text("IDS_ONCE_PK_IN_CLASS")});
    EXPECT_TRUE(kvSets().isEmpty());
    // Only a direct close ends it: the teacher's close resets the contest, and the canvas lets it go.
    canvas->ClosePK();
    EXPECT_FALSE(canvas->pkObject());
}

TEST_F(CanvasClassToolsTest, ContestRecordsOnStudentsAndReplays) {
    becomes(Role::Student);
    roomWithStudents(3);
    // A student cannot start one.
    canvas->StartupPK();
    EXPECT_FALSE(canvas->pkObject());
    EXPECT_TRUE(toasts().isEmpty());
    // The room's contest reaches the student's canvas: a student contest, its panel under the canvas.
    canvas->HandlePKUserInfoPackageData(1, QByteArray(7, '\1'));
    auto* contest = qobject_cast<PKStudentObject*>(canvas->pkObject());
    ASSERT_TRUE(contest);
    EXPECT_EQ(contest->handler()->packages().size(), 1u);
    EXPECT_EQ(canvas->findChild<PKMainWidget*>(), contest->panel());
    // The meta key's deletion ends it (a running contest goes with its end).
    canvas->HandleDeleteKey(0x09000000);
    EXPECT_FALSE(canvas->pkObject());
    // A record that is no contest meta changes nothing.
    canvas->HandlePKMetaData(sheetBoard(1000));
    canvas->HandlePKMetaData(nullptr);
    EXPECT_FALSE(canvas->pkObject());

    // In a replay the contest is not shown.
    makeCanvas(ClassModeReplay);
    canvas->HandlePKMetaData(contestMeta(true));
    canvas->HandlePKUserInfoPackageData(1, QByteArray(7, '\1'));
    EXPECT_FALSE(canvas->pkObject());
    EXPECT_FALSE(canvas->findChild<PKMainWidget*>());
}

TEST_F(CanvasClassToolsTest, AnswerSheetStartBounds) {
    struct Row {
        int students;
        const char* refusal;
    };
    const Row rows[] = {{0, "IDS_ANSWER_SHEET_LOWER_BOUND"}, {1, nullptr}, {100, nullptr},
                        {101, "IDS_ANSWER_SHEET_UPPER_BOUND"}};
    for (const Row& row : rows) {
        makeCanvas(ClassModeLive);
        roomWithStudents(row.students);
        canvas->onToolbarButtonClicked(105);
        if (row.refusal) {
            EXPECT_EQ(toasts(), QStringList{text(row.refusal)}) << row.students;
            EXPECT_FALSE(canvas->answerSheetView());
            continue;
        }
        EXPECT_TRUE(toasts().isEmpty()) << row.students;
        AnswerSheetView* sheet = canvas->answerSheetView();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->size(), canvas->size());
        EXPECT_EQ(sheet->parentWidget(), canvas->cwLayer());
        EXPECT_EQ(sheet->getIdentity(), ASTeacher);
        ASSERT_EQ(sheet->userList().size(), row.students);
        EXPECT_EQ(sheet->userList().last().page, row.students - 1);
        EXPECT_EQ(sheet->userList().first().nickName, QStringLiteral("s0"));
        EXPECT_EQ(sheet->userList().first().groupName, QStringLiteral("g0"));
        // An open sheet: the button does nothing more.
        canvas->onToolbarButtonClicked(105);
        EXPECT_EQ(canvas->answerSheetView(), sheet);
        EXPECT_EQ(canvas->findChildren<AnswerSheetView*>().size(), 1);
    }

    // Not over audio or video (nor an H5 page, whose web view this binary does not start).
    for (CoursewareType type : {CW_VIDEO, CW_AUDIO}) {
        makeCanvas(ClassModeLive);
        roomWithStudents(3);
        canvas->HandleCWCmd(CanvasTest::meta(11, 5, type, QStringLiteral("clip.mp4")));
        ASSERT_TRUE(canvas->currDisplayWidget());
        canvas->onToolbarButtonClicked(105);
        EXPECT_EQ(toasts(), QStringList{text("IDS_CURRENT_CW_CANNOT_USE_ANSWER_SHEET")}) << type;
        EXPECT_FALSE(canvas->answerSheetView());
    }
}

TEST_F(CanvasClassToolsTest, AnswerSheetLiveRecordsOnAStudentsCanvas) {
    becomes(Role::Student);
    roomWithStudents(2);
    canvas->toolbarView()->show();
    canvas->tabbarView()->show();
    // Participants: the local member, a known and an unknown member.
    canvas->handleAnswerSheetCommand(sheetUser(BoardTest::kOwnUid, 0));
    canvas->handleAnswerSheetCommand(sheetUser(1001, 1));
    canvas->handleAnswerSheetCommand(sheetUser(4242, 2));
    ASSERT_EQ(canvas->answerSheetUsers().size(), 3);
    EXPECT_EQ(canvas->answerSheetUsers().at(1).nickName, QStringLiteral("s1"));
    EXPECT_EQ(canvas->answerSheetUsers().at(1).groupName, QStringLiteral("g1"));
    EXPECT_TRUE(canvas->answerSheetUsers().at(2).nickName.isEmpty());
    EXPECT_FALSE(canvas->answerSheetView());

    // The board record opens the sheet for a participating student, who asks for object ids.
    BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(-1, -1);
    canvas->handleAnswerSheetCommand(sheetBoard(1000));
    AnswerSheetView* sheet = canvas->answerSheetView();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->getIdentity(), ASStudent);
    EXPECT_EQ(sheet->getBoardId(), 1000);
    EXPECT_EQ(sheet->userList().size(), 3);
    EXPECT_EQ(sheet->size(), canvas->size());
    EXPECT_EQ(fake()->callsNamed("request_atomic_id").size(), 1u);

    // Peeking: the student's toolbar in the sheet's mode; collected: toolbar reset and hidden, a toast.
    canvas->handleAnswerSheetCommand(sheetAction(0, ASPeek));
    EXPECT_TRUE(canvas->toolbarView()->isVisibleTo(host.get()));
    EXPECT_EQ(canvas->toolbarView()->operationMode(), MainToolbarView::ModeAnswerSheet);
    EXPECT_FALSE(canvas->tabbarView()->isVisibleTo(host.get()));
    canvas->handleAnswerSheetCommand(sheetAction(0, ASCheck));
    EXPECT_FALSE(canvas->toolbarView()->isVisibleTo(host.get()));
    EXPECT_EQ(toasts(), QStringList{text("IDS_ANSWER_SHEET_FINISH")});

    // Board records of the answer board go to the sheet; deleted objects too.
    ASSERT_TRUE(sheet->boardView());
    const int emptyBoard = sheet->boardView()->scene()->items().size();
    auto record = CanvasTest::boardText(1000, 5, 1001);
    canvas->HandleCWCmd(record);
    EXPECT_GT(sheet->boardView()->scene()->items().size(), emptyBoard);
    canvas->HandleDeleteKey(0x64000000 + 5);
    EXPECT_EQ(sheet->boardView()->scene()->items().size(), emptyBoard);

    // The participants' keys and the board key end nothing; the phase key ends the sheet.
    canvas->HandleDeleteKey(0x08000000);
    canvas->HandleDeleteKey(0x080003E8);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(canvas->answerSheetView());
    canvas->HandleDeleteKey(0x080003E9);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(canvas->answerSheetView());
    EXPECT_TRUE(canvas->answerSheetUsers().isEmpty());
    // A student without rights: no tab bar after the sheet either.
    EXPECT_FALSE(canvas->tabbarView()->isVisibleTo(host.get()));
    // Other record types are ignored.
    canvas->handleAnswerSheetCommand(contestMeta(true));
    canvas->handleAnswerSheetCommand(nullptr);
    EXPECT_FALSE(canvas->answerSheetView());
}

TEST_F(CanvasClassToolsTest, AnswerSheetIdentities) {
    struct Row {
        uint32_t identity;
        bool listed;
        ASIdentity expected;
    };
    const Row rows[] = {{Parlo::ezone_teacher, false, ASTeacher}, {Parlo::ezone_student, true, ASStudent},
                        {Parlo::ezone_student, false, ASWatcher}, {Parlo::ezone_admin, true, ASWatcher},
                        {Parlo::ezone_observer, true, ASWatcher}};
    for (const Row& row : rows) {
        makeCanvas(ClassModeLive);
        localIdentity(row.identity);
        if (row.listed) canvas->handleAnswerSheetCommand(sheetUser(BoardTest::kOwnUid, 0));
        canvas->handleAnswerSheetCommand(sheetBoard(1003));
        ASSERT_TRUE(canvas->answerSheetView());
        EXPECT_EQ(canvas->answerSheetView()->getIdentity(), row.expected) << row.identity;
    }
    // The teacher's toolbar fades while peeking; the tab bar is hidden while the sheet lasts.
    makeCanvas(ClassModeLive);
    localIdentity(Parlo::ezone_teacher);
    canvas->tabbarView()->show();
    canvas->handleAnswerSheetCommand(sheetBoard(1003));
    canvas->handleAnswerSheetCommand(sheetAction(2, ASPeek));
    EXPECT_TRUE(canvas->toolbarView()->isFaded());
    EXPECT_FALSE(canvas->tabbarView()->isVisibleTo(host.get()));
    EXPECT_TRUE(toasts().isEmpty());
    delete canvas->answerSheetView();
    EXPECT_FALSE(canvas->answerSheetView());
    EXPECT_TRUE(canvas->tabbarView()->isVisibleTo(host.get()));
    // Unreadable local member: a watcher.
    makeCanvas(ClassModeLive);
    fake()->setLocalUser(std::nullopt);
    canvas->handleAnswerSheetCommand(sheetBoard(1003));
    EXPECT_EQ(canvas->answerSheetView()->getIdentity(), ASWatcher);
}

TEST_F(CanvasClassToolsTest, AnswerSheetRebuiltAtJoin) {
    becomes(Role::Student);
    roomWithStudents(2);
    PCourseUserManager::getInstance()->onRequestStudensFinished(
        true, QByteArray(R"({"code":0,"members":[{"uid":3003,"nick_name":"roster","class_group_name":"red",)"
                         R"("identity":6,"name":"r","is_online":0,"online_duration":0,"device_info":{}}]})"));
    ASSERT_TRUE(PCourseUserManager::getInstance()->getStudentInfo(3003));

    // No board entry: no earlier sheet in the room.
    AnswerSheetView::setExistingBoardId(7);
    canvas->handleAnswerSheetInitCommand({}, nullptr, nullptr);
    EXPECT_EQ(AnswerSheetView::existingBoardId(), -1);
    // A board entry without a phase: a past sheet, none opened.
    canvas->handleAnswerSheetInitCommand({sheetUser(1000, 0)}, sheetBoard(1001), nullptr);
    EXPECT_EQ(AnswerSheetView::existingBoardId(), 1001);
    EXPECT_FALSE(canvas->answerSheetView());

    // A running sheet: names from the room, else the roster, else "?"; its board's records replayed once.
    canvas->HandleInitCWCmd({}, {CanvasTest::boardText(1002, 3, 1000), CanvasTest::boardText(1002, 4, 1000)}, nullptr);
    ASSERT_EQ(canvas->answerSheetBoardEvents().size(), 2);
    canvas->handleAnswerSheetInitCommand({sheetUser(1000, 0), sheetUser(3003, 1), sheetUser(4004, 2), sheetBoard(9)},
                                         sheetBoard(1002), sheetAction(1, ASPeek));
    AnswerSheetView* sheet = canvas->answerSheetView();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->userList().size(), 3);
    EXPECT_EQ(sheet->userList().at(0).nickName, QStringLiteral("s0"));
    EXPECT_EQ(sheet->userList().at(1).nickName, QStringLiteral("roster"));
    EXPECT_EQ(sheet->userList().at(1).groupName, QStringLiteral("red"));
    EXPECT_EQ(sheet->userList().at(2).nickName, QStringLiteral("?"));
    EXPECT_TRUE(sheet->userList().at(2).groupName.isEmpty());
    EXPECT_EQ(sheet->getBoardId(), 1002);
    EXPECT_EQ(sheet->page(), 1);
    EXPECT_TRUE(sheet->isPeeking());
    EXPECT_EQ(sheet->getIdentity(), ASWatcher);
    // Both stored objects stand on the answer board.
    ASSERT_TRUE(sheet->boardView());
    AnswerSheetView fresh(host.get());
    fresh.setUserList(sheet->userList());
    fresh.setBoardId(1003);
    EXPECT_GE(sheet->boardView()->scene()->items().size(), fresh.boardView()->scene()->items().size() + 2);
    EXPECT_TRUE(canvas->answerSheetBoardEvents().isEmpty());
}

// What the answer sheet gathered before a reconnect is the room's again at the next join: the rebuild
// drops the participants that came before any sheet view and the answer board's records of the join.
TEST_F(CanvasClassToolsTest, AnswerSheetRebuildKeepsNoParticipantsAndNoBoardRecords) {
    becomes(Role::Student);
    roomWithStudents(2);
    // Joined with a past sheet's answer board (its records, no phase), then a new sheet's participants
    // arrived; the connection is lost before its board entry.
    canvas->HandleInitCWCmd({}, {CanvasTest::boardText(1000, 3, 1000), CanvasTest::boardText(1000, 4, 1000)}, nullptr);
    canvas->handleAnswerSheetInitCommand({}, sheetBoard(1000), nullptr);
    canvas->handleAnswerSheetCommand(sheetUser(1000, 0));
    canvas->handleAnswerSheetCommand(sheetUser(1001, 1));
    ASSERT_EQ(canvas->answerSheetBoardEvents().size(), 2);
    ASSERT_EQ(canvas->answerSheetUsers().size(), 2);
    ASSERT_FALSE(canvas->answerSheetView());
    canvas->PrepareRebuild();
    canvas->Rebuild();
    EXPECT_TRUE(canvas->answerSheetUsers().isEmpty());
    EXPECT_TRUE(canvas->answerSheetBoardEvents().isEmpty());

    // The join after it: the new sheet on its own board, nothing on it yet.
    applyRights(canvas, Role::Student);
    canvas->HandleInitCWCmd({}, {}, nullptr);
    canvas->handleAnswerSheetInitCommand({sheetUser(1000, 0), sheetUser(1001, 1)}, sheetBoard(1001), sheetAction(0, ASPeek));
    AnswerSheetView* sheet = canvas->answerSheetView();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->userList().size(), 2) << "each participant once";
    EXPECT_EQ(sheet->userList().at(0).uid, 1000u);
    EXPECT_EQ(sheet->userList().at(1).uid, 1001u);
    EXPECT_EQ(sheet->getBoardId(), 1001);
    ASSERT_TRUE(sheet->boardView());
    AnswerSheetView fresh(host.get());
    fresh.setUserList(sheet->userList());
    fresh.setBoardId(1002);
    EXPECT_EQ(sheet->boardView()->scene()->items().size(), fresh.boardView()->scene()->items().size())
        << "no record of the earlier sheet's board on the new one";
}

TEST_F(CanvasClassToolsTest, AnswerCardRoles) {
    struct Row {
        uint32_t identity;
        const char* kind;  // null: none
    };
    const Row rows[] = {{Parlo::ezone_student, "Lyn::AnswerCardStudent"},
                        {Parlo::ezone_admin, "Lyn::AnswerCardAdmin"},
                        {Parlo::ezone_teacher, "Lyn::AnswerCardTeacher"},
                        {Parlo::ezone_observer, nullptr}};
    AnswerCardGadgetStatus status;
    status.card_flag = 2;
    for (const Row& row : rows) {
        makeCanvas(ClassModeLive);
        localIdentity(row.identity);
        canvas->initAnswerCard(status);
        if (!row.kind) {
            EXPECT_FALSE(canvas->answerCard());
            continue;
        }
        AnswerCard* card = canvas->answerCard();
        ASSERT_TRUE(card) << row.kind;
        EXPECT_STREQ(card->metaObject()->className(), row.kind);
        EXPECT_EQ(card->parent(), canvas);
        EXPECT_EQ(card->parentWidget(), canvas);
        // The status placed the role: the ended card's window is open.
        const bool student = row.identity == Parlo::ezone_student;
        auto* watcher = qobject_cast<AnswerCardTeacher*>(card);
        auto* answerer = qobject_cast<AnswerCardStudent*>(card);
        EXPECT_TRUE(student ? answerer && answerer->resultWidget() : watcher && watcher->statisticsWidget());
        // One card: a second status changes nothing.
        canvas->initAnswerCard(AnswerCardGadgetStatus());
        EXPECT_EQ(canvas->answerCard(), card);
        // The room's commands reach it: a prepare opens the student's choice window.
        AnswerCardSyncCmd sync;
        sync.type = 0;
        sync.options = QStringList{QStringLiteral("ABCD")};
        sync.results = QStringList{QStringLiteral("B")};
        canvas->OnSyncAnswerCard(sync);
        if (student) EXPECT_TRUE(answerer->choiceWidget());
        card->destroy();
        delete card;
        EXPECT_FALSE(canvas->answerCard());
    }
    // Unreadable local member: no card; nothing to sync into.
    makeCanvas(ClassModeLive);
    fake()->setLocalUser(std::nullopt);
    canvas->initAnswerCard(status);
    EXPECT_FALSE(canvas->answerCard());
    canvas->OnSyncAnswerCard(AnswerCardSyncCmd());
    // A rebuild drops the card.
    localIdentity(Parlo::ezone_teacher);
    canvas->initAnswerCard(status);
    ASSERT_TRUE(canvas->answerCard());
    canvas->PrepareRebuild();
    EXPECT_FALSE(canvas->answerCard());
}

TEST_F(CanvasClassToolsTest, PraiseRankingWindowAndItsRoomEntry) {
    // The teacher's window: created once, shown, and the room told with a plain type-11 record.
    canvas->onToolbarButtonClicked(502);
    PraiseRankingWidget* ranking = canvas->praiseRankingWidget();
    ASSERT_TRUE(ranking);
    EXPECT_TRUE(ranking->isVisible());
    EXPECT_EQ(ranking->parent(), canvas);
    ASSERT_EQ(kvSets().size(), 1);
    EXPECT_EQ(kvSets().at(0).first, 0x07000000u);
    const std::shared_ptr<BaseCmd> shown = kvSets().at(0).second;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->type, 11);
    EXPECT_EQ(shown->to_uid, 0u);
    EXPECT_EQ(shown->ver, 1);
    // Its close button removes the entry.
    emit ranking->closed();
    EXPECT_EQ(kvDeletes(), QVector<unsigned>{0x07000000u});
    ranking->hide();
    // The room's entry (another teacher client's) opens the same window and writes nothing back.
    clearCalls();
    canvas->HandlePraiseRankingState();
    EXPECT_EQ(canvas->praiseRankingWidget(), ranking);
    EXPECT_TRUE(ranking->isVisible());
    EXPECT_EQ(canvas->findChildren<PraiseRankingWidget*>().size(), 1);
    EXPECT_TRUE(kvSets().isEmpty());

    // A student's window follows the entry and never writes it.
    makeCanvas(ClassModeLive);
    becomes(Role::Student);
    canvas->HandlePraiseRankingState();
    ranking = canvas->praiseRankingWidget();
    ASSERT_TRUE(ranking);
    EXPECT_TRUE(ranking->isVisible());
    emit ranking->closed();
    EXPECT_TRUE(kvSets().isEmpty());
    EXPECT_TRUE(kvDeletes().isEmpty());
    // The entry's deletion closes it.
    canvas->HandleDeleteKey(0x07000000);
    EXPECT_FALSE(ranking->isVisible());

    // Not in a replay.
    makeCanvas(ClassModeReplay);
    canvas->HandlePraiseRankingState();
    EXPECT_FALSE(canvas->praiseRankingWidget());
}

TEST_F(CanvasClassToolsTest, HandupsReachTheHandupList) {
    std::map<unsigned int, Parlo::UserInfo> members;
    members[1001] = BoardTest::member(1001, Role::Student, "hand");
    setRemoteMembers(members);
    canvas->OnUserHandup(1001);
    canvas->OnUserHandup(1001);
    HandupView* panel = canvas->handupView();
    EXPECT_TRUE(panel->isVisibleTo(host.get()));
    QList<HandupItem*> rows = panel->findChildren<HandupItem*>();
    ASSERT_EQ(rows.size(), 1);
    const QString before = rows.first()->actionButton()->text();
    EXPECT_EQ(before, text("IDS_GO_ON_STAGE_AND_SPEAK"));
    // Microphone changes reach the row while the panel is shown.
    host->show();
    canvas->OnUserMicStateChange(1001, true);
    EXPECT_EQ(rows.first()->actionButton()->text(), text("IDS_ALREADY_SPEAK"));
    panel->hide();
    canvas->OnUserMicStateChange(1001, false);
    EXPECT_EQ(rows.first()->actionButton()->text(), text("IDS_ALREADY_SPEAK"));
    // An unknown member adds no row.
    canvas->OnUserHandup(9999);
    EXPECT_EQ(panel->findChildren<HandupItem*>().size(), 1);
}

TEST_F(CanvasClassToolsTest, BoardSnapshotsGoToTheCanvasUploader) {
    applyRights(canvas, Role::Teacher);
    canvas->HandleCWCmd(CanvasTest::meta(12, 5, CW_BOARD, QStringLiteral("board")));
    CoursewareBaseWidget* view = canvas->cwWidget(12);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->GetBoardView());
    view->OnBringToFront();
    const QString icon = home.path() + QStringLiteral("/snap-7.png");
    emit view->GetBoardView()->snapshotToBeUploaded(7, icon);
    EXPECT_EQ(canvas->pendingPicture(QStringLiteral("snap-7.png")), qMakePair(7, 12));
    EXPECT_EQ(canvas->pendingPictureCount(), 1);
    // Its upload report completes the picture on that board and opens no courseware.
    const QList<quint16> ids = canvas->cwIds();
    FSFileResponse done;
    done.filepath = QStringLiteral("/截图/snap-7.png");
    done.fileurl = QStringLiteral("https://files.example/snap-7.png");
    canvas->OnUploadSuccess(done);
    EXPECT_EQ(canvas->pendingPictureCount(), 0);
    EXPECT_EQ(canvas->cwIds(), ids);
    emit view->GetBoardView()->snapshotToBeUploaded(9, home.path() + QStringLiteral("/snap-9.png"));
    EXPECT_EQ(canvas->pendingPictureCount(), 1);

    // A view outside a canvas has nobody to upload for it: nothing happens.
    view->setParent(nullptr);
    emit view->GetBoardView()->snapshotToBeUploaded(8, home.path() + QStringLiteral("/snap-8.png"));
    EXPECT_EQ(canvas->pendingPictureCount(), 1);
    view->setParent(canvas->cwLayer());
}

TEST_F(CanvasClassToolsTest, AuthorisationRefusedDuringASheetToasts) {
    emit ZoneFrameWrapper::GetInstance()->signal_answer_sheet_authorization_error();
    EXPECT_EQ(toasts(), QStringList{text("IDS_ANSWER_SHEET_AUTHORIZATION_ERROR")});
}

}  // namespace
