// The boards as the class window feeds them: the room's initial ink in writer order with the stroke
// counter moved on, who may erase whose strokes, and the join's board entries applied whole. Ink and board
// entries that wait for a board not ready yet: ClassroomBoardWaitDisplayTest (a PDF's board is ready only
// once laid out on a screen).
#include <gtest/gtest.h>

#include <QMultiMap>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/SyncTypeConvert/BoardAudioSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "DispatchTestSupport.h"
#include "FakeZoneFrame.h"

namespace DispatchTest {
namespace {

constexpr unsigned int kMetaKey = 0x01000000;
constexpr unsigned int kBoardObjectKey = 0x64000000;

class ClassroomBoardDispatchTest : public DispatchFixture {
protected:
    Lyn::BoardViewManager* manager() const { return Lyn::BoardViewManager::getInstance(); }
    static int units(Lyn::BoardView* view) { return view->getScene()->getWritingLayer()->getUnitCount(); }
};

TEST_F(ClassroomBoardDispatchTest, InitialInkReplaysWritersInOrderAndMovesTheStrokeCounterOn) {
    BoardTest::TestBoardView board(1080, 2);
    board.resize(1920, 1080);
    board.setId(3);
    QMultiMap<qint32, QByteArray> data;
    // The bridge puts each newer record in front: per uid the map yields the most recent first.
    data.insert(kStudentUid, graphWritingSegment(3, 1));
    data.insert(kStudentUid, graphWritingSegment(3, 2));
    data.insert(kTeacherUid, graphWritingSegment(3, 8));
    data.insert(static_cast<qint32>(BoardTest::kOwnUid), graphWritingSegment(3, 4));
    data.insert(static_cast<qint32>(BoardTest::kOwnUid), graphWritingSegment(3, 9));
    data.insert(static_cast<qint32>(BoardTest::kOwnUid), graphWritingSegment(3, 7));
    // The teacher's erase of the student's stroke counts; the student's erase of the teacher's does not.
    data.insert(kTeacherUid, graphWritingErase(3, uniqueStrokeId(kStudentUid, 1)));
    data.insert(kStudentUid, graphWritingErase(3, uniqueStrokeId(kTeacherUid, 8)));
    // A short record is dropped, not read past.
    data.insert(kStudentUid, graphWritingSegment(3, 30).left(20));
    // Ink for a board not there yet waits for it.
    data.insert(kStudentUid, graphWritingSegment(9, 5));
    window()->OnGraphSyncData(data);
    Lyn::BoardWritingLayer* layer = board.getScene()->getWritingLayer();
    EXPECT_EQ(layer->getUnit(uniqueStrokeId(kStudentUid, 1)), nullptr);
    EXPECT_NE(layer->getUnit(uniqueStrokeId(kStudentUid, 2)), nullptr);
    EXPECT_NE(layer->getUnit(uniqueStrokeId(kTeacherUid, 8)), nullptr);
    EXPECT_EQ(units(&board), 5);
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->newUnitId(), 10);
    // The own strokes are undoable again, one command each.
    EXPECT_EQ(board.getEventHandler()->getUndoStack()->count(), 3);
    EXPECT_EQ(manager()->pendingSegmentCount(9), 1);
    // Without own strokes in the room the counter starts from 0; it never goes back below ids used here.
    window()->OnGraphSyncData({});
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->newUnitId(), 11);
    Lyn::BoardGlobalData::getInstance()->reset();
    window()->OnGraphSyncData({});
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->newUnitId(), 1);
}

TEST_F(ClassroomBoardDispatchTest, AStudentsEraseOfTheTeachersStrokeChangesNothing) {
    BoardTest::TestBoardView board(1080, 1);
    board.resize(1920, 1080);
    board.setId(2);
    window()->OnGraphData(kTeacherUid, graphWritingSegment(2, 1));
    window()->OnGraphData(kStudentUid, graphWritingSegment(2, 1, 4000));
    ASSERT_EQ(units(&board), 2);
    window()->OnGraphData(kStudentUid, graphWritingErase(2, uniqueStrokeId(kTeacherUid, 1)));
    EXPECT_EQ(units(&board), 2);
    window()->OnGraphData(kStudentUid, graphWritingErase(2, uniqueStrokeId(kStudentUid, 1)));
    EXPECT_EQ(units(&board), 1);
    window()->OnGraphData(kTeacherUid, graphWritingErase(2, uniqueStrokeId(kTeacherUid, 1)));
    EXPECT_EQ(units(&board), 0);
}

// The join's board entries are applied whole (no live mark) inside the synchronisation's frame.
TEST_F(ClassroomBoardDispatchTest, JoinTimeBoardEntriesAreAppliedWhole) {
    Lyn::BoardAudioSyncEvent audio;
    audio.cw_id = 1;
    audio.object_id = 31;
    audio.creator_id = kTeacherUid;
    audio.key = 0;
    audio.pos = 900;
    QMap<unsigned int, QByteArray> join;
    join.insert(kMetaKey + 1, json(*CanvasTest::meta(1, 2, Lyn::CW_BOARD, QStringLiteral("board"), Lyn::kCWFlagMainBoard)));
    join.insert(kBoardObjectKey + 31, json(audio));
    Lyn::BoardEventHandler::setSynchronizationFinished(true);
    window()->OnKVSyncNotify(join);
    EXPECT_TRUE(Lyn::BoardEventHandler::isSynchronizationFinished());
    Lyn::CoursewareBaseWidget* main = window()->canvasView()->cwWidget(1);
    ASSERT_TRUE(main && main->GetBoardView());
    auto* item = qobject_cast<Lyn::BoardAudioMediaObject*>(main->GetBoardView()->getEventHandler()->getObject(31));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getPos(), 900);
}

}  // namespace
}  // namespace DispatchTest
