// Board data files: saving and loading a board of 5,000 strokes of 60 segments and 500 text objects
// (about 9 MB), beside a plain QDataStream writing and reading the same fields to and from a buffer. The
// load includes drawing every stroke and creating every object on the board.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"
#include "PLogin/PLoginManager.h"

namespace {

constexpr int kStrokes = 5000;
constexpr int kSegments = 60;
constexpr int kObjects = 500;
// The same uid as in the login text that Board passes on, so the strokes and texts belong to the
// logged-in user.
constexpr quint32 kUid = 777;

// Creates the application on first use, since BENCHMARK_MAIN() leaves no place for it.
// QApplication keeps a reference to argc and uses argv for its whole life, which is why both are
// static here.
QApplication* application() {
    static int argc = 1;
    static char name[] = "bench_board_file";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

// Depends on its two arguments alone, so the board and the plain stream hold the same values. Each
// segment ends at the x where the next starts: segment 0 runs from 100 to 300, segment 1 from 300
// to 500, and segment 59 ends at 12100.
Lyn::GraphWritingWriteEvent segment(int stroke, int i) {
    Lyn::GraphWritingWriteEvent s;
    s.header.type = Lyn::GraphEvent::TypeWritingWrite;
    s.header.version = 2;
    s.page = static_cast<qint16>(stroke % 3);
    s.color = 1;
    s.unitId = stroke + 1;
    s.x1 = 100 + i * 200;
    s.y1 = 100 + (stroke * 7) % 10000;
    s.x2 = s.x1 + 200;
    s.y2 = s.y1 + 30;
    s.width = 6;
    s.uid = kUid;
    return s;
}

Lyn::BoardTextSyncEvent text(int i) {
    Lyn::BoardTextSyncEvent t;
    // Ids run from 100 to 599, inside the 100 to 30000 range that Board sets.
    t.object_id = static_cast<qint16>(100 + i);
    t.creator_id = kUid;
    t.pos_x = (i * 37) % 18000;
    t.pos_y = (i * 53) % 10000;
    t.width = 400;
    t.height = 120;
    t.value = QStringLiteral("板书 %1").arg(i);
    t.font_size = 30;
    return t;
}

struct Board {
    Board() {
        // Has to come first, because no widget can be made before the application exists.
        application();
        PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":777,"token":"t"})"));
        Lyn::SetLocalViewSize(1280, 720);
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 30000);
        source = std::make_unique<Lyn::PlainBoardView>(nullptr);
        source->resize(1280, 720);
        source->getEventHandler()->setLocalOnly();
        // Each stroke goes in as one list of 60 segments through the event handler, so the source
        // board is filled by event handling and not by reading a file.
        for (int s = 0; s < kStrokes; ++s) {
            QList<Lyn::GraphWritingWriteEvent> list;
            for (int i = 0; i < kSegments; ++i) list.append(segment(s, i));
            source->getEventHandler()->handleWritingWriteEvents(list, false);
        }
        for (int i = 0; i < kObjects; ++i) {
            const Lyn::BoardTextSyncEvent t = text(i);
            source->getEventHandler()->handleTextSyncEvent(&t);
        }
        path = dir.filePath(QStringLiteral("bench.bs"));
        // Written once here, so BM_LoadBoardWithDrawing has a file to read even when the save
        // benchmark is not run.
        source->doSaveDataToFile(path);
    }
    QTemporaryDir dir;
    QString path;
    // A pointer, because the members are constructed before the constructor's body, where
    // application() is called.
    std::unique_ptr<Lyn::PlainBoardView> source;
};

// Kept to the process's end: the board registry it uses is a process-wide object that static destruction
// may take first.
Board& board() {
    static Board* b = new Board;
    return *b;
}

