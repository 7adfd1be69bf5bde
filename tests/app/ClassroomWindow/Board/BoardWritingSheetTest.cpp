// The writing layer's sheet: the images of device pixels a board's repaint copies its strokes from. On
// its own: what it shows equals drawing the strokes directly, a mark draws a place again, a scroll by
// whole pixels moves the images and any other change of the mapping or of the device pixel ratio drops
// them. On a board: after an erase, an undo, a clear, a selection, a move, a page change, a resize and
// strokes growing on screen, the board shows what a new board holding the same strokes shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingSheet.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

using namespace BoardTest;

namespace {

// Pixels farther apart than antialiasing rounding explains.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const int d = std::max(
                {std::abs(qRed(p[column]) - qRed(q[column])), std::abs(qGreen(p[column]) - qGreen(q[column])),
                 std::abs(qBlue(p[column]) - qBlue(q[column])), std::abs(qAlpha(p[column]) - qAlpha(q[column]))});
            if (d > 8) ++differing;
        }
    }
    return differing;
}

// ---- The sheet on its own -----------------------------------------------------------------------------

// Strokes of the sheet tests: thick curves in layer units.
struct Curves {
    std::vector<QPainterPath> paths;
    QColor color = Qt::darkBlue;
    int drawn = 0;  // strokes drawn onto the sheet's images

