// Page render latency of the reader (request to finished signal) against poppler's and MuPDF's
// command-line renderers on the same pages at the same size, plus cache hits and document hashing.
//
// Documents: a text PDF and a picture-heavy PDF written with QPdfWriter at start-up, and, when
// present, the shared-mime-info document that Debian ships (a real text document). Every page is
// rendered 1200 pixels wide.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <memory>
#include <vector>

#include "LynPdfReader.h"
#include "LynPdfUtils.h"

namespace {

constexpr int kWidthPx = 1200;
// Pages 0 to 2 are measured; the two generated documents have six pages each.
constexpr int kPagesPerDocument = 3;
// Longest wait for one render before the run is called broken.
constexpr int kRenderTimeoutMs = 30000;
const char* const kDebianTextPdf = "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf";

struct Document {
    QString name;
    QString path;
    QSize pageSize;  // in pixels at kWidthPx
};

// Benchmarks keep pointers to these elements, so the list must be complete before the first one is
// registered: a later push_back could move the elements.
std::vector<Document> g_documents;

bool writeTextPdf(const QString& path) {
    QPdfWriter writer(path);
    // At 72 dpi one painter unit is one point, so the rectangles below are in points on an A4 page
    // of about 595 by 842.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(9.5);
    painter.setFont(font);
    const QString sentence = QStringLiteral(
        "The teacher opens the courseware, the pages appear on the board and every student sees the same page "
        "at once; notes written over it travel with the class. 课件页面在白板上显示。 ");
    for (int page = 0; page < 6; ++page) {
        // The writer starts with its first page open; calling newPage() for page 0 as well would
        // leave a blank page in front.
        if (page > 0) writer.newPage();
        // Leaves margins of 50 points: 50 + 495 = 545 of 595 across and 50 + 742 = 792 of 842
        // down.
        const QRectF body(50, 50, 495, 742);
        QString text;
        for (int i = 0; i < 34; ++i) text += sentence;
        painter.drawText(body, Qt::TextWordWrap | Qt::AlignJustify, text);
    }
    return painter.end();
}

// Smooth colour waves with fine noise on top. The fixed seed makes the noise, and so the picture,
// the same in every run.
QImage photoLikeImage(int seed) {
    QImage image(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The product of sine and cosine lies in -1 to 1, so v lies in 0 to 1. With seed 0 the
            // pixel at 0,0 has v = 0.5: red 100 and green 90 plus noise, blue only half the noise.
            const double v = std::sin(x * 0.011 + seed) * std::cos(y * 0.017 - seed) * 0.5 + 0.5;
            const int noise = static_cast<int>(random.bounded(40));
            // The factors leave room for the noise of 0 to 39: red reaches at most 239, green 219
            // and blue 218. Above 255 qRgb would keep only the low eight bits and the colour would
            // jump.
            line[x] = qRgb(static_cast<int>(v * 200) + noise, static_cast<int>((1 - v) * 180) + noise,
                           static_cast<int>(std::fmod(x * 0.3 + y * 0.2, 200)) + noise / 2);
        }
    }
    return image;
}

bool writePicturePdf(const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    for (int page = 0; page < 6; ++page) {
        if (page > 0) writer.newPage();
        for (int i = 0; i < 4; ++i) {
            // Four pictures in two columns and two rows. The last, i = 3, starts at 305,430 and
            // ends at 565,800, still inside the A4 page.
            const QRectF target(30 + (i % 2) * 275, 40 + (i / 2) * 390, 260, 370);
            // The seeds run from 0 to 23 over the six pages, so no picture repeats within the
            // document.
            painter.drawImage(target, photoLikeImage(page * 4 + i));
        }
    }
    return painter.end();
}

// Scales the height to the fixed width: a page of 595 by 842 becomes 1200 by 1698. This one size
// per document goes to the reader and to the command-line tools alike. An unreadable file gives an
// invalid size.
QSize pixelSize(const QString& path) {
    LynPdfDefines::FileInfo info;
    if (!LynPdfUtils::openFile(path, info)) return QSize();
    return QSize(kWidthPx, static_cast<int>(std::lround(kWidthPx * info.size.height() / info.size.width())));
}

// The cache folder lies beside the document and is named after its MD5. The file is hashed on each
// call to find it, so this belongs outside timed code.
void dropCache(const Document& doc) {
    QDir(QFileInfo(doc.path).absolutePath() + QStringLiteral("/cache_") + LynPdfUtils::getFileMd5(doc.path))
        .removeRecursively();
}

