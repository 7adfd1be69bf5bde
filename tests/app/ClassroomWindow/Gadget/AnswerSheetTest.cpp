// The answer sheet over the recording facade (offscreen): the participants from the member list, the
// room entries and their order, board ids, who sees which page and where pen input goes, the name tag and
// closing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QLabel>
#include <QQuickItem>
#include <QTest>
#include <functional>
#include <map>

#include "../../Common/ui/ShownAsWritten.h"
#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetBoardView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetMainView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetMaskView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetNameView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetSync.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"
#include "Common/ClassroomQmlTypes.h"
#include "Common/SyncTypeConvert/AnswerSheetActionCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetBoardCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetUserCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "TestWait.h"
#include "model/user/PUserManager.h"

using namespace Lyn;

namespace {

Parlo::UserInfo member(unsigned uid, uint32_t identity, uint32_t bits = 0, const char* nick = "", const char* group = "") {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = identity;
    info.state_bits = bits;
    info.nick_name = nick;
    info.group_name = group;
    return info;
}

QList<ASUser> participants(int n) {
    QList<ASUser> users;
    for (int i = 0; i < n; ++i) users.append(ASUser{static_cast<quint32>(100 + i), i, QStringLiteral("n%1").arg(i), QString()});
    return users;
}

// One pen stroke in the standard space across the middle of the view.
void stroke(AnswerSheetView* view) {
    const PenEvent down(PenEvent::PenDown, QPointF(0, 0), QPointF(0, 0));
    view->handlePenEvent(&down);
    for (int i = 0; i < 8; ++i) {
        const PenEvent move(PenEvent::PenWriting, QPointF(4000 + 1000 * i, 5000), QPointF(5000 + 1000 * i, 5400), 500, 3);
        view->handlePenEvent(&move);
    }
    const PenEvent up(PenEvent::PenUp, QPointF(0, 0), QPointF(0, 0));
    view->handlePenEvent(&up);
}

int itemCount(AnswerSheetView* view) { return view->boardView() ? view->boardView()->scene()->items().size() : -1; }

class AnswerSheetTest : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        CanvasTest::loadStrings();
        static const bool registered = (registerClassroomQmlTypes(), true);
        (void)registered;
        AnswerSheetView::setExistingBoardId(-1);
        host = std::make_unique<QWidget>();
        host->resize(1600, 900);
        SetLocalViewSize(1600, 900);
        clearCalls();
    }
    void TearDown() override {
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CanvasTest::CanvasFixture::TearDown();
    }
    AnswerSheetView* sheet(ASIdentity identity, const QList<ASUser>& users) {
        auto* view = new AnswerSheetView(host.get());
        view->resize(1600, 900);
        view->setIdentity(identity);
        view->setUserList(users);
        return view;
    }
    // The facade calls of the sheet in order, each as a short word.
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        for (const auto& call : fake()->calls()) {
            if (call.name == "kv_set") out.push_back("set " + std::to_string(call.args.at(0)));
            if (call.name == "kv_delete") out.push_back("delete " + std::to_string(call.args.at(0)));
            if (call.name == "set_ctrl" && call.args.at(2) == 4 && call.args.at(1) == 0)
                out.push_back(call.args.at(0) == 5 ? "bit on" : "bit off");
        }
        return out;
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(AnswerSheetTest, StudentsInUidOrderGivePagesAndKeys) {
    fake()->setRemoteUsers({{30, member(30, Parlo::ezone_student, 0, "c")},
                            {10, member(10, Parlo::ezone_student, 0, "a", "A1")},
                            {5, member(5, Parlo::ezone_teacher)},
                            {20, member(20, Parlo::ezone_student, 0, "b")},
                            {40, member(40, Parlo::ezone_observer)}});
    const QList<ASUser> students = getStudentList();
    ASSERT_EQ(students.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(students.at(i).uid, 10u * (i + 1));
        EXPECT_EQ(students.at(i).page, i);
    }
    EXPECT_EQ(students.at(0).nickName, QStringLiteral("a"));
    EXPECT_EQ(students.at(0).groupName, QStringLiteral("A1"));
    synchronizeAnswerSheetBasis(1000, students);
    const auto sets = kvSets();
    ASSERT_EQ(sets.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sets.at(i).first, 0x08000000u + i);
        const auto* user = dynamic_cast<const AnswerSheetUserCmd*>(sets.at(i).second.get());
        ASSERT_TRUE(user);
        EXPECT_EQ(user->id, 10u * (i + 1));
        EXPECT_EQ(user->page, i);
    }
    EXPECT_EQ(sets.at(3).first, 0x080003E8u);
    // No room, no students; a failed local query gives uid 0.
    fake()->setRemoteUsers({}, -1);
    EXPECT_TRUE(getStudentList().isEmpty());
    fake()->setLocalUser(std::nullopt);
    EXPECT_EQ(getMyUserId(), 0u);
}

