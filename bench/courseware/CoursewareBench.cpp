// The PDF and media courseware views against what they are built on, measured the same way:
// - a page turn in a 1920 x 1080 PDF view of 50 pages, from the page bar's entry to the page painted,
//   uncached (the reader reopened and its disk cache removed before each turn, the page shown rendered
//   again, then a turn to a page far away) and read ahead (the turn to
//   the page below the one shown, which the view has rendered unasked), beside the reader alone rendering
//   the same page at the same size from a cold cache, and poppler's pdftoppm writing it as PNG and PPM;
// - a scroll step (40 px and a repaint of the board) with 200 strokes over the pages, every page shown already
//   rendered, beside a plain QGraphicsView of the same page pictures and the same paths;
// - a 10 s 1080p H.264 clip played without pacing through the media view (its player, its picture widget
//   painting the newest frame each time it asks for a repaint: "painted" counts them, "ms_per_paint" is the
//   mean time of one) beside the media layer's player handing the frames to a bare sink.
// Documents and media are made at start-up. On a shared machine run it with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true and compare medians.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <memory>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Board/Book/PDFBook.h"
#include "ClassroomWindow/Canvas/MM/MMVideoOutput.h"
#include "ClassroomWindow/Canvas/MM/MMVideoPlayerQtAVView.h"
#include "ClassroomWindow/Canvas/PDF/PDFBoardView.h"
#include "ClassroomWindow/Canvas/PDF/PDFView.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "Common/media/MediaFrameSink.h"
#include "Common/media/MediaPlayer.h"
#include "LynPdfReader.h"
#include "MediaFixtures.h"

