// One mouse move of an Adjust rubber band dragged across a board of 2,000 shapes, text boxes and
// stickers (the selection follows the items' shapes), beside plain QGraphicsScene::setSelectionArea
// over QGraphicsPathItems of the same outlines, dragged the same way.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>
#include <memory>
#include <vector>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "OnePageView.h"
#include "ClassroomWindow/Board/Indicator/BoardSelectionIndicator.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Board/Shape/BoardRectangleShapeObject.h"
#include "ClassroomWindow/Board/Sticker/BoardStickerObject.h"

namespace {

// Fills a one-page board with three kinds of items in a grid and times how the selection changes
// as a rectangle anchored at (0, 0) grows towards the far corner. Both benchmarks build the same
// Board and step through the same corners. One drives the board's own selection indicator, while
// the other copies the items' shapes into a separate plain scene and selects there. Everything is
// built before the timed loop, so only the moves are measured.
constexpr int kItems = 2000;
constexpr int kColumns = 50;
constexpr int kSteps = 40;  // moves from one corner of the board to the other

using BoardBench::OnePageView;

// Row-major grid of 50 columns and 40 rows. Item 1999 is in column 49, row 39, at (1866, 1018), so
// even a 28 x 16 rectangle there ends inside the 1920 x 1080 page.
QPointF cell(int i) { return QPointF(4 + (i % kColumns) * 38.0, 4 + (i / kColumns) * 26.0); }

// The band's far corner at step s.
QPointF corner(int s) { return QPointF(1920.0 * (s + 1) / kSteps, 1080.0 * (s + 1) / kSteps); }

struct Board {
    Board() {
        view.resize(1920, 1080);
        view.setPageDetail(1, 16.0 / 9);
        Lyn::BoardObjectLayer* layer = view.getScene()->getObjectLayer();
        for (int i = 0; i < kItems; ++i) {
            const QPointF at = cell(i);
            Lyn::BoardStandardObject* item = nullptr;
            // 50 is not a multiple of 3, so the kinds shift from row to row: row 0 starts with a
            // rectangle, row 1 (i = 50) with a sticker.
            if (i % 3 == 0) {
                auto* shape = new Lyn::BoardRectangleShapeObject(layer);
                shape->setBorderProperties(2, 1, Qt::red);
                shape->setPoints({at, at + QPointF(28, 16)});
                item = shape;
            } else if (i % 3 == 1) {
                auto* text = new Lyn::BoardTextObject(false, layer);
                text->setFontSize(8);
                text->setText(QStringLiteral("ab"));
                text->setPosition(at);
                item = text;
            } else {
                auto* sticker = new Lyn::BoardStickerObject(Lyn::BoardStickerObject::StickerStar, Qt::blue, layer);
                sticker->setSize(QSizeF(20, 19));
                sticker->setPos(at);
                item = sticker;
            }
            item->setCreatorId(0);  // the local teacher edits everything
            items.push_back(item);
        }
    }
    OnePageView view;
    // Plain pointers in creation order; Board itself never deletes through them.
    std::vector<Lyn::BoardStandardObject*> items;
};

void BM_BoardAdjustBandMove(benchmark::State& state) {
    Board board;
    Lyn::BoardSelectionIndicator* band = board.view.getScene()->getBoundingLayer()->createAdjustSelection();
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    // One event serves every move: the press point stays at the origin and only the scene position
    // changes.
    move.setButtonDownScenePos(Qt::LeftButton, QPointF(0, 0));
    int step = 0;
    for (auto _ : state) {
        move.setScenePos(corner(step));
        band->handleMouseMoveEvent(&move);
        // After the full-page step the band drops back to its smallest, so the timing also
        // includes one large deselection per 40 moves.
        step = (step + 1) % kSteps;
    }
    // Counts what the last move left selected, so it depends on the iteration count: after 100
    // moves the last step is 19, with the corner at (960, 540).
    state.counters["selected"] = board.view.getScene()->selectedItems().size();
}
BENCHMARK(BM_BoardAdjustBandMove)->Unit(benchmark::kMillisecond);

void BM_PlainQtSelectionAreaMove(benchmark::State& state) {
    Board board;  // only for the outlines
    QGraphicsScene scene(0, 0, 1920, 1080);
    for (Lyn::BoardStandardObject* item : board.items) {
        // The outline is already in scene coordinates, so the item stays at position (0, 0).
        auto* path = new QGraphicsPathItem(item->mapToScene(item->shape()));
        // setSelectionArea passes over items without this flag.
        path->setFlag(QGraphicsItem::ItemIsSelectable);
        scene.addItem(path);
    }
    int step = 0;
    for (auto _ : state) {
        QPainterPath area;
        area.addRect(QRectF(QPointF(0, 0), corner(step)));
        scene.setSelectionArea(area, Qt::IntersectsItemShape, QTransform());
        step = (step + 1) % kSteps;
    }
    state.counters["selected"] = scene.selectedItems().size();
}
BENCHMARK(BM_PlainQtSelectionAreaMove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin on construction; a value set by
    // the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
