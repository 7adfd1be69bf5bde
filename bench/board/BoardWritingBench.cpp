// Writing on a 1920 x 1080 board against plain Qt doing the same drawing:
// - one move of a 2,000-move mouse stroke, from the view's mouse event to the repainted viewport (on
//   an empty board and on a board of 10,000 strokes), beside quad pieces painted with QPainter into a
//   QImage shown by a plain QGraphicsView;
// - a full repaint of a board of 10,000 strokes beside a plain QGraphicsScene of QGraphicsPathItems of
//   the same outlines;
// - 100,000 remote segments through addData beside building the same paths plainly (paths alone, and
//   path items set again after every segment); once more with every stroke's outline asked for at the
//   end, as their first repaint does (the board builds a stroke's path when it is first needed).
// The moves run again at a device pixel ratio of 2, BM_BoardMouseMoveAtRatio2 beside the plain view's
// BM_PlainQtSheetMoveAtRatio2: the ratio is fixed when the application starts, so a copy of this program
// runs each move benchmark under QT_SCALE_FACTOR=2 and its time per move is reported here. Run the whole
// program with QT_SCALE_FACTOR=2 for every row at a ratio of 2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QProcess>
#include <QProcessEnvironment>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kMoves = 2000;
constexpr int kStrokes = 10000;
constexpr int kSegmentsPerStroke = 8;
constexpr int kRemoteStrokes = 1000;
constexpr int kRemoteSegments = 100;  // per stroke: 100,000 in all
constexpr int kPixmapCacheKb = 200 * 1024;

// The stroke's i-th point: a wide spiral over the page.
QPointF strokePoint(int i) {
    const double t = i * 0.02;
    return QPointF(960 + std::cos(t) * (200 + i * 0.3), 540 + std::sin(t) * (150 + i * 0.15));
}

// Short scribbles covering the page.
QPointF scribblePoint(int stroke, int i) {
    const double x = 20 + (stroke % 100) * 18.8;
    const double y = 20 + (stroke / 100) * 10.4;
    return QPointF(x + i * 2.0, y + ((i % 2) ? 6.0 : 0.0));
}

void sendMouse(QGraphicsView* view, QEvent::Type type, const QPointF& at) {
    const QPoint local = at.toPoint();
    QMouseEvent event(type, local, view->viewport()->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &event);
}