// Runs the event loop until the reader signals the page or the time is up.
bool waitForPage(LynPdfReader& reader, int page) {
    QEventLoop loop;
    bool done = false;
    // With the loop as context object the handler runs on the loop's thread. Signals for other
    // pages are ignored, so an unrelated render cannot end the wait.
    const auto connection =
        QObject::connect(&reader, &LynPdfReader::sigReadFinished, &loop, [&](int finished, const QSize&) {
            if (finished == page) {
                done = true;
                loop.quit();
            }
        });
    // The timer is tied to the loop and does nothing once the loop is gone. If it fires first,
    // `done` is still false and the caller sees a failure.
    QTimer::singleShot(kRenderTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return done;
}

void BM_ReaderRender(benchmark::State& state, const Document* doc, int page) {
    LynPdfReader reader;
    if (!reader.open(doc->path)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        // Deleting the cache folder and reopening the reader make each pass a real render;
        // otherwise the second pass could be answered from the first one's image. All of this
        // happens before the clock starts.
        dropCache(*doc);
        reader.close();
        reader.open(doc->path);
        QElapsedTimer clock;
        clock.start();
        // The request must return a null image here: an image returned at once would mean that a
        // cache answered and nothing was rendered. The time therefore runs from the request to the
        // finished signal, including its delivery through the event loop.
        if (!reader.getPagePixmap(page, doc->pageSize, true).isNull() || !waitForPage(reader, page)) {
            state.SkipWithError("no render");
            return;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

// The time covers starting the process, opening the document, rendering and writing the output. A
// program that is missing, crashes, runs past the limit or exits with an error gives false and
// leaves `seconds` untouched.
bool runTool(const QString& program, const QStringList& arguments, double* seconds) {
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(kRenderTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    *seconds = clock.nsecsElapsed() / 1e9;
    return true;
}

void BM_Pdftoppm(benchmark::State& state, const Document* doc, int page, QString outDir) {
    // The tools count pages from 1 and the reader from 0, so page 0 is passed as "1". First and
    // last page are the same, which limits the run to one page.
    const QString number = QString::number(page + 1);
    const QStringList arguments{QStringLiteral("-f"),
                                number,
                                QStringLiteral("-l"),
                                number,
                                QStringLiteral("-scale-to-x"),
                                QString::number(doc->pageSize.width()),
                                QStringLiteral("-scale-to-y"),
                                QString::number(doc->pageSize.height()),
                                QStringLiteral("-png"),
                                doc->path,
                                outDir + QStringLiteral("/pdftoppm")};
    for (auto _ : state) {
        double seconds = 0;
        if (!runTool(QStringLiteral("pdftoppm"), arguments, &seconds)) {
            state.SkipWithError("pdftoppm failed (poppler-utils installed?)");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// The same render written as PPM: what pdftoppm costs without its PNG encoder.
void BM_PdftoppmPpm(benchmark::State& state, const Document* doc, int page, QString outDir) {
    const QString number = QString::number(page + 1);
    // These arguments differ from the PNG run only in the missing -png, so the gap between the two
    // figures is the cost of the output format.
    const QStringList arguments{QStringLiteral("-f"),
                                number,
                                QStringLiteral("-l"),
                                number,
                                QStringLiteral("-scale-to-x"),
                                QString::number(doc->pageSize.width()),
                                QStringLiteral("-scale-to-y"),
                                QString::number(doc->pageSize.height()),
                                doc->path,
                                outDir + QStringLiteral("/pdftoppm")};
    for (auto _ : state) {
        double seconds = 0;
        if (!runTool(QStringLiteral("pdftoppm"), arguments, &seconds)) {
            state.SkipWithError("pdftoppm failed (poppler-utils installed?)");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_MutoolDraw(benchmark::State& state, const Document* doc, int page, QString outDir) {
    // mutool takes the page number after the file name, also counted from 1.
    const QStringList arguments{QStringLiteral("draw"),
                                QStringLiteral("-q"),
                                QStringLiteral("-o"),
                                outDir + QStringLiteral("/mutool.png"),
                                QStringLiteral("-w"),
                                QString::number(doc->pageSize.width()),
                                QStringLiteral("-h"),
                                QString::number(doc->pageSize.height()),
                                doc->path,
                                QString::number(page + 1)};
    for (auto _ : state) {
        double seconds = 0;
        if (!runTool(QStringLiteral("mutool"), arguments, &seconds)) {
            state.SkipWithError("mutool failed (mupdf-tools installed?)");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// The image is in the reader's memory list.
void BM_CacheHitMemory(benchmark::State& state, const Document* doc) {
    LynPdfReader reader;
    reader.open(doc->path);
    // Fills the cache before timing. Unlike in the render benchmark, an image returned at once is
    // welcome here, and only a null result followed by no signal is a failure.
    if (reader.getPagePixmap(0, doc->pageSize, true).isNull() && !waitForPage(reader, 0)) {
        state.SkipWithError("no render");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(reader.getPagePixmap(0, doc->pageSize, true));
}

// The image is only in its finished file: the PNG is loaded on the calling thread.
void BM_CacheHitDisk(benchmark::State& state, const Document* doc) {
    LynPdfReader reader;
    reader.open(doc->path);
    // The first render leaves the finished file that the timed calls load.
    if (reader.getPagePixmap(0, doc->pageSize, true).isNull() && !waitForPage(reader, 0)) {
        state.SkipWithError("no render");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        reader.close();  // forgets the images in memory
        reader.open(doc->path);
        state.ResumeTiming();
        // A null image means the file did not serve the request, so the pass would not be a disk
        // hit and the run ends.
        if (reader.getPagePixmap(0, doc->pageSize, true).isNull()) {
            state.SkipWithError("cache miss");
            return;
        }
    }
}

void BM_FileMd5(benchmark::State& state, const Document* doc) {
    const qint64 bytes = QFileInfo(doc->path).size();
    for (auto _ : state) benchmark::DoNotOptimize(LynPdfUtils::getFileMd5(doc->path));
    // Lets the library report bytes per second, which makes documents of different sizes
    // comparable.
    state.SetBytesProcessed(state.iterations() * bytes);
}

}  // namespace

int main(int argc, char** argv) {
    // Set before the application object, which reads it; a platform chosen by the caller is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The library's log lines would drown the table.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    QGuiApplication app(argc, argv);
    // QGuiApplication has already taken its own options out of argv, so the benchmark library sees
    // the rest.
    benchmark::Initialize(&argc, argv);

    // Holds the documents, their page-image caches and the tools' output, and is deleted when main
    // returns, after the benchmarks have run.
    QTemporaryDir work;
    const QString textPdf = work.filePath(QStringLiteral("text.pdf"));
    const QString picturePdf = work.filePath(QStringLiteral("pictures.pdf"));
    if (!writeTextPdf(textPdf) || !writePicturePdf(picturePdf)) return 1;
    g_documents.push_back({QStringLiteral("text"), textPdf, pixelSize(textPdf)});
    g_documents.push_back({QStringLiteral("pictures"), picturePdf, pixelSize(picturePdf)});
    if (QFileInfo::exists(QLatin1String(kDebianTextPdf))) {
        // A copy, so that the page-image cache goes into our own folder.
        const QString copy = work.filePath(QStringLiteral("debian-mime-doc.pdf"));
        QFile::copy(QLatin1String(kDebianTextPdf), copy);
        g_documents.push_back({QStringLiteral("debian-mime-doc"), copy, pixelSize(copy)});
    }
    const QString outDir = work.filePath(QStringLiteral("tools"));
    // The folder has to exist first, since the tools write into it and do not create it.
    QDir().mkpath(outDir);

    // A reference, not a copy: &doc is handed to the benchmarks and must point at the list's
    // element, which outlives this loop.
    for (const Document& doc : g_documents) {
        const QByteArray prefix = doc.name.toUtf8();
        for (int page = 0; page < kPagesPerDocument; ++page) {
            // Gives names such as LynPdfReader/text/page0, so a filter can pick one renderer,
            // document or page.
            const QByteArray suffix = "/" + prefix + "/page" + QByteArray::number(page);
            // Manual time reports only what the function passes to SetIterationTime, leaving out
            // the cache clearing and reopening. Ten passes are fixed because that untimed work
            // would not count towards the library's own choice.
            benchmark::RegisterBenchmark(("LynPdfReader" + suffix).constData(), BM_ReaderRender, &doc, page)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
            benchmark::RegisterBenchmark(("pdftoppm" + suffix).constData(), BM_Pdftoppm, &doc, page, outDir)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
            benchmark::RegisterBenchmark(("pdftoppm_ppm" + suffix).constData(), BM_PdftoppmPpm, &doc, page, outDir)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
            benchmark::RegisterBenchmark(("mutool_draw" + suffix).constData(), BM_MutoolDraw, &doc, page, outDir)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
        }
        // The cache and hash benchmarks run once per document, use the library's own clock and let
        // it choose the number of passes.
        benchmark::RegisterBenchmark(("CacheHitMemory/" + prefix).constData(), BM_CacheHitMemory, &doc)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("CacheHitDisk/" + prefix).constData(), BM_CacheHitDisk, &doc)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FileMd5/" + prefix).constData(), BM_FileMd5, &doc)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
