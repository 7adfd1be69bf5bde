// 2,000 upcoming courses over 100 days in the course tree by day: initTree to the first paint, buildAll,
// and one wheel step's repaint at the main window's 1060 x 680; beside a plain QListView over a
// QStandardItemModel of the same 2,000 items with a text delegate, measured the same way.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "Base/Locale.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/SkinStyleSheet.h"
#include "Http/Course/CourseListResponse.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "PLogin/PLoginManager.h"

namespace {

constexpr int kCourses = 2000;
// With kCourses this gives 2000 / 100 = 20 courses for each day offset.
constexpr int kDays = 100;
constexpr qint64 kFirstDay = 1773100800;  // a midnight in the service's zone
const QSize kViewSize(1060, 680);

// The holder is built on the first call and shared by the tree benchmarks. It is never deleted, so
// no destructor of it runs after main has torn down the QApplication.
Lyn::CourseDataHolder& store() {
    static Lyn::CourseDataHolder* holder = [] {
        auto* h = new Lyn::CourseDataHolder;
        auto reply = QSharedPointer<Lyn::CourseListResponse>::create();
        reply->code = 0;
        reply->kind = 1;
        for (int i = 0; i < kCourses; ++i) {
            Lyn::CourseInfo info;
            info.course_id = QString::number(100000 + i);
            info.course_name = QStringLiteral("第%1课：函数与图像").arg(i);
            // The remainder picks the day and the quotient a half-hour slot from 0 to 19, so
            // neighbouring entries fall on different days. For i = 1234 that is day offset 34 and
            // slot 12: 34 days, 8 hours and 6 hours after kFirstDay.
            info.course_time = kFirstDay + (i % kDays) * 86400 + 8 * 3600 + (i / kDays) * 1800;
            info.host_phone = QStringLiteral("13800000001");
            info.invitationCode = QString::number(1000000 + i);
            info.teacher_info.nick_name = QStringLiteral("王芳");
            info.mate_info.net_path = QStringLiteral("/课件/第%1课.pdf").arg(i);
            reply->course_list << info;
        }
        h->resetData(reply);
        return h;
    }();
    return *holder;
}

// Sends one notch down: angle deltas count eighths of a degree, so -120 is 15 degrees. sendEvent
// delivers synchronously, so the handler has run on return; the viewport is the target because a
// scroll area takes its wheel input there.
void wheelDown(QWidget* viewport) {
    QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPoint(100, 100)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

void BM_TreeInitToFirstPaint(benchmark::State& state) {
    // Fills the shared store before the loop, so its one-time cost stays out of the timing.
    store();
    for (auto _ : state) {
        Lyn::CourseTreeWidget tree(nullptr, &store());
        tree.resize(kViewSize);
        tree.initTree();
        tree.show();
        // repaint paints before it returns, whereas update would only queue the paint and leave it
        // outside the measurement.
        tree.viewport()->repaint();
        state.PauseTiming();
        tree.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeInitToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_TreeBuildAll(benchmark::State& state) {
    store();
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap, so that the delete below falls in the paused stretch; a local tree would be
        // destroyed with the clock running. Each pass gets a new tree that has only been through
        // initTree.
        auto* tree = new Lyn::CourseTreeWidget(nullptr, &store());
        tree->resize(kViewSize);
        tree->initTree();
        state.ResumeTiming();
        tree->buildAll();
        state.PauseTiming();
        delete tree;
        state.ResumeTiming();
    }
}
// The fixed count bounds the run, since the untimed setup and teardown are repeated on every pass.
BENCHMARK(BM_TreeBuildAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TreeWheelStepRepaint(benchmark::State& state) {
    Lyn::CourseTreeWidget tree(nullptr, &store());
    tree.resize(kViewSize);
    tree.initTree();
    tree.buildAll();
    tree.show();
    // Handles the events pending from show before the first timed step.
    QApplication::processEvents();
    for (auto _ : state) {
        // At the bottom a further notch would move nothing, so the position wraps to the top and
        // the steps keep scrolling.
        if (tree.verticalScrollBar()->value() >= tree.verticalScrollBar()->maximum()) {
            tree.verticalScrollBar()->setValue(0);
        }
        wheelDown(tree.viewport());
        tree.viewport()->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TreeWheelStepRepaint)->Unit(benchmark::kMillisecond);

class TextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws only the text, 8 pixels in from the left; the base class is not called, so no
    // background or selection is painted.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->drawText(option.rect.adjusted(8, 0, 0, 0), Qt::AlignVCenter, index.data().toString());
    }
    // A constant size spares measuring text. At 150 pixels a row, a 680-pixel view shows about
    // five of the 2,000 rows.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(1000, 150); }
};

// The caller owns the returned model, which has no parent; the model owns its items.
QStandardItemModel* plainModel() {
    auto* model = new QStandardItemModel;
    for (int i = 0; i < kCourses; ++i) {
        model->appendRow(new QStandardItem(QStringLiteral("第%1课：函数与图像  王芳  %2").arg(i).arg(1000000 + i)));
    }
    return model;
}

void BM_ListViewFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        // Filling the model is part of the measured time here.
        QStandardItemModel* model = plainModel();
        QListView view;
        TextDelegate delegate;
        view.setItemDelegate(&delegate);
        view.setModel(model);
        // Scrolls by pixels rather than whole rows, so a notch can stop partway through a
        // 150-pixel row.
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.resize(kViewSize);
        view.show();
        view.viewport()->repaint();
        state.PauseTiming();
        view.hide();
        // The view does not own its model, so it is detached before the model is deleted.
        view.setModel(nullptr);
        delete model;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListViewFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ListViewWheelStepRepaint(benchmark::State& state) {
    QStandardItemModel* model = plainModel();
    QListView view;
    TextDelegate delegate;
    view.setItemDelegate(&delegate);
    view.setModel(model);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(kViewSize);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        if (view.verticalScrollBar()->value() >= view.verticalScrollBar()->maximum())
            view.verticalScrollBar()->setValue(0);
        wheelDown(view.viewport());
        view.viewport()->repaint();
        QApplication::processEvents();
    }
    view.setModel(nullptr);
    delete model;
}
BENCHMARK(BM_ListViewWheelStepRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is constructed, so this must come first; a
    // value already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's string table, skin and style sheets, so the cards look and lay out as they do there.
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    RORirode::init();
    RORirode::setSkinStyle(PUDefines::SkinStyleOrange);
    Lyn::SkinStyleSheet::apply(*qApp);
    // The phone number equals the host_phone of every course in store(), and it is set before a
    // benchmark first fills that store.
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":10001,"token":"t","phoneno":"13800000001"})");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