std::unique_ptr<Lyn::PlainBoardView> makeBoard() {
    Lyn::SetLocalViewSize(kWidth, kHeight);
    auto view = std::make_unique<Lyn::PlainBoardView>(nullptr);
    view->resize(kWidth, kHeight);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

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

void BM_BoardMouseMove(benchmark::State& state) {
    auto view = makeBoard();
    Lyn::BoardScene* scene = view->getScene();
    if (state.range(0)) fillStrokes(scene->getWritingLayer());
    view->viewport()->repaint();
    scene->setAction(Lyn::ActionWriting);
    int move = 0;
    sendMouse(view.get(), QEvent::MouseButtonPress, strokePoint(0));
    for (auto _ : state) {
        sendMouse(view.get(), QEvent::MouseMove, strokePoint(++move));
        // The view's dirty region is painted and flushed as the event loop does it.
        QCoreApplication::processEvents();
        if (move == kMoves) {
            state.PauseTiming();
            sendMouse(view.get(), QEvent::MouseButtonRelease, strokePoint(move));
            // The board stays as it began: the finished stroke goes again.
            Lyn::BoardWritingLayer* layer = scene->getWritingLayer();
            for (Lyn::BoardAbstractWritingUnit* unit : layer->getUnits()) {
                if (unit->getUserId() != 99) layer->removeUnit(unit->getUniqueId(), true, false);
            }
            QCoreApplication::processEvents();
            move = 0;
            sendMouse(view.get(), QEvent::MouseButtonPress, strokePoint(0));
            state.ResumeTiming();
        }
    }
    state.counters["dpr"] = qApp->devicePixelRatio();
}
BENCHMARK(BM_BoardMouseMove)->Arg(0)->Arg(kStrokes)->Unit(benchmark::kMicrosecond);

// The plain way: a sheet image painted one quad piece per move, shown by an item in a plain view.
class SheetItem : public QGraphicsItem {
public:
    explicit SheetItem(int dpr) : m_dpr(dpr), m_image(kWidth * dpr, kHeight * dpr, QImage::Format_ARGB32_Premultiplied) {
        m_image.fill(Qt::transparent);
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setPen(QPen(Qt::blue, 4.0 * dpr, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    QRectF boundingRect() const override { return QRectF(0, 0, kWidth, kHeight); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->drawImage(boundingRect(), m_image);
    }
    void piece(const QPointF& last, const QPointF& now) {
        const QPointF a = last * m_dpr;
        const QPointF b = now * m_dpr;
        QPainterPath path(m_current);
        path.quadTo(a, (a + b) / 2);
        m_current = (a + b) / 2;
        m_painter.drawPath(path);
        update(QRectF(std::min(last.x(), now.x()) - 100, std::min(last.y(), now.y()) - 100,
                      std::abs(last.x() - now.x()) + 300, std::abs(last.y() - now.y()) + 300));
    }
    void start(const QPointF& p) { m_current = p * m_dpr; }
    void clear() {
        m_painter.save();
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        m_painter.fillRect(m_image.rect(), Qt::transparent);
        m_painter.restore();
        update();
    }

private:
    int m_dpr;
    QImage m_image;
    QPainter m_painter;
    QPointF m_current;
};

// A plain view that paints the piece from its own mouse moves, so both sides start at the view's event.
class SheetView : public QGraphicsView {
public:
    explicit SheetView(QGraphicsScene* scene) : QGraphicsView(scene) {}
    SheetItem* sheet = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        m_last = mapToScene(event->pos());
        if (sheet) sheet->start(m_last);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPointF now = mapToScene(event->pos());
        if (sheet) sheet->piece(m_last, now);
        m_last = now;
    }

private:
    QPointF m_last;
};

void BM_PlainQtQuadPiecesMove(benchmark::State& state) {
    QGraphicsScene scene(0, 0, kWidth, kHeight);
    SheetView view(&scene);
    view.setRenderHint(QPainter::Antialiasing);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(kWidth, kHeight);
    view.show();
    QCoreApplication::processEvents();
    std::vector<std::unique_ptr<QPainterPath>> keep;
    if (state.range(0)) {
        for (int s = 0; s < kStrokes; ++s) {
            QPainterPath path(scribblePoint(s, 0));
            for (int i = 0; i < kSegmentsPerStroke; ++i) {
                const QPointF a = scribblePoint(s, i);
                path.quadTo(a, (a + scribblePoint(s, i + 1)) / 2);
            }
            auto* item = scene.addPath(path, QPen(Qt::blue, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        }
    }
    auto* sheet = new SheetItem(static_cast<int>(std::min(2.0, std::max(1.0, std::floor(qApp->devicePixelRatio())))));
    sheet->setZValue(10000);
    scene.addItem(sheet);
    view.sheet = sheet;
    view.viewport()->repaint();
    int move = 0;
    sendMouse(&view, QEvent::MouseButtonPress, strokePoint(0));
    for (auto _ : state) {
        sendMouse(&view, QEvent::MouseMove, strokePoint(++move));
        QCoreApplication::processEvents();
        if (move == kMoves) {
            state.PauseTiming();
            sheet->clear();
            move = 0;
            sendMouse(&view, QEvent::MouseButtonPress, strokePoint(0));
            state.ResumeTiming();
        }
    }
    state.counters["dpr"] = qApp->devicePixelRatio();
}
BENCHMARK(BM_PlainQtQuadPiecesMove)->Arg(0)->Arg(kStrokes)->Unit(benchmark::kMicrosecond);

void BM_BoardFullRepaint(benchmark::State& state) {
    auto view = makeBoard();
    fillStrokes(view->getScene()->getWritingLayer());
    view->viewport()->repaint();
    for (auto _ : state) view->viewport()->repaint();
    state.counters["dpr"] = qApp->devicePixelRatio();
}
BENCHMARK(BM_BoardFullRepaint)->Unit(benchmark::kMillisecond);

void BM_PlainQtPathItemsFullRepaint(benchmark::State& state) {
    auto board = makeBoard();
    fillStrokes(board->getScene()->getWritingLayer());
    QGraphicsScene scene(0, 0, kWidth, kHeight);
    for (Lyn::BoardAbstractWritingUnit* unit : board->getScene()->getWritingLayer()->getUnits()) {
        scene.addPath(unit->mapToScene(unit->outline()), unit->getPen());
    }
    board.reset();
    QGraphicsView view(&scene);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(kWidth, kHeight);
    view.show();
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    for (auto _ : state) view.viewport()->repaint();
    state.counters["dpr"] = qApp->devicePixelRatio();
}
BENCHMARK(BM_PlainQtPathItemsFullRepaint)->Unit(benchmark::kMillisecond);

Lyn::BoardWritingData remoteSegment(int stroke, int i) {
    Lyn::BoardWritingData data;
    data.flags = 4;
    data.width = 4;
    data.color = Qt::red;
    data.unitId = static_cast<quint32>(stroke + 1);
    data.userId = 77;
    data.point1 = QPointF(10 + stroke % 40 * 45 + i * 0.4, 10 + stroke / 40 * 40 + (i % 7));
    data.point2 = QPointF(10 + stroke % 40 * 45 + (i + 1) * 0.4, 10 + stroke / 40 * 40 + ((i + 1) % 7));
    return data;
}

// 100,000 remote segments into a fresh board; with `outlined`, every stroke's outline after them, as
// the strokes' first repaint asks for them.
void addRemoteSegments(benchmark::State& state, bool outlined) {
    for (auto _ : state) {
        state.PauseTiming();
        auto view = makeBoard();
        Lyn::BoardWritingLayer* layer = view->getScene()->getWritingLayer();
        state.ResumeTiming();
        for (int s = 0; s < kRemoteStrokes; ++s) {
            for (int i = 0; i < kRemoteSegments; ++i) layer->addData(remoteSegment(s, i));
        }
        if (outlined) {
            for (Lyn::BoardAbstractWritingUnit* unit : layer->getUnits()) benchmark::DoNotOptimize(unit->outline());
        }
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

void BM_BoardAddData100k(benchmark::State& state) { addRemoteSegments(state, false); }
BENCHMARK(BM_BoardAddData100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BoardAddData100kOutlined(benchmark::State& state) { addRemoteSegments(state, true); }
BENCHMARK(BM_BoardAddData100kOutlined)->Unit(benchmark::kMillisecond)->Iterations(5);

// The plain way: a path per stroke found by its key, one quad per segment, and an item per stroke
// made once all its segments are in (a lower bound: no item follows the stroke as it grows).
void BM_PlainQtPaths100k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<QGraphicsScene>(0, 0, kWidth, kHeight);
        QHash<quint64, QPainterPath> paths;
        state.ResumeTiming();
        for (int s = 0; s < kRemoteStrokes; ++s) {
            for (int i = 0; i < kRemoteSegments; ++i) {
                const Lyn::BoardWritingData data = remoteSegment(s, i);
                const quint64 key = (static_cast<quint64>(data.unitId) << 32) | data.userId;
                QPainterPath& path = paths[key];
                if (path.isEmpty()) path.moveTo(data.point1);
                path.quadTo(data.point1, (data.point1 + data.point2) / 2);
            }
        }
        for (const QPainterPath& path : qAsConst(paths)) {
            scene->addPath(path, QPen(Qt::red, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainQtPaths100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The plain way with an item that follows its stroke: one QGraphicsPathItem per stroke, its path set
// again after every segment.
void BM_PlainQtGrowingPathItems100k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<QGraphicsScene>(0, 0, kWidth, kHeight);
        QHash<quint64, QGraphicsPathItem*> items;
        state.ResumeTiming();
        for (int s = 0; s < kRemoteStrokes; ++s) {
            for (int i = 0; i < kRemoteSegments; ++i) {
                const Lyn::BoardWritingData data = remoteSegment(s, i);
                const quint64 key = (static_cast<quint64>(data.unitId) << 32) | data.userId;
                QGraphicsPathItem*& item = items[key];
                if (!item) {
                    item = scene->addPath(QPainterPath(), QPen(data.color, data.width, Qt::SolidLine, Qt::RoundCap,
                                                               Qt::RoundJoin));
                }
                QPainterPath path = item->path();
                if (path.isEmpty()) path.moveTo(data.point1);
                path.quadTo(data.point1, (data.point1 + data.point2) / 2);
                item->setPath(path);
            }
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainQtGrowingPathItems100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// One move benchmark run by a copy of this program at a device pixel ratio of 2: its mean real time per
// move becomes this iteration's time (the copy's CPU time per move is the counter "cpu").
void runAtRatio2(benchmark::State& state, const QString& name) {
    const QString filter = QStringLiteral("--benchmark_filter=^%1/%2$").arg(name).arg(state.range(0));
    for (auto _ : state) {
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::SeparateChannels);
        copy.setStandardErrorFile(QProcess::nullDevice());
        copy.start(QCoreApplication::applicationFilePath(),
                   {filter, QStringLiteral("--benchmark_format=json"), QStringLiteral("--benchmark_repetitions=1")});
        if (!copy.waitForFinished(-1) || copy.exitCode() != 0) {
            state.SkipWithError("the copy at a ratio of 2 did not run");
            return;
        }
        const QJsonArray runs =
            QJsonDocument::fromJson(copy.readAllStandardOutput()).object().value("benchmarks").toArray();
        if (runs.isEmpty()) {
            state.SkipWithError("the copy at a ratio of 2 reported nothing");
            return;
        }
        const QJsonObject run = runs.first().toObject();
        const QString unit = run.value("time_unit").toString();
        const double scale = unit == "ns" ? 1e-9 : unit == "us" ? 1e-6 : unit == "ms" ? 1e-3 : 1.0;
        state.SetIterationTime(run.value("real_time").toDouble() * scale);
        state.counters["cpu"] = benchmark::Counter(run.value("cpu_time").toDouble() * scale);
        state.counters["dpr"] = run.value("dpr").toDouble();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A run that is at a ratio of 2 already (or is the copy) has no rows to add.
    const bool atRatio1 = !qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    QApplication app(argc, argv);
    // The pixmap cache the program sets at start-up: the plain views' items keep their device caches in it.
    QPixmapCache::setCacheLimit(kPixmapCacheKb);
    if (atRatio1 && qApp->devicePixelRatio() == 1.0) {
        const std::pair<const char*, const char*> rows[] = {
            {"BM_BoardMouseMoveAtRatio2", "BM_BoardMouseMove"},
            {"BM_PlainQtSheetMoveAtRatio2", "BM_PlainQtQuadPiecesMove"}};
        for (const auto& row : rows) {
            const QString measured = QString::fromLatin1(row.second);
            benchmark::RegisterBenchmark(row.first,
                                         [measured](benchmark::State& state) { runAtRatio2(state, measured); })
                ->Arg(0)
                ->Arg(kStrokes)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