TEST_F(AnswerSheetTest, ClearAuthorizationWithdrawsWhatIsHeld) {
    struct Row {
        uint32_t bits;
        bool pen;
        bool authorized;
    };
    const Row rows[] = {{0x40 | 0x10, true, true}, {0x40, true, false}, {0x10, false, true}, {0x01, false, false}};
    for (const Row& row : rows) {
        clearCalls();
        fake()->setRemoteUsers({{50, member(50, Parlo::ezone_student, row.bits)}});
        PUserManager::getInstance()->on_remote_user_add(member(50, Parlo::ezone_student, row.bits));
        clearAuthorization();
        bool pen = false;
        bool authorized = false;
        for (const auto& call : fake()->callsNamed("set_ctrl")) {
            if (call.args.at(0) != 4 || call.args.at(1) != 50) continue;
            if (call.args.at(2) & 0x40) pen = true;
            if (call.args.at(2) & 0x10) authorized = true;
        }
        EXPECT_EQ(pen, row.pen) << row.bits;
        EXPECT_EQ(authorized, row.authorized) << row.bits;
    }
    // An unreadable member list: nothing is asked.
    clearCalls();
    fake()->setRemoteUsers({{50, member(50, Parlo::ezone_student, 0x50)}}, -1);
    clearAuthorization();
    EXPECT_TRUE(fake()->callsNamed("set_ctrl").empty());
}

TEST_F(AnswerSheetTest, StartWritesInOrderAndTakesTheNextBoardId) {
    AnswerSheetView* view = sheet(ASTeacher, participants(3));
    ASSERT_TRUE(view->mainView());
    view->onStartButtonClicked();
    EXPECT_EQ(view->getBoardId(), 1000);
    EXPECT_EQ(view->boardView()->pages(), 3);
    EXPECT_TRUE(view->isPeeking());
    const std::vector<std::string> start = {"set 134217728", "set 134217729", "set 134217730", "set 134218728", "bit on",
                                            "set 134218729"};
    EXPECT_EQ(writes(), start);
    const auto sets = kvSets();
    const auto* action = dynamic_cast<const AnswerSheetActionCmd*>(sets.last().second.get());
    ASSERT_TRUE(action);
    EXPECT_EQ(action->page, 0);
    EXPECT_EQ(action->action, ASPeek);
    // The bridge keeps the room bit for the process; the next sheet starts from a clear room.
    ZoneFrameWrapper::GetInstance()->SetRoomAnswerSheetFlag(false);
    delete view;

    // The next sheet after the room's 1004.
    AnswerSheetView::setExistingBoardId(1004);
    view = sheet(ASTeacher, participants(1));
    view->onStartButtonClicked();
    EXPECT_EQ(view->getBoardId(), 1005);
    EXPECT_EQ(AnswerSheetView::existingBoardId(), 1005);
    ZoneFrameWrapper::GetInstance()->SetRoomAnswerSheetFlag(false);
    delete view;
    // A second sheet in a fresh room.
    AnswerSheetView::setExistingBoardId(-1);
    view = sheet(ASTeacher, participants(1));
    view->onStartButtonClicked();
    delete view;
    view = sheet(ASTeacher, participants(1));
    view->onStartButtonClicked();
    EXPECT_EQ(view->getBoardId(), 1001);
    ZoneFrameWrapper::GetInstance()->SetRoomAnswerSheetFlag(false);
}

