// A 2,000-entry cloud folder: from the gzip reply bytes to the filled file list model, beside zlib's
// inflate alone, QJsonDocument's parse of the same body and a QStandardItemModel filled with the same
// rows; then one full repaint of the folder in the file list view beside a plain QTableView over the
// same model.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "Common/ui/RORirode.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "Http/Global/HttpUtil.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"
#include "MainWindow/FileSystem/FileSystemTableView.h"

namespace {

// Counts folders and files together: listingBody() makes 200 folders and kEntries - 200 = 1800
// files. A value below 200 would still give 200 folders, so the row checks against kEntries would
// fail.
constexpr int kEntries = 2000;

QByteArray listingBody() {
    QJsonArray dirs;
    QJsonArray files;
    for (int i = 0; i < 200; ++i) {
        dirs.append(QJsonObject{{"dir", QStringLiteral("/课件/单元%1/").arg(i)}, {"create_time", 1700000000 + i},
                                {"public", 0}});
    }
    // The index varies suffix, size and status, so the rows differ. File 7 becomes
    // "/课件/第7课讲义.docx" (7 % 5 = 2), with size 1000 + 7 * 37 = 1259 and trans_status 1, because 7
    // is a multiple of 7; file 8 gets status 2.
    for (int i = 0; i < kEntries - 200; ++i) {
        const char* suffix[] = {"pdf", "pptx", "docx", "mp4", "png"};
        files.append(QJsonObject{{"fileurl", QStringLiteral("https://files.example.test/f/%1").arg(i)},
                                 {"filepath", QStringLiteral("/课件/第%1课讲义.%2").arg(i).arg(suffix[i % 5])},
                                 {"transurl", QStringLiteral("https://files.example.test/t/%1").arg(i)},
                                 {"trans_status", i % 7 == 0 ? 1 : 2},
                                 {"create_time", 1700000000 + i},
                                 {"file_size", 1000 + i * 37},
                                 {"upload_status", 2},
                                 {"trans_result_code", 0},
                                 {"trans_zip_url", QString()},
                                 {"public", 0}});
    }
    // No "cd_dir": the model applies it without a request of its own.
    const QJsonObject reply{{"code", 0}, {"msg", "ok"}, {"dirs", dirs}, {"files", files}, {"public", 0}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

QByteArray gzip(const QByteArray& plain) {
    z_stream stream{};
    // Window bits 15 ask for the largest window, and the added 16 makes zlib write a gzip header
    // and trailer instead of its own wrapper.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() needs the initialised stream, so it comes after deflateInit2(). Its upper
    // bound lets the single deflate() call with Z_FINISH write the whole stream without a loop.
    QByteArray out(int(deflateBound(&stream, uLong(plain.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Built on the first call and handed out by reference afterwards, so the listing benchmarks and
// fill() all work on the same bytes.
const QByteArray& compressed() {
    static const QByteArray bytes = gzip(listingBody());
    return bytes;
}

// Takes the reply from gzip bytes to model rows without a network request. The slot is looked up
// by name at run time, so a change to its name or argument type in the model is not caught by the
// compiler. The direct connection runs it before invokeMethod() returns, which lets callers read
// the row count or paint at once.
void fill(Lyn::FileSystemTableModel& model, const QByteArray& gz) {
    auto resp = QSharedPointer<Lyn::FSCDResponse>::create();
    Lyn::FileSystemHttpHelper::parseCDResp(Lyn::HttpUtil::uncompressByteResp(gz), resp.data());
    QMetaObject::invokeMethod(&model, "slotCdReply", Qt::DirectConnection,
                              Q_ARG(QSharedPointer<Lyn::FSCDResponse>, resp));
}

// One model serves all iterations, so from the second one on the time includes replacing the
// previous rows. The row check also requires that a new reply replaces the old listing: appending
// would give 4000 rows on the second pass.
void BM_ListingToFileModel(benchmark::State& state) {
    Lyn::FileSystemTableModel model;
    for (auto _ : state) {
        fill(model, compressed());
        if (model.rowCount() != kEntries) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_ListingToFileModel)->Unit(benchmark::kMillisecond);

// The other listing benchmarks contain this same inflate step, so its time can be set against
// theirs to see what parsing and filling add.
void BM_ZlibInflateOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Lyn::HttpUtil::uncompressByteResp(compressed()));
}
BENCHMARK(BM_ZlibInflateOnly)->Unit(benchmark::kMillisecond);

// Stops at the parsed document; no value is read out of it and no model is filled.
void BM_InflateAndQJsonDocument(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(QJsonDocument::fromJson(Lyn::HttpUtil::uncompressByteResp(compressed())));
    }
}
BENCHMARK(BM_InflateAndQJsonDocument)->Unit(benchmark::kMillisecond);

// The same rows, texts only, in a QStandardItemModel from the parsed document.
void BM_InflateJsonAndStandardItemModel(benchmark::State& state) {
    QStandardItemModel model;
    for (auto _ : state) {
        const QJsonObject reply = QJsonDocument::fromJson(Lyn::HttpUtil::uncompressByteResp(compressed())).object();
        // clear() deletes the items of the previous iteration and also resets the column count to
        // zero, hence the setColumnCount() after it on each pass.
        model.clear();
        model.setColumnCount(7);
        for (const QJsonValue& dir : reply.value("dirs").toArray()) {
            // appendRow() hands the items over to the model, which deletes them at the next
            // clear() or in its destructor. The list holds seven items to match the column count.
            model.appendRow({new QStandardItem, new QStandardItem(dir.toObject().value("dir").toString()),
                             new QStandardItem, new QStandardItem, new QStandardItem(QStringLiteral("-")),
                             new QStandardItem(QString::number(dir.toObject().value("create_time").toDouble())),
                             new QStandardItem});
        }
        for (const QJsonValue& value : reply.value("files").toArray()) {
            const QJsonObject f = value.toObject();
            model.appendRow({new QStandardItem, new QStandardItem(f.value("filepath").toString()),
                             new QStandardItem(QString::number(f.value("trans_status").toInt())), new QStandardItem,
                             new QStandardItem(QString::number(f.value("file_size").toDouble())),
                             new QStandardItem(QString::number(f.value("create_time").toDouble())), new QStandardItem});
        }
        if (model.rowCount() != kEntries) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_InflateJsonAndStandardItemModel)->Unit(benchmark::kMillisecond);

// The model is declared before the view and so outlives it. Showing the view and processing events
// first keeps the initial layout and show handling out of the measured loop. repaint() paints
// immediately, whereas update() would only queue a request, and calling it on the viewport leaves
// the headers out.
void BM_RepaintFileListView(benchmark::State& state) {
    Lyn::FileSystemTableModel model;
    fill(model, compressed());
    Lyn::FileSystemTableView view;
    view.setModel(&model);
    view.resize(1000, 520);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) view.viewport()->repaint();
}
BENCHMARK(BM_RepaintFileListView)->Unit(benchmark::kMillisecond);

// Same model contents, size and warm-up as BM_RepaintFileListView, so the view class is the only
// difference. Change both together, or the two times no longer compare.
void BM_RepaintPlainTableView(benchmark::State& state) {
    Lyn::FileSystemTableModel model;
    fill(model, compressed());
    QTableView view;
    view.setModel(&model);
    view.resize(1000, 520);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) view.viewport()->repaint();
}
BENCHMARK(BM_RepaintPlainTableView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform plugin while it is constructed, so the default has to be set
    // before that. A value already in the environment wins, which allows a run on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RORirode::init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