namespace {

constexpr int kPages = 50;
constexpr int kTimeoutMs = 30000;

QTemporaryDir* g_dir = nullptr;
QString g_pdf;
QString g_clip;

bool writeDocument(const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(480, 270), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(28);
    QFont body(QStringLiteral("DejaVu Serif"));
    body.setPixelSize(9);
    for (int page = 0; page < kPages; ++page) {
        if (page > 0) writer.newPage();
        painter.fillRect(QRectF(0, 0, 480, 270), QColor::fromHsv((page * 37) % 360, 60, 250));
        painter.setFont(title);
        painter.drawText(QRectF(20, 10, 440, 40), Qt::AlignLeft, QStringLiteral("Lesson page %1").arg(page + 1));
        painter.setFont(body);
        for (int line = 0; line < 18; ++line) {
            painter.drawText(QPointF(20, 70 + line * 10),
                             QStringLiteral("Line %1 of page %2: the teacher explains, the class follows the page.")
                                 .arg(line + 1)
                                 .arg(page + 1));
        }
        painter.setBrush(QColor::fromHsv((page * 53) % 360, 200, 200));
        painter.drawEllipse(QRectF(360, 150, 90, 90));
    }
    return painter.end();
}

// The reader keeps rendered pages in a "cache_<document hash>" folder beside the document.
void dropCache(const QString& path) {
    QDir folder = QFileInfo(path).absoluteDir();
    for (const QString& name : folder.entryList({QStringLiteral("cache_*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(folder.filePath(name)).removeRecursively();
}

template <typename Pred>
bool spinUntil(Pred pred) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > kTimeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

Lyn::CoursewareInfo pdfRecord() {
    Lyn::CoursewareInfo info;
    info.id = 12;
    info.zorder = 3;
    info.type = Lyn::CW_PDF;
    info.file_name = QStringLiteral("lesson.pdf");
    info.operable = true;
    return info;
}

struct OpenView {
    std::unique_ptr<Lyn::PDFView> view;
    bool ok = false;
};

OpenView openPdfView() {
    OpenView out;
    out.view = std::make_unique<Lyn::PDFView>(Lyn::ClassModeLive, pdfRecord(), nullptr);
    out.view->resize(1920, 1080);
    out.view->show();
    // As in a class once the file is at hand (downloaded or found in the cache): the download panel the
    // view put up while it looked for the file goes, and the file opens.
    out.view->OnDownloadSucceed(g_pdf);
    out.ok = spinUntil([&] { return out.view->pdfBoard() && out.view->pdfBoard()->isReady(); });
    return out;
}

// From the page bar's entry to the page painted (its picture in the reader, the viewport repainted).
bool turnTo(Lyn::PDFView* view, int page, double* seconds) {
    Lyn::PDFBoardView* board = view->pdfBoard();
    const QSize size = board->book()->requestedPageSize();
    QElapsedTimer clock;
    clock.start();
    emit view->pageToolbar()->currentPageChanged(page + 1);
    board->viewport()->repaint();
    const bool painted = spinUntil([&] {
        if (view->reader()->getPagePixmap(page, size, true).isNull()) return false;
        board->viewport()->repaint();
        return true;
    });
    *seconds = clock.nsecsElapsed() / 1e9;
    return painted;
}

void BM_PdfViewTurnUncached(benchmark::State& state) {
    OpenView open = openPdfView();
    if (!open.ok) {
        state.SkipWithError("view not ready");
        return;
    }
    int page = 7;
    for (auto _ : state) {
        // A cold start for the page: the reader closed with its cache gone, reopened by the show.
        open.view->hide();
        dropCache(g_pdf);
        open.view->show();
        if (!spinUntil([&] { return open.view->pdfBoard()->isReady(); })) {
            state.SkipWithError("not ready after reopening");
            return;
        }
        // The page shown and the one below it are rendered first, as on a view the user has been reading.
        Lyn::PDFView* view = open.view.get();
        const QSize size = view->pdfBoard()->book()->requestedPageSize();
        const int shown = view->currentPage();
        if (!spinUntil([&] {
                view->pdfBoard()->viewport()->repaint();
                return !view->reader()->getPagePixmap(shown, size, false).isNull() &&
                       (shown + 1 >= kPages || !view->reader()->getPagePixmap(shown + 1, size, false).isNull());
            })) {
            state.SkipWithError("shown page not rendered");
            return;
        }
        spinUntil([start = QDateTime::currentMSecsSinceEpoch()] { return QDateTime::currentMSecsSinceEpoch() - start > 50; });
        double seconds = 0;
        if (!turnTo(view, page, &seconds)) {
            state.SkipWithError("page not painted");
            return;
        }
        state.SetIterationTime(seconds);
        page = 7 + (page + 6) % (kPages - 10);
    }
}
BENCHMARK(BM_PdfViewTurnUncached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PdfViewTurnReadAhead(benchmark::State& state) {
    OpenView open = openPdfView();
    if (!open.ok) {
        state.SkipWithError("view not ready");
        return;
    }
    Lyn::PDFView* view = open.view.get();
    const QSize size = view->pdfBoard()->book()->requestedPageSize();
    int page = 3;
    for (auto _ : state) {
        double seconds = 0;
        if (!turnTo(view, page, &seconds) ||
            !spinUntil([&] { return !view->reader()->getPagePixmap(page + 1, size, false).isNull(); })) {
            state.SkipWithError("page or the one below not rendered");
            return;
        }
        if (!turnTo(view, page + 1, &seconds)) {
            state.SkipWithError("page not painted");
            return;
        }
        state.SetIterationTime(seconds);
        page = 3 + (page + 4) % (kPages - 8);
    }
}
BENCHMARK(BM_PdfViewTurnReadAhead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The size the view asks its pages at (the book's width at the screen's pixel ratio).
QSize viewPageSize() {
    OpenView open = openPdfView();
    return open.ok ? open.view->pdfBoard()->book()->requestedPageSize() : QSize();
}

void BM_ReaderAloneUncached(benchmark::State& state) {
    const QSize size = viewPageSize();
    LynPdfReader reader;
    int page = 7;
    for (auto _ : state) {
        reader.close();
        dropCache(g_pdf);
        if (!reader.open(g_pdf)) {
            state.SkipWithError("open failed");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        bool done = !reader.getPagePixmap(page, size, true).isNull();
        const auto connection = QObject::connect(&reader, &LynPdfReader::sigReadFinished,
                                                 [&](int finished, const QSize&) { done = done || finished == page; });
        if (!spinUntil([&] { return done; })) {
            state.SkipWithError("no render");
            return;
        }
        QObject::disconnect(connection);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        page = 7 + (page + 6) % (kPages - 10);
    }
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_ReaderAloneUncached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void pdftoppm(benchmark::State& state, bool png) {
    const QSize size = viewPageSize();
    int page = 7;
    for (auto _ : state) {
        QStringList arguments{QStringLiteral("-f"), QString::number(page + 1), QStringLiteral("-l"),
                              QString::number(page + 1), QStringLiteral("-scale-to-x"), QString::number(size.width()),
                              QStringLiteral("-scale-to-y"), QString::number(size.height())};
        if (png) arguments << QStringLiteral("-png");
        arguments << g_pdf << g_dir->filePath(QStringLiteral("pdftoppm"));
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral("pdftoppm"), arguments);
        if (!process.waitForFinished(kTimeoutMs) || process.exitCode() != 0) {
            state.SkipWithError("pdftoppm failed (poppler-utils installed?)");
            return;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        page = 7 + (page + 6) % (kPages - 10);
    }
}
void BM_PdftoppmPng(benchmark::State& state) { pdftoppm(state, true); }
void BM_PdftoppmPpm(benchmark::State& state) { pdftoppm(state, false); }
BENCHMARK(BM_PdftoppmPng)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PdftoppmPpm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// 200 strokes of 8 segments over the first five pages, in scene coordinates (the pages' own).
constexpr int kStrokes = 200;
constexpr int kSegments = 8;
QPointF strokePoint(int stroke, int i, int pageHeight) {
    const double x = 60 + (stroke % 20) * 90.0 + i * 9.0;
    const double y = 80 + (stroke / 20) * (5.0 * pageHeight / 10.0) + ((i % 2) ? 14.0 : 0.0);
    return QPointF(x, y);
}

constexpr int kScrollStep = 40;

void BM_PdfViewScrollStepWithStrokes(benchmark::State& state) {
    OpenView open = openPdfView();
    if (!open.ok) {
        state.SkipWithError("view not ready");
        return;
    }
    Lyn::PDFBoardView* board = open.view->pdfBoard();
    const int pageHeight = board->getPageHeight();
    Lyn::BoardWritingLayer* layer = board->getScene()->getWritingLayer();
    for (int s = 0; s < kStrokes; ++s) {
        Lyn::BoardWritingData data;
        data.flags = 4;
        data.width = 4;
        data.color = Qt::red;
        data.unitId = static_cast<quint32>(s + 1);
        data.userId = 99;
        for (int i = 0; i < kSegments; ++i) {
            data.point1 = strokePoint(s, i, pageHeight);
            data.point2 = strokePoint(s, i + 1, pageHeight);
            layer->addData(data);
        }
    }
    // Every page the steps show is rendered first: the steps measure painting, not the reader.
    const QSize size = board->book()->requestedPageSize();
    for (int page = 0; page < 5; ++page) {
        open.view->SetPDFPosition(page * pageHeight);
        if (!spinUntil([&] {
                board->viewport()->repaint();
                return !open.view->reader()->getPagePixmap(page, size, false).isNull();
            })) {
            state.SkipWithError("pages not rendered");
            return;
        }
    }
    QScrollBar* bar = board->verticalScrollBar();
    bar->setValue(pageHeight);
    QCoreApplication::processEvents();
    // The strokes are really drawn: the first point of stroke 40 lies at (60, 80) of the view now.
    const QColor ink = board->viewport()->grab().toImage().pixelColor(strokePoint(40, 0, pageHeight).toPoint() -
                                                                       QPoint(0, pageHeight) + QPoint(1, 1));
    int direction = 1;
    for (auto _ : state) {
        int next = bar->value() + direction * kScrollStep;
        if (next < pageHeight || next > 3 * pageHeight) {
            direction = -direction;
            next = bar->value() + direction * kScrollStep;
        }
        bar->setValue(next);
        board->viewport()->repaint();
    }
    state.counters["strokes"] = kStrokes;
    state.counters["inked"] = ink.red() > 150 && ink.green() < 100 ? 1 : 0;
}
BENCHMARK(BM_PdfViewScrollStepWithStrokes)->Unit(benchmark::kMillisecond);

// The same page pictures and the same paths in a plain graphics view of the same size.
void BM_PlainGraphicsViewScrollStep(benchmark::State& state) {
    OpenView open = openPdfView();
    if (!open.ok) {
        state.SkipWithError("view not ready");
        return;
    }
    Lyn::PDFBoardView* board = open.view->pdfBoard();
    const int pageHeight = board->getPageHeight();
    const QSize size = board->book()->requestedPageSize();
    QGraphicsScene scene;
    for (int page = 0; page < 5; ++page) {
        open.view->SetPDFPosition(page * pageHeight);
        QImage image;
        if (!spinUntil([&] {
                board->viewport()->repaint();
                image = open.view->reader()->getPagePixmap(page, size, false);
                return !image.isNull();
            })) {
            state.SkipWithError("pages not rendered");
            return;
        }
        // As a plain program would have it: the page's PNG decoded as it comes.
        auto* item = scene.addPixmap(QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32)));
        item->setPos(0, page * pageHeight);
        item->setTransformationMode(Qt::SmoothTransformation);
    }
    QPen pen(Qt::red, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (int s = 0; s < kStrokes; ++s) {
        QPainterPath path(strokePoint(s, 0, pageHeight));
        for (int i = 1; i <= kSegments; ++i) path.lineTo(strokePoint(s, i, pageHeight));
        scene.addPath(path, pen)->setZValue(1);
    }
    scene.setSceneRect(0, 0, board->book()->getPageWidth(), 50.0 * pageHeight);
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(board->size());
    view.show();
    open.view->hide();
    QCoreApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(pageHeight);
    int direction = 1;
    for (auto _ : state) {
        int next = bar->value() + direction * kScrollStep;
        if (next < pageHeight || next > 3 * pageHeight) {
            direction = -direction;
            next = bar->value() + direction * kScrollStep;
        }
        bar->setValue(next);
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_PlainGraphicsViewScrollStep)->Unit(benchmark::kMillisecond);

class CountingSink : public Lyn::MediaFrameSink {
public:
    ~CountingSink() override { detachFromPlayers(); }
    void receiveFrame(const QImage&, qint64) override { count.fetch_add(1); }
    std::atomic<int> count{0};
};

void BM_VideoThroughTheView(benchmark::State& state) {
    int frames = 0, painted = 0;
    qint64 paintNs = 0;
    for (auto _ : state) {
        Lyn::CoursewareInfo info = pdfRecord();
        info.type = Lyn::CW_VIDEO;
        info.file_name = QStringLiteral("clip.mp4");
        Lyn::MMVideoPlayerQtAVView view(Lyn::ClassModeLive, info, nullptr);
        view.resize(1920, 1080);
        view.show();
        Lyn::MediaPlayer* player = view.player()->mediaPlayer();
        player->setPaced(false);
        player->setVideoThreads(4);
        painted = 0;
        paintNs = 0;
        QObject::connect(view.videoOutput(), &Lyn::MMVideoOutput::frameArrived, [&] {
            QElapsedTimer paint;
            paint.start();
            view.videoOutput()->viewport()->repaint();
            paintNs += paint.nsecsElapsed();
            ++painted;
        });
        QEventLoop loop;
        QObject::connect(player, &Lyn::MediaPlayer::stopped, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        view.OpenFileOnDownloadSucceed(g_clip);
        loop.exec();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        frames = painted;
    }
    state.counters["painted"] = frames;
    state.counters["ms_per_paint"] = frames > 0 ? paintNs / 1e6 / frames : 0;
}
BENCHMARK(BM_VideoThroughTheView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VideoLayerToBareSink(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        CountingSink sink;
        Lyn::MediaPlayer player;
        player.setPaced(false);
        player.setVideoThreads(4);
        player.setFrameSink(&sink);
        player.setSource(g_clip);
        QEventLoop loop;
        QObject::connect(&player, &Lyn::MediaPlayer::stopped, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        player.play();
        loop.exec();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        frames = sink.count.load();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_VideoLayerToBareSink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_dir = new QTemporaryDir;
    g_pdf = g_dir->filePath(QStringLiteral("lesson.pdf"));
    g_clip = g_dir->filePath(QStringLiteral("clip.mp4"));
    SkyvaneServers::MediaFixtures::Clip clip;
    clip.frames = 250;
    clip.preset = "veryfast";
    QString error;
    if (!writeDocument(g_pdf) || !SkyvaneServers::MediaFixtures::writeClip(g_clip, clip, &error)) {
        fprintf(stderr, "could not write the document or the clip: %s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete g_dir;
    return 0;
}
