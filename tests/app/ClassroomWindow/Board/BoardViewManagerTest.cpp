// The board registry: live records to ready boards, ink kept for boards that are missing or not ready
// (replayed once), the room's initial ink in its order with the local stroke counter moved on, and who
// may erase whose strokes.
#include <QByteArray>
#include <QMultiMap>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindowShim.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "Common/SyncTypeConvert/BoardAudioSyncEvent.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"

namespace BoardTest {
namespace {

constexpr quint32 kTeacherUid = 12;
constexpr quint32 kStudentUid = 5;

// A board that can show ink only once told so, as paged boards once they have pages.
class LateBoard : public TestBoardView {
public:
    LateBoard() : TestBoardView(1080, 2) { resize(1920, 1080); }
    bool isReady() const override { return m_ready; }
    void becomeReady() {
        m_ready = true;
        emit ready();
    }

private:
    bool m_ready = false;
};

QByteArray segment(qint16 board, qint32 unit, qint32 y = 1000, quint8 version = 2) {
    Lyn::GraphRawWritingWriteEventV2 s;
    s.header.type = 11;
    s.header.version = version;
    s.header.targetId = board;
    s.flags = 4;
    s.unitId = unit;
    s.x1 = 1000;
    s.y1 = y;
    s.x2 = 5000;
    s.y2 = y;
    s.width = 2;
    return QByteArray(reinterpret_cast<const char*>(&s), sizeof s);
}

QByteArray erase(qint16 board, qint64 uniqueId) {
    Lyn::GraphWritingEraseEvent e;
    e.header.type = 12;
    e.header.version = 1;
    e.header.targetId = board;
    e.uniqueId = uniqueId;
    return QByteArray(reinterpret_cast<const char*>(&e), sizeof e);
}

qint64 strokeOf(quint32 uid, qint32 unit) { return (qint64(unit) << 32) | uid; }

class BoardViewManagerTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Lyn::SetLocalViewSize(1920, 1080);
        setRemoteMembers({{kTeacherUid, member(kTeacherUid, Role::Teacher, "t")},
                          {kStudentUid, member(kStudentUid, Role::Student, "s")}});
    }
    Lyn::BoardViewManager* manager() const { return Lyn::BoardViewManager::getInstance(); }
    static int units(Lyn::BoardView* view) { return view->getScene()->getWritingLayer()->getUnitCount(); }

    ClassroomWindowShim shim;
};

TEST_F(BoardViewManagerTest, InkForBoardSevenWaitsUntilBoardSevenIsReady) {
    shim.OnGraphData(kStudentUid, segment(7, 1));
    shim.OnGraphData(kStudentUid, segment(7, 2, 3000));
    shim.OnGraphData(kStudentUid, erase(7, strokeOf(kStudentUid, 2)));
    // Pointer records for a board that cannot show them are dropped.
    Lyn::GraphPointerEvent pointer;
    pointer.header.type = 1;
    pointer.header.targetId = 7;
    shim.OnGraphData(kStudentUid, QByteArray(reinterpret_cast<const char*>(&pointer), sizeof pointer));
    EXPECT_EQ(manager()->pendingSegmentCount(7), 2);
    EXPECT_EQ(manager()->pendingEraseCount(7), 1);
    LateBoard board;
    board.setId(7);
    board.setId(7);
    EXPECT_EQ(units(&board), 0);
    board.becomeReady();
    // The erased stroke is not drawn; the queue is gone once replayed, however often ready() comes.
    EXPECT_EQ(units(&board), 1);
    EXPECT_NE(board.getScene()->getWritingLayer()->getUnit(strokeOf(kStudentUid, 1)), nullptr);
    EXPECT_EQ(manager()->pendingSegmentCount(7), 0);
    EXPECT_EQ(manager()->pendingEraseCount(7), 0);
    board.getScene()->getWritingLayer()->removeUnit(strokeOf(kStudentUid, 1), true, false);
    board.becomeReady();
    EXPECT_EQ(units(&board), 0);
    // Live ink for a ready board is drawn at once.
    shim.OnGraphData(kStudentUid, segment(7, 3));
    EXPECT_EQ(units(&board), 1);
    // Short records are dropped.
    shim.OnGraphData(kStudentUid, segment(7, 4).left(29));
    EXPECT_EQ(units(&board), 1);
    EXPECT_EQ(shim.droppedRecords, 1);
}

TEST_F(BoardViewManagerTest, ReplacedViewsStayRegisteredWhenTheOldOneGoes) {
    auto first = std::make_unique<TestBoardView>();
    first->setId(4);
    TestBoardView second;
    second.setId(4);
    EXPECT_EQ(manager()->getBoard(4), &second);
    first.reset();
    EXPECT_EQ(manager()->getBoard(4), &second);
    manager()->reset();
    EXPECT_EQ(manager()->getBoard(4), nullptr);
    manager()->setAction(Lyn::ActionWriting);
    TestBoardView third;
    third.setId(5);
    EXPECT_EQ(third.getAction(), Lyn::ActionWriting);
    manager()->setAction(Lyn::ActionNone);
}