TEST_F(AnswerSheetTest, WhoSeesWhichPageAndWherePenInputGoes) {
    struct Row {
        ASIdentity identity;
        ASAction action;
        int page;     // what the board shows with the teacher on page 1 and the student's own page 2
        bool writes;  // pen input reaches the board
    };
    const Row rows[] = {{ASTeacher, ASPeek, 1, false},  {ASTeacher, ASCheck, 1, true},  {ASStudent, ASPeek, 2, true},
                        {ASStudent, ASCheck, 1, false}, {ASWatcher, ASPeek, 1, false}, {ASWatcher, ASCheck, 1, false}};
    QList<ASUser> users = participants(3);
    users[2].uid = BoardTest::kOwnUid;
    for (const Row& row : rows) {
        AnswerSheetView* view = sheet(row.identity, users);
        view->setBoardId(1000);
        view->setPageAndAction(1, row.action);
        EXPECT_EQ(view->boardView()->page(), row.page) << row.identity << "/" << row.action;
        EXPECT_FALSE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
        const int before = itemCount(view);
        stroke(view);
        EXPECT_EQ(itemCount(view) > before, row.writes) << row.identity << "/" << row.action;
        delete view;
    }
    // The standard space maps onto the view: a stroke across the middle lands in the middle of the page.
    AnswerSheetView* view = sheet(ASStudent, users);
    view->setBoardId(1000);
    view->setPageAndAction(0, ASPeek);
    const QList<QGraphicsItem*> before = view->boardView()->scene()->items();
    stroke(view);
    QRectF ink;
    for (QGraphicsItem* item : view->boardView()->scene()->items()) {
        if (!before.contains(item)) ink |= item->sceneBoundingRect();
    }
    ASSERT_FALSE(ink.isNull());
    const double top = 2 * 900;  // page 2 of pages stacked at the view's height
    // The stroke object stands at its page's corner; its far end is where the pen went last.
    EXPECT_GE(ink.top(), top - 5);
    EXPECT_NEAR(ink.right(), 12000.0 * 1600 / 19200, 10);
    EXPECT_NEAR(ink.bottom() - top, 5400.0 * 900 / 10800, 10);
}

TEST_F(AnswerSheetTest, NameTagAndChoosingPages) {
    QList<ASUser> users = participants(3);
    users[0] = ASUser{100, 0, QStringLiteral("xy"), QStringLiteral("A1")};
    users[1] = ASUser{101, 1, QStringLiteral("xy"), QString()};
    users[2] = ASUser{102, 2, QString(), QStringLiteral("B2")};
    AnswerSheetView* view = sheet(ASTeacher, users);
    // Before start a chosen page writes nothing.
    view->onUserChanged(1);
    EXPECT_TRUE(writes().empty());
    view->onStartButtonClicked();
    EXPECT_EQ(view->nameView()->label(), QStringLiteral("答题纸（A1-xy）"));
    EXPECT_TRUE(view->nameView()->isVisibleTo(host.get()));
    EXPECT_TRUE(view->maskView()->isVisibleTo(host.get()));
    clearCalls();
    view->onUserChanged(1);
    EXPECT_EQ(view->nameView()->label(), QStringLiteral("答题纸（xy）"));
    view->onUserChanged(2);
    EXPECT_EQ(view->nameView()->label(), QStringLiteral("答题纸"));
    // The page already shown writes nothing; a page off the list keeps the tag.
    view->onUserChanged(2);
    EXPECT_EQ(writes().size(), 2u);
    view->setPageAndAction(7, ASPeek);
    EXPECT_EQ(view->nameView()->label(), QStringLiteral("答题纸"));
    ZoneFrameWrapper::GetInstance()->SetRoomAnswerSheetFlag(false);
    delete view;
    // A student writing sees the answering tip.
    users[1].uid = BoardTest::kOwnUid;
    view = sheet(ASStudent, users);
    view->setBoardId(1000);
    view->setPageAndAction(0, ASPeek);
    EXPECT_EQ(view->myPage(), 1);
    EXPECT_EQ(view->nameView()->label(), QStringLiteral("答题纸（请作答）"));
    view->setPageAndAction(0, ASCheck);
    EXPECT_EQ(view->nameView()->label(), QStringLiteral("答题纸（A1-xy）"));
    delete view;
}

