// Ink and board entries for a board that is not ready yet, through the class window: a PDF courseware's
// board exists once its file is read and is ready once laid out on a screen. Ink waits in the board registry
// and is replayed once (what an erase took off stays off), board entries wait at their courseware and then
// arrive without the live mark; afterwards both are applied at once.
#include <gtest/gtest.h>

#include <QTest>

#include "ClassroomWindow/Board/BoardScene.h"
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

class ClassroomBoardWaitDisplayTest : public DispatchFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X server";
        DispatchFixture::SetUp();
    }
    Lyn::BoardViewManager* manager() const { return Lyn::BoardViewManager::getInstance(); }
    static int units(Lyn::BoardView* view) { return view->getScene()->getWritingLayer()->getUnitCount(); }

    // The window shown with the main board and a PDF courseware whose file has not been read yet.
    Lyn::PDFView* openUnreadPdf() {
        window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window()));
        QMap<unsigned int, QByteArray> join;
        join.insert(kMetaKey + 1, json(*CanvasTest::meta(1, 2, Lyn::CW_BOARD, QStringLiteral("board"), Lyn::kCWFlagMainBoard)));
        join.insert(kMetaKey + kPdfId, json(*CanvasTest::meta(kPdfId, 3, Lyn::CW_PDF, QStringLiteral("book.pdf"))));
        window()->OnKVSyncNotify(join);
        auto* view = window()->canvasView() ? qobject_cast<Lyn::PDFView*>(window()->canvasView()->cwWidget(kPdfId)) : nullptr;
        EXPECT_NE(view, nullptr);
        if (view) {
            EXPECT_EQ(view->GetBoardView(), nullptr);
        }
        return view;
    }
    // Reads the file: the board is made and, laid out, becomes ready.
    Lyn::BoardView* readPdf(Lyn::PDFView* view) {
        view->OpenFileOnDownloadSucceed(CanvasTest::writePdf(home.path(), 3));
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->pdfBoard() && view->pdfBoard()->isReady(); }, 10000));
        return view->pdfBoard();
    }
};

TEST_F(ClassroomBoardWaitDisplayTest, InkForABoardNotReadYetWaitsUntilTheBoardIsReady) {
    Lyn::PDFView* view = openUnreadPdf();
    ASSERT_NE(view, nullptr);
    window()->OnGraphData(kStudentUid, graphWritingSegment(kPdfId, 1));
    window()->OnGraphData(kStudentUid, graphWritingSegment(kPdfId, 2, 3000));
    window()->OnGraphData(kStudentUid, graphWritingErase(kPdfId, uniqueStrokeId(kStudentUid, 2)));
    // Pointer records for a board that cannot show them are dropped.
    Lyn::GraphPointerEvent pointer;
    pointer.header.type = Lyn::GraphEvent::TypePointer;
    pointer.header.targetId = kPdfId;
    window()->OnGraphData(kStudentUid, QByteArray(reinterpret_cast<const char*>(&pointer), sizeof pointer));
    EXPECT_EQ(manager()->pendingSegmentCount(kPdfId), 2);
    EXPECT_EQ(manager()->pendingEraseCount(kPdfId), 1);

    Lyn::BoardView* board = readPdf(view);
    ASSERT_NE(board, nullptr);
    // The erased stroke is not drawn; the queue is gone once replayed, however often ready() comes.
    EXPECT_EQ(units(board), 1);
    EXPECT_NE(board->getScene()->getWritingLayer()->getUnit(uniqueStrokeId(kStudentUid, 1)), nullptr);
    EXPECT_EQ(manager()->pendingSegmentCount(kPdfId), 0);
    EXPECT_EQ(manager()->pendingEraseCount(kPdfId), 0);
    board->getScene()->getWritingLayer()->removeUnit(uniqueStrokeId(kStudentUid, 1), true, false);
    emit board->ready();
    EXPECT_EQ(units(board), 0);
    // Live ink for a ready board is drawn at once; a short record is dropped with a log line.
    window()->OnGraphData(kStudentUid, graphWritingSegment(kPdfId, 3));
    EXPECT_EQ(units(board), 1);
    clearLog();
    window()->OnGraphData(kStudentUid, graphWritingSegment(kPdfId, 4).left(29));
    EXPECT_EQ(units(board), 1);
    EXPECT_EQ(logLines(QStringLiteral("graph record too short or of an unknown type dropped")).size(), 1);
}

TEST_F(ClassroomBoardWaitDisplayTest, BoardEntriesWaitForTheirBoardAndThenArriveWithoutTheLiveMark) {
    Lyn::PDFView* view = openUnreadPdf();
    ASSERT_NE(view, nullptr);
    Lyn::BoardAudioSyncEvent audio;
    audio.cw_id = kPdfId;
    audio.object_id = 30;
    audio.creator_id = kTeacherUid;
    audio.key = 0;
    audio.pos = 700;
    const quint32 key = kBoardObjectKey + 30;
    window()->OnKVOpNotify(1, key, json(audio));
    EXPECT_EQ(view->pendingBoardCommandCount(), 1);

    Lyn::BoardView* board = readPdf(view);
    ASSERT_NE(board, nullptr);
    auto* item = qobject_cast<Lyn::BoardAudioMediaObject*>(board->getEventHandler()->getObject(30));
    ASSERT_NE(item, nullptr);
    // It waited: applied whole, its position included.
    EXPECT_EQ(item->getPos(), 700);
    // Live, a per-second report leaves the position alone.
    audio.pos = 900;
    window()->OnKVOpNotify(1, key, json(audio));
    EXPECT_EQ(item->getPos(), 700);
    // A deleted board key takes the item off without deleting anything in the room.
    fake()->clearCalls();
    window()->OnKVOpNotify(2, key, {});
    EXPECT_EQ(board->getEventHandler()->getObject(30), nullptr);
    EXPECT_TRUE(fake()->callsNamed("kv_delete").empty());
    // Entries that are no record at all are dropped with a log line.
    clearLog();
    window()->OnKVOpNotify(1, key, QByteArray("{not json"));
    EXPECT_EQ(logLines(QStringLiteral("parse kv json failed: {not json")).size(), 1);
}

}  // namespace
}  // namespace DispatchTest
