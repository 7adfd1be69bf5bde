/*
 * Drives the user-list item model by itself, with no view. Members and state changes go in through
 * the model's own slots; rows, roles, signals and the control calls recorded by the fake facade
 * are read back. Giving a member a row does not put him in the room, so tests that expect a click
 * to act also join the same member through the bridge. An item-model tester stays attached
 * throughout, so an inconsistent insertion or removal stops the run even where no assertion looks.
 * A derived fixture adds a window, classroom hooks and the tile registry for the column that moves
 * video tiles.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSignalSpy>

#include "ClassroomWindow/UserList/UserListItemModel.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewArea.h"
#include "Common/Camera/PeerViewManager.h"
#include "Http/Global/HttpUiHooks.h"
#include "LoopbackHttpTypes.h"
#include "UserListTestSupport.h"

namespace VideoTest {
void pinGlDriverLibraries();
}

namespace {

using Lyn::UserListItemModel;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using UserListTest::named;

// Only a uid. The role comes from the identity given to named(): 9 for the teacher, 12 for an
// admin, 6 for a student and 3 for an observer.
constexpr uint32_t kTeacher = 1;

class UserListItemModelTest : public UserListTest::UserListFixture {
protected:
    void SetUp() override {
        UserListFixture::SetUp();
        course(1, 6);
        model = std::make_unique<UserListItemModel>(nullptr);
        // Fatal mode ends the run at the first broken model rule, so each later call that changes
        // the rows is checked as well.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override {
        // The tester watches the model and has to go before it. The model listens to the users
        // object, so it goes before the base fixture takes the room down.
        tester.reset();
        model.reset();
        UserListFixture::TearDown();
    }
    // Nicknames in display order. They are read through data() as whole Parlo::UserInfo records,
    // so the display role is exercised together with the order.
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) {
            out << QString::fromStdString(model->index(r, 0).data().value<Parlo::UserInfo>().nick_name);
        }
        return out;
    }
    // The row is looked up by uid at each call, because filters and additions move rows. A uid
    // that has no row gives an invalid index, which the model reports as not clickable.
    QModelIndex cell(uint32_t uid, int column) const {
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->userAt(r).uid == uid) return model->index(r, column);
        }
        return {};
    }
    bool hidesStudent() const {
        return model->headerData(0, Qt::Horizontal, UserListItemModel::kHiddenStudentRole).toBool();
    }
    // Goes straight to the model's slot, past the table's operation switch and click guard, so
    // clicks in quick succession all count.
    void click(uint32_t uid, int column) { model->OnItemClicked(cell(uid, column)); }

    std::unique_ptr<UserListItemModel> model;
    // Declared after the model, so that member destruction alone would also release it first.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(UserListItemModelTest, OnlyAdminsAndStudentsBecomeRowsAndAKnownUidIsReplacedInPlace) {
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("    成员昵称"));
    EXPECT_EQ(model->headerData(8, Qt::Horizontal).toString(), QStringLiteral("移出"));
    // 128 is Qt::AlignVCenter alone, which leaves the title at the left. 132 adds Qt::AlignHCenter
    // (128 + 4) and centres it.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 128);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 132);
    model->OnUserAdd(named(kTeacher, 9, "T"));
    model->OnUserAdd(named(2, 3, "Obs"));
    EXPECT_EQ(model->rowCount(), 0);
    model->OnUserAdd(named(20, 6, "S1"));
    model->OnUserAdd(named(21, 6, "S2"));
    // Uid 20 a second time: the row stays in front of S2 and takes over both the new name and the
    // new state bits.
    model->OnUserAdd(named(20, 6, "S1b", "", Parlo::UserStateStage));
    EXPECT_EQ(rows(), (QStringList{"S1b", "S2"}));
    EXPECT_EQ(model->userAt(0).state_bits, Parlo::UserStateStage);
    EXPECT_EQ(model->columnCount(), 9);
    EXPECT_EQ(model->index(0, 3).data(Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_EQ(model->index(0, 3).data(Qt::FontRole).value<QFont>().pixelSize(), 12);

    // The record is handed by value: it stays whole after the rows it came from are gone.
    const QVariant kept = model->index(1, 1).data();
    model->Clear();
    EXPECT_EQ(kept.value<Parlo::UserInfo>().nick_name, "S2");
    EXPECT_EQ(model->rowCount(), 0);

    model->OnUserAdd(named(20, 6, "S1"));
    model->OnUserKickStateChange(20, true);
    EXPECT_EQ(model->userAt(0).state_bits, Parlo::UserStateKick);  // the chat bit is untouched
    model->OnUserChatStateChange(99, true);                        // unknown: nothing
    model->OnUserLeave(named(99, 6, "x"));
    // Leaving goes by uid: the name x does not match the row's S1, and the row still goes.
    model->OnUserLeave(named(20, 6, "x"));
    EXPECT_EQ(model->rowCount(), 0);
}

// Rows get their order both from single additions and from filter changes, and the two must agree.
// Adding xA, xB, xS1, xS2 gives xB, xA, xS1, xS2: admins before students, the later admin first,
// students in order of arrival.
TEST_F(UserListItemModelTest, AdminsLatestFirstThenStudentsWithAndWithoutAFilter) {
    model->OnUserAdd(named(10, 12, "xA"));
    model->OnUserAdd(named(11, 12, "xB"));
    model->OnUserAdd(named(20, 6, "xS1"));
    model->OnUserAdd(named(21, 6, "xS2"));
    const QStringList order{"xB", "xA", "xS1", "xS2"};
    EXPECT_EQ(rows(), order);
    // A filter that lets everybody through reorders nobody.
    model->SetNameFilter(QStringLiteral("x"));
    EXPECT_EQ(rows(), order);
    model->SetNameFilter(QString());
    model->SetGroupNamesFilter({QString()});  // the students' own (empty) group
    EXPECT_EQ(rows(), order);
}

TEST_F(UserListItemModelTest, NameFilterIsACaseSensitiveSubstring) {
    model->OnUserAdd(named(20, 6, "Anna"));
    model->OnUserAdd(named(21, 6, "Bob"));
    struct Case {
        const char* filter;
        QStringList rows;
    };
    // The cases run on one model, so the last one also shows that an empty filter brings back the
    // rows hidden before it. "NN" and "an" both miss Anna: she has a lower-case "nn", and her only
    // "an" starts with a capital.
    for (const Case& c : {Case{"nn", {"Anna"}}, Case{"NN", {}}, Case{"an", {}}, Case{"", {"Anna", "Bob"}}}) {
        model->SetNameFilter(QString::fromLatin1(c.filter));
        EXPECT_EQ(rows(), c.rows) << c.filter;
    }
}

TEST_F(UserListItemModelTest, GroupFilterHidesOtherGroupsStudentsButNeverAdmins) {
    model->SetFilterableGroup_(true);
    EXPECT_TRUE(model->headerData(0, Qt::Horizontal, UserListItemModel::kFilterableRole).toBool());
    model->OnUserAdd(named(10, 12, "Adm", "G2"));
    model->OnUserAdd(named(20, 6, "S1", "G1"));
    model->OnUserAdd(named(21, 6, "S2", "G2"));
    EXPECT_FALSE(hidesStudent());
    model->SetGroupNamesFilter({QStringLiteral("G1")});
    EXPECT_EQ(rows(), (QStringList{"Adm", "S1"}));
    EXPECT_TRUE(hidesStudent());
    // Hidden by the group even though the name filter would hide him too.
    model->SetNameFilter(QStringLiteral("S1"));
    // The name filter spares nobody: the admin, whom the group filter let through, goes here.
    EXPECT_EQ(rows(), (QStringList{"S1"}));
    EXPECT_TRUE(hidesStudent());
    model->SetNameFilter(QString());
    model->SetGroupNamesFilter({QStringLiteral("G1"), QStringLiteral("G2")});
    EXPECT_EQ(rows(), (QStringList{"Adm", "S1", "S2"}));
    EXPECT_FALSE(hidesStudent());
    // Clear keeps the accepted groups for the members who come next.
    model->SetGroupNamesFilter({QStringLiteral("G1")});
    model->Clear();
    model->OnUserAdd(named(21, 6, "S2", "G2"));
    EXPECT_EQ(rows(), QStringList{});
    EXPECT_EQ(model->GetFilterGroupNames(), QStringList{QStringLiteral("G1")});
    // The full list still holds the member although no row shows him. That is what lets a wider
    // filter bring hidden members back, as S2 came back above when G2 was accepted.
    EXPECT_EQ(model->GetUserList().size(), 1);
}

TEST_F(UserListItemModelTest, ClickRules) {
    model->OnUserAdd(named(10, 12, "Adm", "", Parlo::UserStateStage));
    model->OnUserAdd(named(20, 6, "Off"));
    model->OnUserAdd(named(21, 6, "On", "", Parlo::UserStateStage));
    struct Case {
        uint32_t uid;
        QList<bool> clickable;  // columns 0..8
    };
    // Uid 20 against 21 shows that columns 3 and 4 open for a student only on stage. Uid 10 shows
    // that columns 5 to 8 stay closed for an admin even on stage. No local member is set here, so
    // these rules concern the clicked member; who may act is tested separately.
    const Case cases[] = {
        {10, {false, false, true, true, true, false, false, false, false}},
        {20, {false, false, true, false, false, true, true, true, true}},
        {21, {false, false, true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        for (int column = 0; column < 9; ++column) {
            EXPECT_EQ(model->IsItemClickable(cell(c.uid, column)), c.clickable[column]) << c.uid << " " << column;
        }
    }
    EXPECT_FALSE(model->IsItemClickable(QModelIndex()));
}

TEST_F(UserListItemModelTest, EachColumnsActionReachesTheFacadeOnlyForATeacherOrAdmin) {
    local(named(kTeacher, 9, "T"));
    join(named(20, 6, "On", "", Parlo::UserStateStage | Parlo::UserStateMic));
    join(named(21, 6, "Off"));
    // join() above put both members in the room; these calls give them the rows that are clicked.
    // The states must match, since the rows do not follow the bridge in this fixture.
    model->OnUserAdd(named(20, 6, "On", "", Parlo::UserStateStage | Parlo::UserStateMic));
    model->OnUserAdd(named(21, 6, "Off"));
    // A recorded control call is {operation, uid, state bit}; these are the two operations.
    const qint64 set = 3, clear = 4;
    struct Case {
        uint32_t uid;
        int column;
        QList<qint64> request;
    };
    // A click asks for the opposite of the present state. Uid 20 has the microphone bit, so column
    // 4 clears it, while he lacks authorisation, so column 3 sets it. Nothing is echoed between
    // the cases, so each starts from the states given above.
    const Case cases[] = {
        {21, 2, {set, 21, Parlo::UserStateStage}},
        {20, 3, {set, 20, Parlo::UserStateAuth}},
        {20, 4, {clear, 20, Parlo::UserStateMic}},
        {20, 7, {set, 20, Parlo::UserStateChat}},
        {20, 8, {set, 20, Parlo::UserStateKick}},
    };
    for (const Case& c : cases) {
        clearCalls();
        click(c.uid, c.column);
        const auto calls = ctrlCalls();
        // Has to be an ASSERT: last() on an empty list is undefined. Only the last call is
        // compared, so a click may send others before it.
        ASSERT_FALSE(calls.isEmpty()) << c.column;
        EXPECT_EQ(calls.last(), c.request) << c.column;
    }
    // Groups and names do nothing.
    clearCalls();
    click(20, 0);
    click(20, 1);
    EXPECT_TRUE(ctrlCalls().isEmpty());

    // A student's client acts on nobody, whatever lets the click through.
    users->uninitialize();
    // The room was emptied first so that the local member can come back as a student, identity 6.
    local(named(22, 6, "Me"));
    join(named(20, 6, "On", "", Parlo::UserStateStage));
    clearCalls();
    for (int column = 2; column < 9; ++column) click(20, column);
    EXPECT_TRUE(ctrlCalls().isEmpty());
}

TEST_F(UserListItemModelTest, AUsedUpPraiseQuotaToastsTheQuotaAndPraisesNobody) {
    // The quota is 5 and uid 20 already has 5 praises, so none is left to give.
    service().on("POST", "/course/praise", [](const ServedRequest&) {
        return ServedReply::envelope(0, "ok", {{"total", 5}, {"praises", QJsonArray{QJsonObject{{"uid", 20}, {"praise", 5}}}}});
    });
    local(named(kTeacher, 9, "T"));
    join(named(20, 6, "S"));
    users->requestPraise();
    // The reply comes back asynchronously. A click before it arrived would be judged without the
    // quota.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return users->getPraiseTotalCount() == 5; }));
    model->OnUserAdd(named(20, 6, "S"));
    EXPECT_EQ(model->index(0, 6).data(Qt::ToolTipRole).toString(), QStringLiteral("5"));
    EXPECT_EQ(model->index(0, 5).data(Qt::ToolTipRole).toString(), QString());
    QSignalSpy refused(model.get(), &UserListItemModel::sigItemErrorOper);
    clearCalls();
    click(20, 6);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("5次点赞已用完"));
    // A praise would go out as a control message, not as the set and clear requests of the other
    // columns.
    EXPECT_TRUE(fake->callsNamed("send_ctrl_message").empty());
}

TEST_F(UserListItemModelTest, APraiseReceivedRefreshesTheRows) {
    local(named(kTeacher, 9, "T"));
    join(named(20, 6, "S"));
    model->OnUserAdd(named(20, 6, "S"));
    // Attached after the row is added, so that only resets caused by the signals below are
    // counted.
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    emit users->sigDataChanged(20, PUser::ChangePraised, QVariant());
    emit users->sigDataChanged(99, PUser::ChangePraised, QVariant());  // not in the room: nothing
    // Same member, but not a praise: of the three signals only the first may reset the model.
    emit users->sigDataChanged(20, PUser::ChangeMic, QVariant());
    EXPECT_EQ(resets.size(), 1);
}

// Column 5 moves tiles through the tile registry.
class UserListBigHeadTest : public UserListItemModelTest {
protected:
    // Replaces the base fixture's course with another kind and starts from an empty tile registry,
    // so no tile of an earlier test can be found by uid. The hooks give the tile code a classroom
    // window and its measures.
    void SetUp() override {
        UserListItemModelTest::SetUp();
        course(0, 16);
        Lyn::PeerViewManager::Destroy();
        window.resize(1487, 1000);
        Lyn::HttpUiHooks::classroomGetCurrentClassroom = [this] { return &window; };
        Lyn::HttpUiHooks::classroomGetCanvasViewSize = [](QWidget*) { return QSize(1487, 800); };
        Lyn::HttpUiHooks::classroomGetCameraViewSize = [](QWidget*) { return QSize(1487, 135); };
        Lyn::HttpUiHooks::classroomGetTitleBarSize = [](QWidget*) { return QSize(1487, 46); };
        Lyn::PeerViewArea::getInstance()->reset(QSize(1487, 800));
    }
    void TearDown() override {
        // The QPointer turns null if the tile has already been destroyed, for instance by its
        // parent, and deleting null does nothing. The tile goes before the registry and the hooks
        // it worked with.
        delete tile.data();
        Lyn::PeerViewManager::Destroy();
        // The window hook captures this fixture, so it must not outlive the test.
        Lyn::HttpUiHooks::reset();
        UserListItemModelTest::TearDown();
        VideoTest::pinGlDriverLibraries();
    }
    // Counts the recorded requests that carry the head bit, for one direction. With set true, {3,
    // 20, UserStateHead} counts as 1 and {4, 20, UserStateHead} as 0.
    int headRequests(bool set) {
        int n = 0;
        for (const auto& c : ctrlCalls()) n += (c[2] & Parlo::UserStateHead) && c[0] == (set ? 3 : 4) ? 1 : 0;
        return n;
    }
    QPointer<Lyn::PeerView> tile;
};

TEST_F(UserListBigHeadTest, FallsAStripTileRaisesACanvasTileAndRefusesAnAdmin) {
    local(named(kTeacher, 9, "T"));
    join(named(20, 6, "S", "", Parlo::UserStateStage));
    tile = new Lyn::PeerView(users->getUser(20), 2, 0, &window);
    tile->SetEventedBound(181);
    // Registered under the member's uid, which is how a click on his row finds the tile.
    Lyn::PeerViewManager::GetInstance()->AddPeerView(20, tile);
    window.show();
    model->OnUserAdd(named(20, 6, "S", "", Parlo::UserStateStage));
    clearCalls();
    click(20, 5);
    EXPECT_EQ(headRequests(true), 1);
    EXPECT_EQ(tile->GetMode(), Lyn::PeerView::CanvasMode);
    echo();
    EXPECT_EQ(model->userAt(0).state_bits & Parlo::UserStateHead, 0u);  // the panel feeds the model
    // Entered by hand so that the row agrees with the tile, now on the canvas, before the second
    // click.
    model->OnUserBigHeadStateChange(20, true);

    // On the canvas: the click sends the tile back to the strip.
    QSignalSpy raised(tile.data(), &Lyn::PeerView::signal_raiseDone);
    clearCalls();
    click(20, 5);
    // Sending the tile back finishes some time after the click, so the test waits for the signal.
    ASSERT_TRUE(SkyvaneTest::waitForSignal(raised));

    // A big head whose tile is in the strip (the strip took it back): the bit is cleared.
    tile->SetMode(Lyn::PeerView::CameraViewMode);
    echo();
    // Turns the head bit on in the room again while the tile sits in the strip, so that state and
    // tile disagree when the next click comes.
    emit bridge->signal_on_user_head_state_change(20, true);
    clearCalls();
    click(20, 5);
    EXPECT_EQ(headRequests(false), 1);

    // No tile at all and the bit set: nothing.
    model->OnUserAdd(named(21, 6, "N", "", Parlo::UserStateStage | Parlo::UserStateHead));
    clearCalls();
    click(21, 5);
    EXPECT_TRUE(ctrlCalls().isEmpty());

    // An admin is told, and nothing moves.
    users->uninitialize();
    local(named(30, 12, "Adm"));
    join(named(20, 6, "S", "", Parlo::UserStateStage));
    // The model only reports the refusal by signal; showing a toast for it is left to the view.
    QSignalSpy adminSpeak(model.get(), &UserListItemModel::sigAdminClickSpeak);
    clearCalls();
    click(20, 5);
    EXPECT_EQ(adminSpeak.size(), 1);
    EXPECT_TRUE(ctrlCalls().isEmpty());
}

// The list's click asks the room for the big head once, as the tile's own fall does; the session refuses
// here, so no second request finds the head bit already set and ends as a repeat.
TEST_F(UserListBigHeadTest, AClickAsksForTheBigHeadOnce) {
    local(named(kTeacher, 9, "T"));
    join(named(20, 6, "S", "", Parlo::UserStateStage));
    tile = new Lyn::PeerView(users->getUser(20), 2, 0, &window);
    tile->SetEventedBound(181);
    Lyn::PeerViewManager::GetInstance()->AddPeerView(20, tile);
    window.show();
    model->OnUserAdd(named(20, 6, "S", "", Parlo::UserStateStage));
    // Makes the facade refuse the request, so a duplicate would be sent and counted as well.
    fake->setResult("set_ctrl", -1);
    clearCalls();
    click(20, 5);
    EXPECT_EQ(headRequests(true), 1);
    fake->setResult("set_ctrl", 0);
}

}  // namespace