// A member's name that is markup shows as written on the sheet's name tag and in the teacher's list of
// participants (Qt's automatic format takes a text with a tag in its first line for markup).
TEST_F(AnswerSheetTest, AMarkupNameShowsAsWrittenOnTheTagAndInTheTeachersList) {
    const QString markup = QStringLiteral("<img src=http://127.0.0.1:9/x.png width=900 height=900>");
    QList<ASUser> users = participants(2);
    users[0].nickName = markup;
    AnswerSheetView* view = sheet(ASTeacher, users);
    host->show();
    view->onStartButtonClicked();
    const QLabel* tag = view->nameView()->findChild<QLabel*>(QStringLiteral("AnswerSheetName"));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->text(), QStringLiteral("答题纸（%1）").arg(markup));
    EXPECT_TRUE(SkyvaneTest::shownAsWritten(tag->textFormat(), tag->text()));
    // The list's row of that member, once the list has laid out its rows.
    ASSERT_TRUE(view->mainView());
    QQuickItem* root = view->mainView()->rootObject();
    ASSERT_TRUE(root);
    // A view's rows are items of the scene, not necessarily QObject children of its root.
    const std::function<void(QQuickItem*, QList<QObject*>&)> collect = [&](QQuickItem* item, QList<QObject*>& out) {
        if (item->inherits("QQuickText") && item->property("text").toString() == markup) out << item;
        for (QQuickItem* child : item->childItems()) collect(child, out);
    };
    QList<QObject*> rows;
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
        rows.clear();
        collect(root, rows);
        return !rows.isEmpty();
    }));
    for (const QObject* row : rows) {
        EXPECT_TRUE(SkyvaneTest::shownAsWritten(row->property("textFormat").toInt(), markup));
    }
    ZoneFrameWrapper::GetInstance()->SetRoomAnswerSheetFlag(false);
    delete view;
}

TEST_F(AnswerSheetTest, Closing) {
    // Before start: nothing reaches the room, the views go.
    QPointer<AnswerSheetView> view = sheet(ASTeacher, participants(2));
    QPointer<AnswerSheetMainView> panel = view->mainView();
    ASSERT_TRUE(panel);
    view->onCloseButtonClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
    EXPECT_FALSE(panel);
    EXPECT_TRUE(writes().empty());

    // In Check: the participants' keys and the phase key go, the board key stays, the bit is cleared.
    view = sheet(ASTeacher, participants(2));
    view->onStartButtonClicked();
    view->onCheckButtonClicked();
    EXPECT_TRUE(view->isChecking());
    stroke(view);
    EXPECT_GT(itemCount(view), 0);
    clearCalls();
    view->onFinishButtonClicked();
    const std::vector<std::string> close = {"delete 134217728", "delete 134217729", "delete 134218729", "bit off"};
    EXPECT_EQ(writes(), close);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
}

TEST_F(AnswerSheetTest, TeachersOwnEchoesChangeNothing) {
    fake()->setRemoteUsers({{10, member(10, Parlo::ezone_student, 0, "a")}, {20, member(20, Parlo::ezone_student, 0, "b")}});
    auto* canvas = new CanvasView(ClassModeLive, host.get());
    canvas->resize(1600, 900);
    canvas->onToolbarButtonClicked(105);
    AnswerSheetView* view = canvas->answerSheetView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->mainView());
    view->onStartButtonClicked();
    view->onUserChanged(1);
    // The room hands the teacher's writes back, the older page last.
    for (const auto& entry : kvSets()) canvas->handleAnswerSheetCommand(entry.second);
    EXPECT_EQ(view->userList().size(), 2);
    EXPECT_TRUE(canvas->answerSheetUsers().isEmpty());
    EXPECT_EQ(view->page(), 1);
    EXPECT_EQ(view->mainView()->qmlProperty(QStringLiteral("userListModel"), QStringLiteral("count")).toInt(), 2);
    ZoneFrameWrapper::GetInstance()->SetRoomAnswerSheetFlag(false);
}

}  // namespace
