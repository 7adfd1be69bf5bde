// The main toolbar's boxes: building the five boxes (setIdentity) and showing each once, beside loading
// the same five QML files into five plain QQuickWidgets over the same window and showing each once.
// Time per round and the resident memory a round adds (first round: "rss_kb").
#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/Main/BoxView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"

namespace {

const char* const kBoxes[] = {"Box/ScreenshotBoxView.qml", "Box/GadgetBoxView.qml", "Box/PenBoxView.qml",
                              "Box/TextBoxView.qml", "Box/ShapeBoxView.qml"};

// Reads the second field of statm, the resident size in pages, and scales it to KB: with 4096-byte
// pages, 25000 pages give 25000 * 4 = 100000. A file that can't be opened or split gives 0, not an
// error.
long residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The events are run between show and hide so that the widget handles its pending show and paint
// work; without that, the hide would follow at once and the round would time less.
void showOnce(QWidget* w) {
    w->show();
    QApplication::processEvents();
    w->hide();
}

void BM_ToolbarBoxes(benchmark::State& state) {
    // -1 marks that no round has been measured; once a difference of 0 or more is stored, later
    // rounds leave it alone.
    long added = -1;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
        QApplication::processEvents();
        auto* toolbar = new Lyn::MainToolbarView(window.get());
        toolbar->setDirection(true);
        // Taken after the toolbar is constructed, so its own memory stays out of the figure, as
        // its construction stays out of the time.
        const long before = residentKb();
        state.ResumeTiming();
        toolbar->setIdentity(true);
        for (Lyn::BoxView* box : toolbar->boxes()) showOnce(box);
        state.PauseTiming();
        // Read while the boxes still exist; after window.reset() the toolbar, a child of the
        // window, is gone.
        if (added < 0) added = residentKb() - before;
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rss_kb"] = static_cast<double>(added);
}

void BM_PlainQuickWidgets(benchmark::State& state) {
    long added = -1;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
        QApplication::processEvents();
        const long before = residentKb();
        state.ResumeTiming();
        for (const char* name : kBoxes) {
            // The window owns the view, so window.reset() frees all five with the clock stopped.
            auto* view = new QQuickWidget(window.get());
            // Must come before setSource, which resolves the file's imports as it loads.
            view->engine()->addImportPath(QStringLiteral(":/Qml/"));
            view->setClearColor(Qt::transparent);
            view->setAttribute(Qt::WA_AlwaysStackOnTop);
            view->setResizeMode(QQuickWidget::SizeViewToRootObject);
            view->setSource(QUrl(QStringLiteral("qrc:///Qml/") + QLatin1String(name)));
            showOnce(view);
        }
        state.PauseTiming();
        if (added < 0) added = residentKb() - before;
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rss_kb"] = static_cast<double>(added);
}

// The plain widgets first: whichever runs first pays the one-time QML type loading of the process.
BENCHMARK(BM_PlainQuickWidgets)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ToolbarBoxes)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // Set before any Quick widget exists, since Qt Quick picks its backend when it first needs
    // one.
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    Parlo::UserInfo me;
    me.uid = 7;
    me.identity = 9;
    PUserManager::getInstance()->on_local_user_add(me);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
