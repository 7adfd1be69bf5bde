// The participant tiles lying on the canvas over the recording fake facade: the layout the teacher's
// client writes (standard units, ascending uid, once per release, deleted with the last tile), what a
// student's client never writes, and a received layout applied synchronously, clamped, kept while a
// screen is shared and applied after it, and found again by a tile created late.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/SyncTypeConvert/UserCameraStateCmd.h"
#include "Http/Global/HttpUiHooks.h"
#include "TestWait.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"
#include "parlo/ZoneFrameDefines.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

// The expected pixels follow from this size. Standard units run to 19200 by 10800 across the
// canvas, so x 9600 is 1487 / 2 = 743.5, placed at 744, and y 5400 is 836 / 2 = 418. A change here
// changes the literals in the tests.
constexpr int kCanvasWidth = 1487;
constexpr int kCanvasHeight = 836;

// Tiles start as children of the host, in a strip above the canvas, and become children of the
// canvas when they are put on it. The host owns both, so the raw pointers here and in the tests
// are valid until TearDown.
class CanvasPeerViewsTest : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        // The locale table is one for the process, so it is loaded by the first fixture that finds
        // it empty.
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        PeerViewManager::Destroy();
        host = std::make_unique<QWidget>();
        host->resize(kCanvasWidth, kCanvasHeight + 200);
        canvas = new CanvasView(ClassModeLive, host.get());
        canvas->setGeometry(0, 200, kCanvasWidth, kCanvasHeight);
        // These hooks stand in for the class window. They capture the fixture, so TearDown has to
        // reset them before the fixture goes.
        HttpUiHooks::classroomGetCurrentClassroom = [this] { return host.get(); };
        HttpUiHooks::classroomGetCanvasViewSize = [this](QWidget*) { return canvas->size(); };
        SetLocalViewSize(kCanvasWidth, kCanvasHeight);
        PeerViewArea::getInstance()->reset(canvas->size());
    }
    void TearDown() override {
        // Deleting the host deletes the canvas and the tiles below it, while the manager and the
        // hooks are still in place.
        host.reset();
        PeerViewManager::Destroy();
        HttpUiHooks::reset();
        // The sharing flags sit in a singleton. Clearing them here keeps a test that stops in the
        // middle of a share from passing the flag on to the next one.
        PCourseManager::getInstance()->setOtherSharingScreen(false);
        PCourseManager::getInstance()->setMeSharingScreen(false);
        SetLocalViewSize(0, 0);
        CanvasTest::CanvasFixture::TearDown();
    }
    // A member on stage with a tile in the strip, registered, whose direct-move requests reach the canvas
    // the way the strip and the class window pass them on: synchronously.
    PeerView* tile(quint32 uid, int position) {
        // The member has to be added before the tile is built, because the tile takes the user
        // that getUser finds under this uid.
        Parlo::UserInfo info = BoardTest::member(uid, Role::Student, "s" + std::to_string(uid));
        info.state_bits |= Parlo::UserStateStage;
        PUserManager::getInstance()->on_remote_user_add(info);
        auto* view = new PeerView(PUserManager::getInstance()->getUser(uid), position, 0, host.get());
        // Tiles are 180 by 135 with gaps of 10: position 3 starts at x 580. They end at y 145,
        // above the canvas, which starts at 200.
        view->setGeometry(10 + 190 * position, 10, 180, 135);
        view->show();
        PeerViewManager::GetInstance()->AddPeerView(uid, view);
        QObject::connect(
            view, &PeerView::signal_directMove, canvas,
            [this](PeerView* v, const QRect& r) { canvas->onPeerViewDirectMove(v, r); }, Qt::DirectConnection);
        return view;
    }
    // A negative index counts from the end: -1 with two writes reads write 1. Null comes back when
    // there is no such write or when it holds another command type, so a test checks the result
    // before a longer look at it.
    std::shared_ptr<UserCameraStateCmd> layoutWrite(int index) const {
        const auto sets = kvSets();
        if (index < 0) index += sets.size();
        if (index < 0 || index >= sets.size()) return nullptr;
        // This is EXPECT because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_EQ(sets.at(index).first, 0x05000000u);
        return std::dynamic_pointer_cast<UserCameraStateCmd>(sets.at(index).second);
    }
    static std::shared_ptr<UserCameraStateCmd> layout(std::initializer_list<UserCameraStateItem> items) {
        auto cmd = std::make_shared<UserCameraStateCmd>();
        for (const auto& item : items) cmd->data.append(item);
        return cmd;
    }
    // The position is in standard units but the width is in tile reference pixels: on this canvas
    // 320 stays 320 while x 9600 becomes 744. The height follows as 3/4 of the width, so 320 gives
    // 240 and 0 gives 0.
    static UserCameraStateItem record(quint32 uid, int x, int y, int width, int state = 0) {
        UserCameraStateItem item;
        item.uid = uid;
        item.x = x;
        item.y = y;
        item.width = width;
        item.height = width * 3 / 4;
        item.state = state;
        return item;
    }
    // Waits with the event loop running until the whole rectangle matches, since a tile may reach
    // its place after the call that sent it there. The geometry is relative to the parent.
    static bool settle(PeerView* view, const QRect& rect) {
        return QTest::qWaitFor([&] { return view->geometry() == rect; }, SkyvaneTest::kWaitMs);
    }

    std::unique_ptr<QWidget> host;
    CanvasView* canvas = nullptr;
};

