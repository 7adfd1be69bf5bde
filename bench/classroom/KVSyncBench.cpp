// The join's whole store through the class window: OnKVSyncNotify of the class's main board holding
// 10,000 board objects (rectangles), beside QJsonDocument::fromJson of the same values, in one run, and
// the room decoder's records of them alone (the decoding share of the join).
// It also reports the longest stretch the join held the GUI thread (longest_ms).
// The window is the real one over the recording fake facade; before each join its canvas is rebuilt, as
// on a reconnection (not timed). A join that leaves fewer objects on the board than it carried fails
// the run rather than report a figure of less work.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Shape/BoardShape.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/SyncTypeConvert/BoardShapeSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/CWTotalStateSyncCmd.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "PLogin/PLoginManager.h"

namespace {

constexpr int kObjects = 10000;
constexpr qint64 kJoinTimeoutMs = 10000;
// Event-loop passes after a join in which its posted work is measured.
constexpr int kPassesAfterJoin = 20;
constexpr qint16 kBoardId = 1;
// The keys the canvas and the boards write: courseware records, the total state, board objects by id.
constexpr unsigned int kMetaKey = 0x01000000u + kBoardId;
constexpr unsigned int kTotalKey = 0x02000000u;
constexpr unsigned int kObjectKeyBase = 0x64000000u;

QMap<unsigned int, QByteArray> makeStore() {
    QMap<unsigned int, QByteArray> store;
    Lyn::CWMetaSyncCmd meta;
    meta.cw_id = kBoardId;
    meta.cw_zorder = 1;
    meta.cw_type = Lyn::CW_BOARD;
    meta.cw_flags = Lyn::kCWFlagMainBoard;
    meta.cw_name = QStringLiteral("board");
    meta.uid = 777;
    store.insert(kMetaKey, Lyn::ConvertSyncCmdToJson(&meta));
    Lyn::CWTotalStateSyncCmd total;
    total.max_id = kBoardId;
    store.insert(kTotalKey, Lyn::ConvertSyncCmdToJson(&total));
    for (int i = 0; i < kObjects; ++i) {
        Lyn::BoardShapeSyncEvent shape;
        shape.cw_id = kBoardId;
        shape.cw_zorder = 1;
        shape.object_id = static_cast<qint16>(i + 1);
        shape.creator_id = 777;
        shape.z = i + 1;
        shape.type = Lyn::BoardShapeRectangle;
        shape.width = 20;
        shape.color = i % 8;
        const qint32 x = 200 + (i % 100) * 180;
        const qint32 y = 200 + (i / 100) * 100;
        shape.points = {{0, x, y}, {0, x + 150, y + 80}};
        store.insert(kObjectKeyBase | static_cast<unsigned int>(i + 1), Lyn::ConvertSyncCmdToJson(&shape));
    }
    return store;
}

const QMap<unsigned int, QByteArray>& store() {
    static const QMap<unsigned int, QByteArray> entries = makeStore();
    return entries;
}

Lyn::ClassroomWindow* window() {
    static Lyn::ClassroomWindow* w = [] {
        auto* made = new Lyn::ClassroomWindow(Lyn::ClassModeLive);
        made->resize(1600, 1000);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }();
    return w;
}

Lyn::BoardView* boardOf(Lyn::ClassroomWindow* w) {
    Lyn::CoursewareBaseWidget* view = w->canvasView()->cwWidget(static_cast<quint16>(kBoardId));
    return view ? view->GetBoardView() : nullptr;
}

int objectsOnBoard(Lyn::ClassroomWindow* w) {
    Lyn::BoardView* board = boardOf(w);
    return board && board->getEventHandler() ? board->getEventHandler()->getObjectCount() : -1;
}

void BM_KVSyncNotify(benchmark::State& state) {
    Lyn::ClassroomWindow* w = window();
    const QMap<unsigned int, QByteArray>& entries = store();
    qint64 longestNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w->canvasView()->PrepareRebuild();
        w->canvasView()->Rebuild();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer block;
        block.start();
        w->OnKVSyncNotify(entries);
        longestNs = std::max(longestNs, block.nsecsElapsed());
        // A board made by the join takes its records once it is ready (laid out): that is part of the join.
        QElapsedTimer waited;
        waited.start();
        while (objectsOnBoard(w) != kObjects && waited.elapsed() < kJoinTimeoutMs) {
            block.restart();
            QCoreApplication::processEvents();
            longestNs = std::max(longestNs, block.nsecsElapsed());
        }
        state.PauseTiming();
        // What the join posted besides runs in the passes after it: each is another stretch the GUI
        // thread is held.
        for (int pass = 0; pass < kPassesAfterJoin; ++pass) {
            block.restart();
            QCoreApplication::processEvents();
            longestNs = std::max(longestNs, block.nsecsElapsed());
        }
        const int landed = objectsOnBoard(w);
        if (landed != kObjects) {
            Lyn::BoardView* board = boardOf(w);
            const QString why = QStringLiteral("%1 of %2 objects on the board (board %3, ready %4, views %5)")
                                    .arg(landed)
                                    .arg(kObjects)
                                    .arg(board != nullptr)
                                    .arg(board && board->isReady())
                                    .arg(w->canvasView()->cwIds().size());
            state.SkipWithError(qPrintable(why));
            break;
        }
        state.ResumeTiming();
    }
    state.counters["objects"] = kObjects;
    state.counters["longest_ms"] = static_cast<double>(longestNs) / 1e6;
}

void BM_FromJson(benchmark::State& state) {
    const QMap<unsigned int, QByteArray>& entries = store();
    for (auto _ : state) {
        int objects = 0;
        for (const QByteArray& value : entries) objects += QJsonDocument::fromJson(value).isObject() ? 1 : 0;
        benchmark::DoNotOptimize(objects);
    }
    state.counters["objects"] = kObjects;
}

// The decoding share of the join alone: the room decoder's records of the same values.
void BM_DecodeRecords(benchmark::State& state) {
    const QMap<unsigned int, QByteArray>& entries = store();
    for (auto _ : state) {
        int records = 0;
        for (const QByteArray& value : entries) records += Lyn::ConvertJsonToSyncCmd(value) ? 1 : 0;
        benchmark::DoNotOptimize(records);
    }
    state.counters["objects"] = kObjects;
}

}  // namespace

BENCHMARK(BM_KVSyncNotify)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FromJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRecords)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    QTemporaryDir home;
    PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":777,"token":"t"})"));
    if (!Lyn::ZoneFrameWrapper::GetInstance()->Init(home.path() + QStringLiteral("/pen-logs"))) return 1;
    Lyn::SetLocalViewSize(1920, 1080);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete window();
    Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
    return 0;
}
