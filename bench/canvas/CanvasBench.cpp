// The canvas against the board it hosts:
// - a repaint (rendered into a 1920 x 1080 image, both alike) of a 1920 x 1080 canvas whose main board holds 2,000 strokes, with ten hidden board
//   courseware beneath and the bars over it, beside the same PlainBoardView with the same strokes alone;
// - a join of 200 courseware metas and 50,000 board records through HandleInitCWCmd, beside the same
//   200 boards made directly and the same records handed straight to their handleBoardSyncEvent. The
//   join also reports the longest stretch it held the GUI thread (the call, or one event-loop pass of
//   what it posted) and the resident memory after it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QVector>
#include <algorithm>
#include <memory>

#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Handler/BoardSyncType.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "Common/SyncTypeConvert/BoardShapeSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "ProcessMemory.h"

namespace {

// Shared by the canvas and the plain board benchmarks, so both repaints fill the same number of
// pixels.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kStrokes = 2000;
constexpr int kSegmentsPerStroke = 8;
constexpr int kHiddenViews = 10;
constexpr int kJoinMetas = 200;
constexpr int kJoinRecords = 50000;
// Event-loop passes after a join in which its posted work is measured.
constexpr int kPassesAfterJoin = 20;

// Lays strokes out 50 to a row, 37.6 apart, with rows 26 apart; stroke / 50 is an integer division
// and gives the row. Stroke 1999 is column 49 of row 39 and starts at (1862.4, 1034); its last
// point, i = 8, is (1886.4, 1034), so all 2,000 fit in 1920 x 1080. A stroke spans 24 by 8, so
// neighbours do not touch even with a pen width of 4. Changing the stroke or segment count means
// checking both limits again.
QPointF scribblePoint(int stroke, int i) {
    const double x = 20 + (stroke % 50) * 37.6;
    const double y = 20 + (stroke / 50) * 26.0;
    return QPointF(x + i * 3.0, y + ((i % 2) ? 8.0 : 0.0));
}

// Adds 2,000 x 8 = 16,000 segments. Each segment starts at the point where the one before it
// ended, and the eight of a stroke share one unitId, counted from 1.
void fillStrokes(Lyn::BoardWritingLayer* layer) {
    for (int s = 0; s < kStrokes; ++s) {
        Lyn::BoardWritingData data;
        data.flags = 4;
        data.width = 4;
        data.color = Qt::blue;
        data.unitId = static_cast<quint32>(s + 1);
        data.userId = 99;
        for (int i = 0; i < kSegmentsPerStroke; ++i) {
            data.point1 = scribblePoint(s, i);
            data.point2 = scribblePoint(s, i + 1);
            layer->addData(data);
        }
    }
}

std::shared_ptr<Lyn::BaseCmd> boardMeta(int id, int zorder, quint32 flags) {
    auto meta = std::make_shared<Lyn::CWMetaSyncCmd>();
    meta->cw_id = id;
    meta->cw_zorder = zorder;
    meta->cw_type = Lyn::CW_BOARD;
    meta->cw_flags = static_cast<qint32>(flags);
    meta->cw_name = QStringLiteral("board %1").arg(id);
    return meta;
}

// Ids run from 1 to 200 without gaps, which joinRecords relies on when it spreads its records over
// them. The first meta alone carries the main board flag.
QVector<std::shared_ptr<Lyn::BaseCmd>> joinMetas() {
    QVector<std::shared_ptr<Lyn::BaseCmd>> metas;
    for (int i = 0; i < kJoinMetas; ++i) metas.append(boardMeta(i + 1, i + 2, i == 0 ? Lyn::kCWFlagMainBoard : 0));
    return metas;
}

QVector<std::shared_ptr<Lyn::BaseCmd>> joinRecords() {
    QVector<std::shared_ptr<Lyn::BaseCmd>> records;
    records.reserve(kJoinRecords);
    for (int i = 0; i < kJoinRecords; ++i) {
        auto shape = std::make_shared<Lyn::BoardShapeSyncEvent>();
        // Deals the records out in turn, 250 to each board. Record 201 goes to board 2 as object
        // 2; the pair of cw_id and object_id never repeats, and object_id stays at 250 or below,
        // well inside qint16.
        shape->cw_id = i % kJoinMetas + 1;
        shape->object_id = static_cast<qint16>(i / kJoinMetas + 1);
        shape->creator_id = 5;
        shape->z = i;
        shape->type = 7;
        shape->width = 4;
        // A grid of 40 columns and 25 rows that starts over every 1,000 records: record 1041 is in
        // column 1, row 26 % 25 = 1, at (600, 600). Since a board gets every 200th record, its 250
        // shapes share one column and five rows, 50 shapes to a spot.
        const int x = 200 + (i % 40) * 400;
        const int y = 200 + (i / 40 % 25) * 400;
        shape->points = {{0, x, y}, {0, x + 300, y + 200}};
        records.append(shape);
    }
    return records;
}

void BM_CanvasRepaint(benchmark::State& state) {
    QWidget window;
    window.resize(kWidth, kHeight);
    // Owned by the window through Qt's parent link, so it is deleted when the window leaves scope.
    auto* bg = new Lyn::CanvasBGView(Lyn::ClassModeLive, &window);
    bg->setGeometry(0, 0, kWidth, kHeight);
    window.show();
    QCoreApplication::processEvents();
    Lyn::CanvasView* canvas = bg->GetCanvasView();
    // Z-order 50 puts the main board above the ten others, which take 2 to 11; their ids start at
    // 11, clear of the main board's 1.
    QVector<std::shared_ptr<Lyn::BaseCmd>> metas{boardMeta(1, 50, Lyn::kCWFlagMainBoard)};
    for (int i = 0; i < kHiddenViews; ++i) metas.append(boardMeta(11 + i, 2 + i, 0));
    canvas->HandleInitCWCmd(metas, {}, nullptr);
    canvas->SetOperable(0, true);
    canvas->bottombarView()->show();
    canvas->UpdateToolbarStateByState();
    Lyn::CoursewareBaseWidget* top = canvas->currDisplayWidget();
    auto* board = top ? qobject_cast<Lyn::PlainBoardView*>(top->GetBoardView()) : nullptr;
    if (!board) {
        state.SkipWithError("no main board");
        return;
    }
    fillStrokes(board->getScene()->getWritingLayer());
    QCoreApplication::processEvents();
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // One untimed render first, so work done on the first paint stays out of the measurement.
    // render() paints synchronously, so each timed pass is one whole repaint.
    window.render(&target);
    for (auto _ : state) window.render(&target);
    state.counters["views"] = canvas->cwIds().size();
}
BENCHMARK(BM_CanvasRepaint)->Unit(benchmark::kMillisecond);

void BM_PlainBoardViewRepaint(benchmark::State& state) {
    Lyn::SetLocalViewSize(kWidth, kHeight);
    Lyn::PlainBoardView view(nullptr);
    view.resize(kWidth, kHeight);
    view.show();
    QCoreApplication::processEvents();
    fillStrokes(view.getScene()->getWritingLayer());
    QCoreApplication::processEvents();
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QWidget& widget = view;  // QGraphicsView::render draws the scene; the widget's draws the view
    widget.render(&target);
    for (auto _ : state) widget.render(&target);
}
BENCHMARK(BM_PlainBoardViewRepaint)->Unit(benchmark::kMillisecond);

void BM_CanvasJoin(benchmark::State& state) {
    // Built once, outside the timing; all iterations hand over the same shared command objects.
    const QVector<std::shared_ptr<Lyn::BaseCmd>> metas = joinMetas();
    const QVector<std::shared_ptr<Lyn::BaseCmd>> records = joinRecords();
    QWidget window;
    window.resize(kWidth, kHeight);
    auto* bg = new Lyn::CanvasBGView(Lyn::ClassModeLive, &window);
    bg->setGeometry(0, 0, kWidth, kHeight);
    window.show();
    QCoreApplication::processEvents();
    Lyn::CanvasView* canvas = bg->GetCanvasView();
    qint64 longestNs = 0;
    double residentMB = 0;
    for (auto _ : state) {
        QElapsedTimer block;
        block.start();
        canvas->HandleInitCWCmd(metas, records, nullptr);
        // The maximum is kept across the call, the passes after it and all three iterations, so
        // longest_ms is a worst case and not an average.
        longestNs = std::max(longestNs, block.nsecsElapsed());
        state.PauseTiming();
        // What the join posted (the boards' set-up once they are ready) runs in the passes after it; each
        // pass is another stretch the GUI thread is held.
        for (int pass = 0; pass < kPassesAfterJoin; ++pass) {
            // The benchmark's clock is paused here but this timer is not: the passes count towards
            // longest_ms and not towards the join's reported time.
            block.restart();
            QCoreApplication::processEvents();
            longestNs = std::max(longestNs, block.nsecsElapsed());
        }
        // Read before Rebuild, while the joined boards are still in place; the highest of the
        // iterations is reported.
        residentMB = std::max(residentMB, SkyvaneBench::residentMb(QCoreApplication::applicationPid()));
        canvas->Rebuild();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = static_cast<double>(longestNs) / 1e6;
    state.counters["rss_after_join_MB"] = residentMB;
}
BENCHMARK(BM_CanvasJoin)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline for BM_CanvasJoin: creating the 200 boards is timed along with feeding them. Events
// they post are handled in the paused part, as in the join.
void BM_BoardsFedDirectly(benchmark::State& state) {
    const QVector<std::shared_ptr<Lyn::BaseCmd>> records = joinRecords();
    QWidget layer;
    layer.resize(kWidth, kHeight);
    layer.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        std::vector<std::unique_ptr<Lyn::PlainBoardView>> boards;
        for (int i = 0; i < kJoinMetas; ++i) {
            auto board = std::make_unique<Lyn::PlainBoardView>(&layer);
            board->setId(static_cast<short>(i + 1));
            board->adjustSize(QSize(kWidth, kHeight));
            boards.push_back(std::move(board));
        }
        for (const auto& record : records) {
            // The unchecked cast holds because joinRecords makes nothing but BoardShapeSyncEvent
            // objects. Ids start at 1, so cw_id - 1 is the board's index, 0 to 199.
            auto* event = static_cast<const Lyn::BoardSyncEvent*>(record.get());
            boards[static_cast<size_t>(event->cw_id - 1)]->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, event);
        }
        state.PauseTiming();
        // Destroys the boards with the clock paused, so teardown is not measured. They go before
        // their parent widget, which outlives the loop, so nothing is deleted twice.
        boards.clear();
        Lyn::BoardViewManager::getInstance()->reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoardsFedDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes its own options out of argc and argv, so the benchmark library then
    // parses what remains.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
