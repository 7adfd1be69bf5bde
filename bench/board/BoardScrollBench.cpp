// One scroll step of a board: the scene's check of what enters and leaves the viewport (squeezing)
// and the viewport's repaint, beside a plain QGraphicsScene/QGraphicsView holding the same path items
// and scrolled the same way. 50 16:9 pages as wide as the view (1280 x 720 and 1920 x 1080), 200 items a
// page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <memory>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Layer/BoardLayerObject.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"

namespace {

constexpr int kPages = 50;
constexpr int kItems = 10000;
// Board layer units: a page is 1920 x 1080 whatever the view's size.
constexpr double kPageUnitsWide = 1920;
constexpr double kPageUnitsHigh = 1080;
constexpr int kStep = 120;  // one wheel notch of scrolling, in view pixels

// The item's path in its own coordinates; the board items keep it in layer units, 1.5 times the
// scene's at this size, so both scenes show the same thing.
QPainterPath itemPath(double scale) {
    QPainterPath path;
    path.moveTo(0, 20 * scale);
    path.cubicTo(10 * scale, 0, 20 * scale, 40 * scale, 40 * scale, 20 * scale);
    return path;
}

// Where item i lies, in layer units.
QPointF itemPlace(int i) {
    const int perPage = kItems / kPages;
    const int page = i / perPage;
    const int slot = i % perPage;
    return QPointF(60 + (slot % 20) * 90, page * kPageUnitsHigh + 60 + (slot / 20) * 96);
}

class PathItem : public Lyn::BoardLayerObject {
public:
    // The rectangle is kept, as QGraphicsPathItem keeps its own.
    explicit PathItem(Lyn::BoardLayer* layer)
        : Lyn::BoardLayerObject(true, layer),
          m_path(itemPath(1.0)),
          m_rect(m_path.boundingRect().adjusted(-2, -2, 2, 2)) {}
    QRectF rect() const override { return m_rect; }
    void draw(QPainter* painter) override {
        painter->setPen(QPen(QColor("#3381FF"), 3));
        painter->drawPath(m_path);
    }

private:
    QPainterPath m_path;
    QRectF m_rect;
};

class PagedView : public Lyn::BoardView {
public:
    explicit PagedView(int width) : Lyn::BoardView(false, Qt::white, nullptr), m_width(width) {}
    QPointF convertOffsetToPosition(const Lyn::BoardOffset& o) const override {
        return QPointF(o.offset.x(), o.page * pageHeight() + o.offset.y());
    }
    Lyn::BoardOffset convertPositionToOffset(const QPointF& p, int page) const override {
        Lyn::BoardOffset o;
        o.page = static_cast<qint16>(page == -1 ? static_cast<int>(p.y() / pageHeight()) : page);
        o.offset = QPointF(p.x(), p.y() - o.page * pageHeight());
        return o;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        Lyn::BoardView::resizeEvent(event);
        getScene()->setSceneRect(0, 0, m_width, kPages * pageHeight());
    }

private:
    double pageHeight() const { return m_width * kPageUnitsHigh / kPageUnitsWide; }
    const int m_width;
};

template <typename View>
void scrollLoop(benchmark::State& state, View& view) {
    QScrollBar* bar = view.verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position += kStep;
        if (position > bar->maximum()) position = 0;
        bar->setValue(position);
        view.viewport()->repaint();
    }
}

// range(0): the view's width.
void BM_BoardScrollStep(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    PagedView view(width);
    view.setPageDetail(kPages, 16.0 / 9);
    view.resize(width, width * 9 / 16);
    view.show();
    QApplication::processEvents();
    Lyn::BoardObjectLayer* layer = view.getScene()->getObjectLayer();
    for (int i = 0; i < kItems; ++i) {
        auto* item = new PathItem(layer);
        item->setPos(itemPlace(i));
        item->show();
    }
    scrollLoop(state, view);
}
BENCHMARK(BM_BoardScrollStep)->Arg(1280)->Arg(1920)->Unit(benchmark::kMillisecond);

// range(0): the view's width; range(1): 1 for Qt's default item index (a BSP tree), 0 for none, as
// the board's scene runs. The items are placed and sized in scene pixels directly.
void BM_PlainQtScrollStep(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const double scale = width / kPageUnitsWide;
    QGraphicsScene scene(0, 0, width, kPages * kPageUnitsHigh * scale);
    if (state.range(1) == 0) scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    const QPainterPath path = itemPath(scale);
    for (int i = 0; i < kItems; ++i) {
        auto* item = scene.addPath(path, QPen(QColor("#3381FF"), 3 * scale));
        item->setPos(itemPlace(i) * scale);
    }
    QGraphicsView view(&scene);
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(width, width * 9 / 16);
    view.show();
    QApplication::processEvents();
    scrollLoop(state, view);
}
BENCHMARK(BM_PlainQtScrollStep)
    ->Args({1280, 1})
    ->Args({1280, 0})
    ->Args({1920, 1})
    ->Args({1920, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