// Tile 103 is created and reserved before 101, so the order 101, 103 in the written command can't
// come from the order of arrival.
TEST_F(CanvasPeerViewsTest, TeacherWritesTheLayoutInStandardUnitsInAscendingUidOrder) {
    PeerView* b = tile(103, 3);
    PeerView* a = tile(101, 2);
    clearCalls();
    // Only this tile gets a microphone state, so the value can be followed into record 1 of the
    // full write and its absence seen in the write after a drag.
    b->setLastMicState(0x40);
    canvas->reservePeerView(b, false);
    canvas->reservePeerView(a, false);
    // Each reservation writes the layout once, so two tiles give two writes.
    ASSERT_EQ(kvSets().size(), 2);
    EXPECT_EQ(b->parentWidget(), canvas);
    EXPECT_EQ(b->size(), PeerView::realPeerViewBigSizeForCanvas());
    // The plain moves stand for a drag. The write below takes the positions from the tiles as they
    // lie at that moment.
    a->move(743, 418);
    b->move(0, 0);
    canvas->sendPeerViewKeySet(true);
    const auto cmd = layoutWrite(-1);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->type, 9);
    ASSERT_EQ(cmd->data.size(), 2);
    EXPECT_EQ(cmd->data[0].uid, 101u);
    EXPECT_EQ(cmd->data[1].uid, 103u);
    EXPECT_EQ(cmd->data[0].x, TransformXToStandard(743));
    EXPECT_EQ(cmd->data[0].y, TransformYToStandard(418));
    // Pixel 743 is 743 / 1487 * 19200, about 9593.5, so the middle of the canvas is met to within
    // one pixel, which is about 13 units.
    EXPECT_NEAR(cmd->data[0].x, 9600, 10);
    // The index is the strip position the tile was created with, here 2.
    EXPECT_EQ(cmd->data[0].index, 2);
    EXPECT_EQ(cmd->data[1].state, 0x40);
    // The tile reference width: 320 on a canvas 1487 wide.
    EXPECT_EQ(cmd->data[0].width, 320);
    EXPECT_EQ(cmd->data[0].height, 240);
    EXPECT_EQ(canvas->lastCameraStateCmd()->data.size(), 2);

    // A release after a drag (moved, then the resize signal) writes without microphone states.
    clearCalls();
    emit a->moved(QPoint(5, 5));
    ASSERT_EQ(kvSets().size(), 1);
    EXPECT_EQ(layoutWrite(0)->data[1].state, 0);
    // Reserving again connects nothing twice.
    canvas->reservePeerView(a, true);
    // Drops what the second reservation itself may have written, so the count below belongs to the
    // one signal. A doubled connection would give 2.
    clearCalls();
    emit a->geometryChanged();
    EXPECT_EQ(kvSets().size(), 1);
}