    void draw(QPainter* painter, const QRectF& area) const {
        painter->setPen(QPen(color, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        for (const QPainterPath& path : paths) {
            if (path.controlPointRect().adjusted(-4, -4, 4, 4).intersects(area)) painter->drawPath(path);
        }
    }
    Lyn::BoardWritingSheet::DrawStrokes onSheet() {
        return [this](std::vector<Lyn::BoardWritingSheet::Target>& targets) {
            for (auto& target : targets) {
                bool meets = false;
                for (const QPainterPath& path : paths) {
                    meets = meets || path.controlPointRect().adjusted(-4, -4, 4, 4).intersects(target.area());
                }
                if (!meets) continue;
                draw(target.painter(), target.area());
                ++drawn;
            }
        };
    }
};

QPainterPath wave(double x, double y) {
    QPainterPath path(QPointF(x, y));
    for (int i = 1; i <= 12; ++i) path.quadTo(QPointF(x + i * 30 - 15, y + (i % 2 ? 40 : -40)), QPointF(x + i * 30, y));
    return path;
}

// A device of 600 x 400 logical pixels at a pixel ratio, white.
QImage device(qreal ratio) {
    QImage image(QSize(600, 400) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// The layer mapped onto the device: scaled, then scrolled.
void mapLayer(QPainter& painter, double scale, const QPointF& scroll) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(QTransform::fromScale(scale, scale) *
                              QTransform::fromTranslate(-scroll.x(), -scroll.y()));
}

QRectF layerArea(double scale, const QPointF& scroll) { return QRectF(scroll / scale, QSizeF(600, 400) / scale); }

QImage throughSheet(Lyn::BoardWritingSheet& sheet, Curves& curves, qreal ratio, double scale, const QPointF& scroll) {
    QImage image = device(ratio);
    QPainter painter(&image);
    mapLayer(painter, scale, scroll);
    EXPECT_TRUE(sheet.paint(&painter, layerArea(scale, scroll), curves.onSheet()));
    return image;
}

QImage direct(const Curves& curves, qreal ratio, double scale, const QPointF& scroll) {
    QImage image = device(ratio);
    QPainter painter(&image);
    mapLayer(painter, scale, scroll);
    curves.draw(&painter, layerArea(scale, scroll));
    return image;
}

TEST(BoardWritingSheetTest, ShowsWhatTheStrokesDrawAndAMarkDrawsItsPlaceAgain) {
    Lyn::BoardWritingSheet sheet;
    Curves curves;
    curves.paths = {wave(20, 100), wave(60, 250)};
    EXPECT_EQ(differingPixels(throughSheet(sheet, curves, 1, 1, QPointF()), direct(curves, 1, 1, QPointF())), 0);
    EXPECT_GT(sheet.tileCount(), 0);

    // A repaint of an unchanged sheet copies its images and draws no stroke.
    const int drawn = curves.drawn;
    EXPECT_EQ(differingPixels(throughSheet(sheet, curves, 1, 1, QPointF()), direct(curves, 1, 1, QPointF())), 0);
    EXPECT_EQ(curves.drawn, drawn);

    // A stroke moves: until its old and new places are marked the sheet keeps the old picture.
    const QRectF before = curves.paths[0].controlPointRect().adjusted(-4, -4, 4, 4);
    curves.paths[0].translate(0, 60);
    const QRectF after = curves.paths[0].controlPointRect().adjusted(-4, -4, 4, 4);
    EXPECT_GT(differingPixels(throughSheet(sheet, curves, 1, 1, QPointF()), direct(curves, 1, 1, QPointF())), 100);
    sheet.invalidate(before);
    sheet.invalidate(after);
    EXPECT_EQ(differingPixels(throughSheet(sheet, curves, 1, 1, QPointF()), direct(curves, 1, 1, QPointF())), 0);
}

TEST(BoardWritingSheetTest, AScrollByWholePixelsMovesTheImagesOthersDropThem) {
    Lyn::BoardWritingSheet sheet;
    Curves curves;
    for (int row = 0; row < 8; ++row) curves.paths.push_back(wave(10, 40 + row * 110));
    throughSheet(sheet, curves, 1, 1, QPointF());

    // Scrolled down by 300 pixels: the part still shown comes from the images; the strokes are drawn
    // only for the part that comes into view.
    const int drawn = curves.drawn;
    EXPECT_EQ(
        differingPixels(throughSheet(sheet, curves, 1, 1, QPointF(0, 300)), direct(curves, 1, 1, QPointF(0, 300))), 0);
    EXPECT_GT(curves.drawn, drawn);
    EXPECT_LT(curves.drawn - drawn, drawn);

    // Half a pixel, another scale: the images held pixels for another mapping.
    EXPECT_EQ(
        differingPixels(throughSheet(sheet, curves, 1, 1, QPointF(0, 300.5)), direct(curves, 1, 1, QPointF(0, 300.5))),
        0);
    EXPECT_EQ(differingPixels(throughSheet(sheet, curves, 1, 1.25, QPointF(0, 300)),
                              direct(curves, 1, 1.25, QPointF(0, 300))),
              0);
}

TEST(BoardWritingSheetTest, ADevicePixelRatioChangeDropsTheImages) {
    Lyn::BoardWritingSheet sheet;
    Curves curves;
    curves.paths = {wave(20, 100), wave(60, 250)};
    throughSheet(sheet, curves, 1, 1, QPointF());
    // The window went to a screen of twice the pixels: the strokes are drawn again at that ratio.
    const QImage twice = throughSheet(sheet, curves, 2, 1, QPointF());
    EXPECT_EQ(twice.size(), QSize(1200, 800));
    EXPECT_EQ(differingPixels(twice, direct(curves, 2, 1, QPointF())), 0);
    // And back.
    EXPECT_EQ(differingPixels(throughSheet(sheet, curves, 1, 1, QPointF()), direct(curves, 1, 1, QPointF())), 0);
}

TEST(BoardWritingSheetTest, ResetDropsEverything) {
    Lyn::BoardWritingSheet sheet;
    Curves curves;
    curves.paths = {wave(20, 100)};
    throughSheet(sheet, curves, 1, 1, QPointF());
    ASSERT_GT(sheet.tileCount(), 0);
    sheet.reset();
    EXPECT_EQ(sheet.tileCount(), 0);
    curves.paths.clear();
    EXPECT_EQ(differingPixels(throughSheet(sheet, curves, 1, 1, QPointF()), direct(curves, 1, 1, QPointF())), 0);
}

// ---- The sheet of a board ------------------------------------------------------------------------------

class BoardWritingSheetBoardTest : public BoardFixture {
protected:
    // A peer's stroke of a few segments, in scene coordinates.
    static void peerStroke(Lyn::BoardView* view, quint32 unitId, const QPointF& from, int color, int segments = 6,
                           int first = 0) {
        Lyn::BoardWritingData data;
        data.flags = Lyn::BoardWritingData::FlagSmooth;
        data.width = 6;
        data.color = Lyn::castToColor(static_cast<Lyn::BoardColor>(color));
        data.unitId = unitId;
        data.userId = kPeer;
        for (int i = first; i < first + segments; ++i) {
            data.point1 = from + QPointF(i * 40, (i % 2) * 30);
            data.point2 = from + QPointF((i + 1) * 40, ((i + 1) % 2) * 30);
            view->getScene()->getWritingLayer()->addData(data);
        }
    }
    // What the board shows once its events have run.
    static QImage shown(Lyn::PlainBoardView* view) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return view->viewport()->grab().toImage();
    }
    // What the board shows equals what it shows with its sheet drawn anew from the strokes it holds now
    // (and, with ink, differs from an empty board of that size).
    static void expectShowsItsStrokes(Lyn::PlainBoardView* view, bool ink = true) {
        const QImage kept = shown(view);
        view->getScene()->getWritingLayer()->resetSheet();
        const QImage anew = shown(view);
        EXPECT_EQ(differingPixels(kept, anew), 0);
        auto empty = plainBoard(view->width(), view->height());
        empty->setBoardPosition(view->getBoardPosition());
        const int inked = differingPixels(anew, shown(empty.get()));
        if (ink) {
            EXPECT_GT(inked, 200);
        } else {
            EXPECT_EQ(inked, 0);
        }
        Lyn::SetLocalViewSize(view->width(), view->height());
    }
    static quint64 idOf(quint32 unitId) { return Lyn::BoardAbstractWritingUnit::makeUniqueId(unitId, kPeer); }

    static constexpr quint32 kPeer = 4242;
};

TEST_F(BoardWritingSheetBoardTest, ErasedUndoneAndClearedStrokesLeaveNoInk) {
    auto board = plainBoard(1000, 700);
    board->setId(3);
    peerStroke(board.get(), 1, QPointF(100, 100), Lyn::BoardColorRed);
    peerStroke(board.get(), 2, QPointF(120, 140), Lyn::BoardColorBlue);
    peerStroke(board.get(), 3, QPointF(500, 400), Lyn::BoardColorGreen);
    expectShowsItsStrokes(board.get());
    ASSERT_GT(board->getScene()->getWritingLayer()->getSheet().tileCount(), 0);

    // A peer's erase of the stroke beneath another one.
    Lyn::GraphWritingEraseEvent erase;
    erase.uniqueId = static_cast<qint64>(idOf(1));
    ASSERT_TRUE(board->getScene()->handleWritingEraseEvent(&erase, true));
    expectShowsItsStrokes(board.get());

    // The local user's own stroke, shown, then undone.
    board->getScene()->setAction(Lyn::ActionWriting);
    viewStroke(board.get(), {QPointF(300, 500), QPointF(400, 520), QPointF(500, 480), QPointF(650, 530)});
    ASSERT_EQ(board->getScene()->getWritingLayer()->getUnitCount(), 3);
    expectShowsItsStrokes(board.get());
    board->doUndoRequested(true);
    ASSERT_EQ(board->getScene()->getWritingLayer()->getUnitCount(), 2);
    expectShowsItsStrokes(board.get());

    // Every stroke goes (a cleared board).
    Lyn::BoardWritingLayer* layer = board->getScene()->getWritingLayer();
    for (Lyn::BoardAbstractWritingUnit* unit : layer->getUnits()) layer->removeUnit(unit->getUniqueId(), true, false);
    expectShowsItsStrokes(board.get(), false);
}

// Written and erased in one turn of the event loop, then deleted: the layer's turn finds nothing of it.
TEST_F(BoardWritingSheetBoardTest, AStrokeGoneBeforeTheLayersTurnLeavesNothingBehind) {
    auto board = plainBoard(1000, 700);
    shown(board.get());
    peerStroke(board.get(), 1, QPointF(100, 100), Lyn::BoardColorRed);
    Lyn::BoardAbstractWritingUnit* unit = board->getScene()->getWritingLayer()->getUnit(idOf(1));
    ASSERT_NE(unit, nullptr);
    unit->setSelected(true);
    ASSERT_TRUE(board->getScene()->getWritingLayer()->removeUnit(idOf(1), true, false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectShowsItsStrokes(board.get(), false);
}

TEST_F(BoardWritingSheetBoardTest, SelectedDimmedAndMovedStrokesShowAsTheyAreNow) {
    auto board = plainBoard(1000, 700);
    peerStroke(board.get(), 1, QPointF(100, 100), Lyn::BoardColorRed);
    peerStroke(board.get(), 2, QPointF(200, 300), Lyn::BoardColorBlue);
    expectShowsItsStrokes(board.get());
    Lyn::BoardAbstractWritingUnit* moved = board->getScene()->getWritingLayer()->getUnit(idOf(2));
    ASSERT_NE(moved, nullptr);
    moved->setSelected(true);
    expectShowsItsStrokes(board.get());
    moved->setPos(150, 80);
    expectShowsItsStrokes(board.get());
    // Dimmed while an erase band holds it, and back.
    moved->setRemoved(true);
    expectShowsItsStrokes(board.get());
    moved->setRemoved(false);
    moved->setSelected(false);
    expectShowsItsStrokes(board.get());
    // Hidden, and shown again.
    moved->setVisible(false);
    expectShowsItsStrokes(board.get());
    moved->setVisible(true);
    expectShowsItsStrokes(board.get());
}

TEST_F(BoardWritingSheetBoardTest, APageChangeShowsThatPagesStrokes) {
    auto board = plainBoard(1000, 700);
    const int page = board->getPageHeight();
    peerStroke(board.get(), 1, QPointF(100, 100), Lyn::BoardColorRed);
    peerStroke(board.get(), 2, QPointF(100, page + 200), Lyn::BoardColorBlue);
    peerStroke(board.get(), 3, QPointF(300, page - 40), Lyn::BoardColorGreen);
    expectShowsItsStrokes(board.get());
    for (int position : {page, page / 3, 0}) {
        board->setBoardPosition(position);
        expectShowsItsStrokes(board.get());
    }
    // Strokes erased and written while their page is out of view show as they are when it comes back.
    board->setBoardPosition(page);
    shown(board.get());
    ASSERT_TRUE(board->getScene()->getWritingLayer()->removeUnit(idOf(1), true, false));
    peerStroke(board.get(), 4, QPointF(400, 200), Lyn::BoardColorRed);
    board->setBoardPosition(0);
    expectShowsItsStrokes(board.get());
}

TEST_F(BoardWritingSheetBoardTest, AResizedBoardDrawsItsStrokesAtTheNewScale) {
    auto board = plainBoard(1000, 700);
    peerStroke(board.get(), 1, QPointF(100, 100), Lyn::BoardColorRed);
    peerStroke(board.get(), 2, QPointF(400, 300), Lyn::BoardColorBlue);
    expectShowsItsStrokes(board.get());
    board->resize(1200, 800);
    expectShowsItsStrokes(board.get());
    board->resize(900, 600);
    expectShowsItsStrokes(board.get());
}

TEST_F(BoardWritingSheetBoardTest, StrokesGrowingOnScreenShowWhole) {
    auto board = plainBoard(1000, 700);
    peerStroke(board.get(), 1, QPointF(100, 100), Lyn::BoardColorRed, 3);
    peerStroke(board.get(), 2, QPointF(150, 120), Lyn::BoardColorBlue, 3);
    shown(board.get());
    // More of both arrives after each repaint, the red one crossing the blue one.
    for (int more = 3; more < 15; more += 3) {
        peerStroke(board.get(), 1, QPointF(100, 100), Lyn::BoardColorRed, 3, more);
        peerStroke(board.get(), 2, QPointF(150, 120), Lyn::BoardColorBlue, 3, more);
        shown(board.get());
    }
    expectShowsItsStrokes(board.get());
}

// The strokes' paths come in when first asked for: the same as added one by one, at any moment.
TEST_F(BoardWritingSheetBoardTest, AStrokesPathIsTheOneItsSegmentsBuild) {
    auto board = plainBoard(1920, 1080);
    peerStroke(board.get(), 1, QPointF(100, 100), Lyn::BoardColorRed, 5);
    Lyn::BoardAbstractWritingUnit* unit = board->getScene()->getWritingLayer()->getUnit(idOf(1));
    ASSERT_NE(unit, nullptr);
    const QPainterPath early = unit->outline();
    peerStroke(board.get(), 1, QPointF(100, 100), Lyn::BoardColorRed, 7, 5);
    const QPainterPath late = unit->outline();

    QPainterPath expected;
    const auto expectSame = [&](const QPainterPath& path) {
        ASSERT_EQ(path.elementCount(), expected.elementCount());
        for (int e = 0; e < path.elementCount(); ++e) {
            EXPECT_EQ(path.elementAt(e).type, expected.elementAt(e).type) << e;
            EXPECT_EQ(path.elementAt(e).x, expected.elementAt(e).x) << e;
            EXPECT_EQ(path.elementAt(e).y, expected.elementAt(e).y) << e;
        }
    };
    for (int i = 0; i < 12; ++i) {
        const QPointF p1 = QPointF(100, 100) + QPointF(i * 40, (i % 2) * 30);
        const QPointF p2 = QPointF(100, 100) + QPointF((i + 1) * 40, ((i + 1) % 2) * 30);
        if (expected.isEmpty()) expected.moveTo(p1);
        expected.quadTo(p1, (p1 + p2) / 2);
        if (i == 4) expectSame(early);
    }
    expectSame(late);
    EXPECT_EQ(unit->outlineBounds(), expected.boundingRect());
}

}  // namespace