// Writes a version, a 16-byte marker and then tagged records: 0 for a stroke with its segment
// count, 1 for a text. BM_PlainStreamRead takes the fields back in this exact order and these
// widths, so the two change together.
void writePlain(QDataStream& out) {
    out << qint32(1) << QByteArray(16, 'm');
    for (int s = 0; s < kStrokes; ++s) {
        out << qint32(0) << qint32(kSegments);
        for (int i = 0; i < kSegments; ++i) {
            const Lyn::GraphWritingWriteEvent g = segment(s, i);
            // These fields come to 30 bytes, so the 300,000 segments make 9,000,000 bytes, nearly
            // the whole output.
            out << qint8(g.header.type) << qint8(g.header.version) << qint16(g.header.targetId) << qint8(g.flags)
                << qint16(g.page) << qint8(g.color) << qint32(g.unitId) << qint32(g.x1) << qint32(g.y1)
                << qint32(g.x2) << qint32(g.y2) << qint8(g.width) << qint8(g.spare);
        }
    }
    for (int i = 0; i < kObjects; ++i) {
        const Lyn::BoardTextSyncEvent t = text(i);
        out << qint32(1) << qint32(0) << qint32(1) << qint32(5) << qint32(1) << qint32(0) << qint32(0)
            << qint8(1) << qint32(t.z) << qint16(t.page) << qint16(t.object_id) << qint32(t.creator_id)
            << qint32(t.pos_x) << qint32(t.pos_y) << quint16(t.width) << quint16(t.height) << qint8(t.color)
            << t.value << qint8(t.font_size);
    }
}

void BM_SaveBoard(benchmark::State& state) {
    // The first call fills and saves the whole source board, so it stays ahead of the loop.
    Board& b = board();
    const QString out = b.dir.filePath(QStringLiteral("out.bs"));
    for (auto _ : state) benchmark::DoNotOptimize(b.source->doSaveDataToFile(out));
    state.counters["bytes"] = double(QFile(out).size());
}

void BM_PlainStreamWrite(benchmark::State& state) {
    for (auto _ : state) {
        // A new array on each pass, so its growth from empty is part of the measured time.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        // Pins the encoding, so it does not follow the Qt version in use; the reader sets the same
        // one.
        out.setVersion(QDataStream::Qt_5_12);
        writePlain(out);
        benchmark::DoNotOptimize(bytes.size());
    }
}

void BM_LoadBoardWithDrawing(benchmark::State& state) {
    Board& b = board();
    // Comes after board(), which creates the application this widget needs. Being static, it is
    // made once and reused if the function is entered again.
    static auto* target = new Lyn::PlainBoardView(nullptr);
    target->resize(1280, 720);
    target->getEventHandler()->setLocalOnly();
    for (auto _ : state) benchmark::DoNotOptimize(target->doLoadDataFromFile(b.path, false));
}

void BM_PlainStreamRead(benchmark::State& state) {
    QByteArray bytes;
    {
        // The inner scope ends the stream and closes the buffer before the timed loop reads bytes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_5_12);
        writePlain(out);
    }
    for (auto _ : state) {
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_12);
        qint32 version = 0;
        QByteArray marker;
        in >> version >> marker;
        // Uses up the values read so the loop cannot be dropped. It needs 64 bits: x1 averages
        // 6,000 and y2 about 5,000, so 300,000 segments add up to some 3.3 billion.
        qint64 sum = 0;
        // No record stores its length, so a single field read at the wrong width would shift all
        // later tags.
        while (!in.atEnd()) {
            qint32 tag = 0;
            in >> tag;
            if (tag == 0) {
                qint32 n = 0;
                in >> n;
                for (int i = 0; i < n; ++i) {
                    qint8 a, b2, c, d, w, sp;
                    qint16 t, p;
                    qint32 u, x1, y1, x2, y2;
                    in >> a >> b2 >> t >> c >> p >> d >> u >> x1 >> y1 >> x2 >> y2 >> w >> sp;
                    sum += x1 + y2;
                }
            } else {
                // h takes the six integers that follow the tag in a text record.
                qint32 h[6], z, cr, px, py;
                qint8 ot, col, fs;
                qint16 pg, id;
                quint16 wd, ht;
                QString value;
                in >> h[0] >> h[1] >> h[2] >> h[3] >> h[4] >> h[5] >> ot >> z >> pg >> id >> cr >> px >> py >> wd >> ht
                   >> col >> value >> fs;
                sum += px + value.size();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_SaveBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBoardWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainStreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
