// The boards as the class window feeds them: live ink with the writer's uid, ink for a board that is not
// ready kept until it is (replayed once, what an erase took off staying off), the room's initial ink in
// writer order with the stroke counter moved on, who may erase whose strokes, board entries that wait for
// their courseware's board (a PDF's board exists once its file is read) and then arrive without the live
// mark, the join's entries applied whole, live ones with the mark, deletions and unreadable entries.
#include <gtest/gtest.h>

#include <QMultiMap>
#include <QTemporaryDir>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/PDF/PDFBoardView.h"
#include "ClassroomWindow/Canvas/PDF/PDFView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/SyncTypeConvert/BoardAudioSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "DispatchTestSupport.h"
#include "FakeZoneFrame.h"

namespace DispatchTest {
namespace {

constexpr unsigned int kMetaKey = 0x01000000;
constexpr unsigned int kBoardObjectKey = 0x64000000;

constexpr int kPdfId = 12;

// Two pages of 1080 at 1920 x 1080, ready only once told so.
class LateBoard : public BoardTest::LateBoard {
public:
    LateBoard() : BoardTest::LateBoard(1080, 2) { resize(1920, 1080); }
};

class ClassroomBoardDispatchTest : public DispatchFixture {
protected:
    Lyn::BoardViewManager* manager() const { return Lyn::BoardViewManager::getInstance(); }
    static int units(Lyn::BoardView* view) { return view->getScene()->getWritingLayer()->getUnitCount(); }
};

TEST_F(ClassroomBoardDispatchTest, InkForABoardNotReadyWaitsUntilItIsReady) {
    window()->OnGraphData(kStudentUid, graphWritingSegment(7, 1));
    window()->OnGraphData(kStudentUid, graphWritingSegment(7, 2, 3000));
    window()->OnGraphData(kStudentUid, graphWritingErase(7, uniqueStrokeId(kStudentUid, 2)));
    // Pointer records for a board that cannot show them are dropped.
    Lyn::GraphPointerEvent pointer;
    pointer.header.type = Lyn::GraphEvent::TypePointer;
    pointer.header.targetId = 7;
    window()->OnGraphData(kStudentUid, QByteArray(reinterpret_cast<const char*>(&pointer), sizeof pointer));
    EXPECT_EQ(manager()->pendingSegmentCount(7), 2);
    EXPECT_EQ(manager()->pendingEraseCount(7), 1);
    LateBoard board;
    board.setId(7);
    board.setId(7);
    EXPECT_EQ(units(&board), 0);
    board.becomeReady();
    // The erased stroke is not drawn; the queue is gone once replayed, however often ready() comes.
    EXPECT_EQ(units(&board), 1);
    EXPECT_NE(board.getScene()->getWritingLayer()->getUnit(uniqueStrokeId(kStudentUid, 1)), nullptr);
    EXPECT_EQ(manager()->pendingSegmentCount(7), 0);
    EXPECT_EQ(manager()->pendingEraseCount(7), 0);
    board.getScene()->getWritingLayer()->removeUnit(uniqueStrokeId(kStudentUid, 1), true, false);
    board.becomeReady();
    EXPECT_EQ(units(&board), 0);
    // Live ink for a ready board is drawn at once; a short record is dropped with a log line.
    window()->OnGraphData(kStudentUid, graphWritingSegment(7, 3));
    EXPECT_EQ(units(&board), 1);
    clearLog();
    window()->OnGraphData(kStudentUid, graphWritingSegment(7, 4).left(29));
    EXPECT_EQ(units(&board), 1);
    EXPECT_EQ(logLines(QStringLiteral("graph record too short or of an unknown type dropped")).size(), 1);
}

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

// A PDF courseware whose file is not read yet has no board: its entries wait, also once the board is made
// and until it is ready (laid out on a screen; here the board's ready signal), then arrive whole.
TEST_F(ClassroomBoardDispatchTest, BoardEntriesWaitForTheirBoardAndThenArriveWithoutTheLiveMark) {
    QMap<unsigned int, QByteArray> join;
    join.insert(kMetaKey + 1, json(*CanvasTest::meta(1, 2, Lyn::CW_BOARD, QStringLiteral("board"), Lyn::kCWFlagMainBoard)));
    join.insert(kMetaKey + kPdfId, json(*CanvasTest::meta(kPdfId, 3, Lyn::CW_PDF, QStringLiteral("book.pdf"))));
    window()->OnKVSyncNotify(join);
    auto* view = qobject_cast<Lyn::PDFView*>(window()->canvasView()->cwWidget(kPdfId));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetBoardView(), nullptr);
    Lyn::BoardAudioSyncEvent audio;
    audio.cw_id = kPdfId;
    audio.object_id = 30;
    audio.creator_id = kTeacherUid;
    audio.key = 0;
    audio.pos = 700;
    window()->OnKVOpNotify(1, kBoardObjectKey + 30, json(audio));
    EXPECT_EQ(view->pendingBoardCommandCount(), 1);
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    view->OpenFileOnDownloadSucceed(CanvasTest::writePdf(files.path(), 3));
    Lyn::PDFBoardView* board = view->pdfBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(board->isReady());
    EXPECT_EQ(board->getEventHandler()->getObject(30), nullptr);
    EXPECT_EQ(view->pendingBoardCommandCount(), 1);
    emit board->ready();
    auto* item = qobject_cast<Lyn::BoardAudioMediaObject*>(board->getEventHandler()->getObject(30));
    ASSERT_NE(item, nullptr);
    // It waited: applied whole, its position included.
    EXPECT_EQ(item->getPos(), 700);
    EXPECT_EQ(view->pendingBoardCommandCount(), 0);
}

// The join's board entries are applied whole (no live mark) inside the synchronisation's frame; live
// ones afterwards carry the mark.
TEST_F(ClassroomBoardDispatchTest, JoinTimeBoardEntriesAreAppliedWholeAndLiveOnesWithTheMark) {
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
    // Live, a per-second report leaves the position alone.
    audio.pos = 1100;
    window()->OnKVOpNotify(1, kBoardObjectKey + 31, json(audio));
    EXPECT_EQ(item->getPos(), 900);
    // A deleted board key takes the item off without deleting anything in the room.
    fake()->clearCalls();
    window()->OnKVOpNotify(2, kBoardObjectKey + 31, {});
    EXPECT_EQ(main->GetBoardView()->getEventHandler()->getObject(31), nullptr);
    EXPECT_TRUE(fake()->callsNamed("kv_delete").empty());
    // Entries that are no record at all are dropped with a log line.
    clearLog();
    window()->OnKVOpNotify(1, kBoardObjectKey + 31, QByteArray("{not json"));
    EXPECT_EQ(logLines(QStringLiteral("parse kv json failed: {not json")).size(), 1);
}

}  // namespace
}  // namespace DispatchTest