TEST_F(BoardViewManagerTest, InitialInkReplaysWritersInOrderAndMovesTheStrokeCounterOn) {
    TestBoardView board(1080, 2);
    board.resize(1920, 1080);
    board.setId(3);
    QMultiMap<qint32, QByteArray> data;
    // The bridge puts each newer record in front: per uid the map yields the most recent first.
    data.insert(kStudentUid, segment(3, 1));
    data.insert(kStudentUid, segment(3, 2));
    data.insert(kTeacherUid, segment(3, 8));
    data.insert(static_cast<qint32>(kOwnUid), segment(3, 4));
    data.insert(static_cast<qint32>(kOwnUid), segment(3, 9));
    data.insert(static_cast<qint32>(kOwnUid), segment(3, 7));
    // The teacher's erase of the student's stroke counts; the student's erase of the teacher's does not.
    data.insert(kTeacherUid, erase(3, strokeOf(kStudentUid, 1)));
    data.insert(kStudentUid, erase(3, strokeOf(kTeacherUid, 8)));
    // A short record is dropped, not read past.
    data.insert(kStudentUid, segment(3, 30).left(20));
    // Ink for a board not there yet waits for it.
    data.insert(kStudentUid, segment(9, 5));
    manager()->synchronizeGraphEvent(data);
    Lyn::BoardWritingLayer* layer = board.getScene()->getWritingLayer();
    EXPECT_EQ(layer->getUnit(strokeOf(kStudentUid, 1)), nullptr);
    EXPECT_NE(layer->getUnit(strokeOf(kStudentUid, 2)), nullptr);
    EXPECT_NE(layer->getUnit(strokeOf(kTeacherUid, 8)), nullptr);
    EXPECT_EQ(units(&board), 5);
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->newUnitId(), 10);
    // The own strokes are undoable again, one command each.
    EXPECT_EQ(board.getEventHandler()->getUndoStack()->count(), 3);
    EXPECT_EQ(manager()->pendingSegmentCount(9), 1);
    // Without own strokes in the room the counter starts from 0; it never goes back below ids used here.
    manager()->synchronizeGraphEvent({});
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->newUnitId(), 11);
    Lyn::BoardGlobalData::getInstance()->reset();
    manager()->synchronizeGraphEvent({});
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->newUnitId(), 1);
}

TEST_F(BoardViewManagerTest, AStudentsEraseOfTheTeachersStrokeChangesNothing) {
    TestBoardView board(1080, 1);
    board.resize(1920, 1080);
    board.setId(2);
    shim.OnGraphData(kTeacherUid, segment(2, 1));
    shim.OnGraphData(kStudentUid, segment(2, 1, 4000));
    ASSERT_EQ(units(&board), 2);
    shim.OnGraphData(kStudentUid, erase(2, strokeOf(kTeacherUid, 1)));
    EXPECT_EQ(units(&board), 2);
    shim.OnGraphData(kStudentUid, erase(2, strokeOf(kStudentUid, 1)));
    EXPECT_EQ(units(&board), 1);
    shim.OnGraphData(kTeacherUid, erase(2, strokeOf(kTeacherUid, 1)));
    EXPECT_EQ(units(&board), 0);
}


TEST_F(BoardViewManagerTest, BoardEntriesWaitForTheirBoardAndThenArriveWithoutTheLiveMark) {
    LateBoard board;
    board.setId(4);
    shim.addBoard(&board);
    Lyn::BoardAudioSyncEvent audio;
    audio.cw_id = 4;
    audio.object_id = 30;
    audio.creator_id = kTeacherUid;
    audio.key = 0;
    audio.pos = 700;
    const quint32 key = 0x64000000 + 30;
    shim.OnKVOpNotify(1, key, Lyn::ConvertSyncCmdToJson(&audio));
    EXPECT_EQ(board.getEventHandler()->getObject(30), nullptr);
    board.becomeReady();
    auto* item = qobject_cast<Lyn::BoardAudioMediaObject*>(board.getEventHandler()->getObject(30));
    ASSERT_NE(item, nullptr);
    // It waited: applied whole, its position included.
    EXPECT_EQ(item->getPos(), 700);
    // Live, a per-second report leaves the position alone.
    audio.pos = 900;
    shim.OnKVOpNotify(1, key, Lyn::ConvertSyncCmdToJson(&audio));
    EXPECT_EQ(item->getPos(), 700);
    // The initial entries are applied whole and framed as the synchronisation.
    Lyn::BoardEventHandler::setSynchronizationFinished(false);
    shim.OnKVSyncNotify({{key, Lyn::ConvertSyncCmdToJson(&audio)}});
    EXPECT_EQ(item->getPos(), 900);
    EXPECT_TRUE(Lyn::BoardEventHandler::isSynchronizationFinished());
    // A deleted board key takes the item off without deleting anything in the room.
    fake()->clearCalls();
    shim.OnKVOpNotify(2, key, {});
    EXPECT_EQ(board.getEventHandler()->getObject(30), nullptr);
    EXPECT_TRUE(fake()->callsNamed("kv_delete").empty());
    // Entries that are no board's record are dropped.
    shim.OnKVOpNotify(1, key, QByteArray("{not json"));
    EXPECT_EQ(shim.droppedRecords, 1);
}

}  // namespace
}  // namespace BoardTest