// Follows the set from two tiles to none: with one left the key is written with one record, with
// none left it is deleted instead of being written empty.
TEST_F(CanvasPeerViewsTest, TheLastTileBackDeletesTheKeyAndAStudentNeverWrites) {
    PeerView* a = tile(101, 2);
    PeerView* b = tile(102, 3);
    canvas->reservePeerView(a, false);
    canvas->reservePeerView(b, false);
    clearCalls();
    canvas->removePeerView(a);
    ASSERT_EQ(kvSets().size(), 1);
    EXPECT_EQ(layoutWrite(0)->data.size(), 1);
    EXPECT_EQ(a->GetMode(), PeerView::CameraViewMode);
    // Disconnected: its later release writes nothing.
    emit a->moved(QPoint());
    EXPECT_EQ(kvSets().size(), 1);
    clearCalls();
    // The tile's own request to go back takes the same way as removePeerView: it was the last one,
    // so the key goes and the remembered layout with it.
    emit b->signal_restorePos(b);
    EXPECT_TRUE(kvSets().isEmpty());
    EXPECT_EQ(kvDeletes(), QVector<unsigned>{0x05000000u});
    EXPECT_TRUE(canvas->peerViewUids().isEmpty());
    EXPECT_FALSE(canvas->lastCameraStateCmd());

    // The role changes on the same canvas, so reserving, releasing and removing a tile are all
    // seen to look at the role at the time of the call.
    becomes(Role::Student);
    clearCalls();
    canvas->reservePeerView(a, false);
    emit a->moved(QPoint());
    canvas->removePeerView(a);
    EXPECT_TRUE(kvSets().isEmpty());
    EXPECT_TRUE(kvDeletes().isEmpty());
}

TEST_F(CanvasPeerViewsTest, AReceivedLayoutPlacesTilesBeforeTheCallReturnsAndSendsBackTheUnlisted) {
    becomes(Role::Student);
    PeerView* a = tile(101, 2);
    PeerView* b = tile(102, 3);
    PeerView* c = tile(103, 4);
    // Tile 103 is put on the canvas first so that the layout received below, which doesn't list
    // it, has something to send back. The wait lets it come to rest before that.
    canvas->onPeerViewDirectMove(c, QRect(0, 0, 320, 240));
    ASSERT_EQ(canvas->peerViewUids(), QList<quint32>{103});
    ASSERT_TRUE(settle(c, QRect(0, 0, 320, 240)));
    a->setLastMicState(0x11);
    clearCalls();
    // Record 101 has state 0 and record 102 a state of its own, to show both ways a received state
    // is treated. The width of 480 gives a height of 360.
    canvas->HandlePeerViewSyncCmd(layout({record(101, 9600, 5400, 320, 0), record(102, 0, 0, 480, 0x22)}));
    // Synchronous: both tiles are on the canvas as soon as the call returns.
    EXPECT_EQ(canvas->peerViewUids(), (QList<quint32>{101, 102, 103}));
    EXPECT_EQ(a->parentWidget(), canvas);
    EXPECT_EQ(a->getLastMicState(), 0x11u) << "state 0 keeps the remembered state";
    EXPECT_EQ(b->getLastMicState(), 0x22u);
    EXPECT_TRUE(settle(a, QRect(744, 418, 320, 240))) << a->geometry().x() << "," << a->geometry().y();
    EXPECT_TRUE(settle(b, QRect(0, 0, 480, 360)));
    // The tile the layout no longer lists goes back to the strip, and leaves the set when it is there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas->peerViewUids().contains(103); }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(c->GetMode(), PeerView::CameraViewMode);
    EXPECT_TRUE(kvSets().isEmpty());
    // The remembered command is the received one with its two records, although the set held three
    // tiles when the call returned.
    EXPECT_EQ(canvas->lastCameraStateCmd()->data.size(), 2);
}

TEST_F(CanvasPeerViewsTest, RoomRectanglesAreClampedIntoTheCanvasAndTinySizesTakeTheDefault) {
    becomes(Role::Student);
    PeerView* a = tile(101, 2);
    PeerView* b = tile(102, 3);
    PeerView* c = tile(103, 4);
    // The first position lies near the limits of a 32-bit int, where scaling by the canvas width
    // in int would overflow. The second has no width, the third is far wider than the canvas.
    canvas->HandlePeerViewSyncCmd(
        layout({record(101, 2000000000, -2000000000, 320), record(102, 100, 100, 0), record(103, 0, 0, 1000000)}));
    ASSERT_EQ(canvas->peerViewUids().size(), 3);
    // Clamping keeps the size and moves the tile: x ends at 1487 - 320 = 1167, y at 0.
    EXPECT_TRUE(settle(a, QRect(kCanvasWidth - 320, 0, 320, 240))) << a->geometry().x() << "," << a->geometry().y();
    // The small offset is kept and only the size is replaced: 100 units are about 7.7 pixels on
    // both axes, placed at 8.
    EXPECT_TRUE(settle(b, QRect(QPoint(8, 8), QSize(320, 240)))) << b->geometry().width();
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->width() <= kCanvasWidth && c->height() <= kCanvasHeight; }, SkyvaneTest::kWaitMs));
    EXPECT_TRUE(canvas->rect().contains(c->geometry()));
}

TEST_F(CanvasPeerViewsTest, ALayoutDuringAShareIsKeptAndAppliedWhenTheShareEnds) {
    becomes(Role::Student);
    PeerView* a = tile(101, 2);
    // Picture 1 is the shared screen; its start sets the flag that makes the canvas hold layouts
    // back.
    canvas->OnVchStartPlay(55, 1);
    ASSERT_TRUE(PCourseManager::getInstance()->isOtherSharingScreen());
    canvas->HandlePeerViewSyncCmd(layout({record(101, 0, 0, 320)}));
    EXPECT_TRUE(canvas->peerViewUids().isEmpty());
    EXPECT_FALSE(canvas->lastCameraStateCmd()) << "unchanged while sharing";
    // The held layout is applied inside this call, as the uids are compared right after it without
    // a wait.
    canvas->OnVchStopPlay(55, 1);
    EXPECT_EQ(canvas->peerViewUids(), QList<quint32>{101});
    EXPECT_TRUE(settle(a, QRect(0, 0, 320, 240)));
    EXPECT_TRUE(canvas->lastCameraStateCmd());
}

TEST_F(CanvasPeerViewsTest, ALateTileLandsAtItsPlaceAndTheTeachersDefaultTileMovesToTheRealUid) {
    becomes(Role::Student);
    // There is no tile for 104 yet. The layout is remembered all the same, and the tile's arrival
    // below looks up its place in it.
    canvas->HandlePeerViewSyncCmd(layout({record(104, 9600, 0, 320)}));
    EXPECT_TRUE(canvas->peerViewUids().isEmpty());
    PeerView* late = tile(104, 5);
    emit PeerViewManager::GetInstance()->newPeerViewAdded(104, late);
    EXPECT_EQ(canvas->peerViewUids(), QList<quint32>{104});
    EXPECT_TRUE(settle(late, QRect(744, 0, 320, 240)));
    // Already on the canvas: a second report moves nothing.
    emit PeerViewManager::GetInstance()->newPeerViewAdded(104, late);
    EXPECT_EQ(canvas->peerViewUids(), QList<quint32>{104});

    // The teacher's default tile (uid 0) on the canvas is kept under the real uid once it is known.
    Parlo::UserInfo seat = BoardTest::member(0, Role::Teacher, "t");
    // This tile is built by hand, with a user that is in no manager, because its uid is still 0.
    auto* teacher = new PeerView(QSharedPointer<PUser>(new PUser(seat, nullptr)), 0, 0, host.get());
    teacher->show();
    canvas->reservePeerView(teacher, true);
    ASSERT_TRUE(canvas->peerViewUids().contains(0));
    // The entry moves from uid 0 to 9 and the widget stays the same one, which the pointer
    // comparison shows.
    canvas->onRealTeacherAdded(9);
    EXPECT_FALSE(canvas->peerViewUids().contains(0));
    EXPECT_EQ(canvas->peerViewOnCanvas(9), teacher);

    // A deleted layout key sends every tile back and writes nothing.
    clearCalls();
    // Unlike a tile that a new layout leaves out, these have left the set by the time the call
    // returns.
    canvas->raiseAllPeerView();
    EXPECT_TRUE(canvas->peerViewUids().isEmpty());
    EXPECT_FALSE(canvas->lastCameraStateCmd());
    EXPECT_TRUE(kvSets().isEmpty());
    EXPECT_TRUE(kvDeletes().isEmpty());
    // Deleting a child takes it out of its parent's list, so the host doesn't delete it a second
    // time.
    delete teacher;
}

}  // namespace
