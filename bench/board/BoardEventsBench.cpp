// Whiteboard events. (1) One drawn segment from the scene's report to the session facade, through the
// board's event handler, beside the session library's own send of the same 30 bytes; the facade is the
// real libParlo inside a room of the loopback room server, in this process. (2) The room's initial ink,
// 100,000 segments of 30 writers on 5 boards, replayed through the board registry, beside the same
// segments handed straight to the boards' writing layers.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QMultiMap>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "RoomServer.h"
#include "VchServer.h"
#include "parlo/IZoneFrame.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBoards = 5;
constexpr int kWriters = 30;
// Not a whole number of strokes: 30 writers times 50 segments is 1,500 per round, so 100,000 gives
// 66 full rounds and a shorter last one.
constexpr int kSegments = 100000;
constexpr int kSegmentsPerStroke = 50;

// The process's one client, inside a room of the loopback room server.
struct Room {
    // Starts both servers, then the client, then enters the room. An early return leaves inRoom
    // false and frame possibly null, so callers must test inRoom before they touch frame.
    Room() {
        if (!server.start() || !vch.start()) return;
        Lyn::ZoneFrameWrapper* bridge = Lyn::ZoneFrameWrapper::GetInstance();
        if (!bridge->Init(QStringLiteral("/tmp"))) return;
        frame = bridge->GetZoneFrameInterface();
        // The ports go in as bare numbers and the token as base64 text. The whole object is
        // encoded again for conn_param below. The 77 and 1 given to issueToken() are the room id
        // and uid set in info, so they change together.
        const std::string json = R"({"audio_server_ip":"127.0.0.1","audio_server_port":)" +
                                 std::to_string(server.port()) +
                                 R"(,"video_server_ip":"127.0.0.1","video_server_port":)" + std::to_string(vch.port()) +
                                 R"(,"token":")" +
                                 QByteArray::fromStdString(server.issueToken(77, 1, 9)).toBase64().toStdString() +
                                 R"(","stage_count":6})";
        Parlo::ConnectRoomInfo info;
        info.uid = 1;
        info.room_id = 77;
        info.nick_name = "bench";
        info.conn_param = QByteArray::fromStdString(json).toBase64().toStdString();
        info.course_id = "bench";
        info.connect_flag = 1;
        frame->enter_room(info);
        // Entering completes later, so the status is polled for up to about ten seconds. qWait()
        // keeps the event loop running in 20 ms slices, where a plain sleep would hold up whatever
        // depends on this thread's events.
        QElapsedTimer waited;
        waited.start();
        while (frame->get_status() != 2 && waited.elapsed() < 10000) QTest::qWait(20);
        // Read once more after the loop, since the loop also ends on the timeout.
        inRoom = frame->get_status() == 2;
    }
    room_test::RoomServer server;
    vch_test::VchServer vch;
    Parlo::IZoneFrame* frame = nullptr;
    bool inRoom = false;
};

// Built on the first call and never deleted, so servers and client last until the process ends. A
// failed start is not tried again; later calls return the same Room with inRoom false.
Room& room() {
    static Room* instance = new Room;
    return *instance;
}

// Returns a shown board of the common size, owned by the caller. Pending show and resize events
// are delivered here, outside the timed part of the benchmarks.
std::unique_ptr<Lyn::PlainBoardView> board(short id) {
    auto view = std::make_unique<Lyn::PlainBoardView>(nullptr);
    view->resize(kWidth, kHeight);
    view->show();
    QCoreApplication::processEvents();
    view->setId(id);
    return view;
}

void BM_SegmentThroughTheHandler(benchmark::State& state) {
    // The first call may spend seconds entering the room, which happens before the timing loop
    // starts.
    if (!room().inRoom) {
        state.SkipWithError("not inside the loopback room");
        return;
    }
    Lyn::SetLocalViewSize(kWidth, kHeight);
    auto view = board(1);
    Lyn::BoardScene* scene = view->getScene();
    Lyn::BoardWritingData data;
    data.flags = Lyn::BoardWritingData::FlagSmooth;
    data.width = 4;
    data.color = Lyn::castToColor(static_cast<Lyn::BoardColor>(2));
    data.userId = 1;
    quint32 unit = 1;
    int n = 0;
    for (auto _ : state) {
        data.unitId = unit;
        // Starts stay within x 100 to 599 and y 100 to 399, well inside the 1280 x 720 board.
        data.point1 = QPointF(100 + n % 500, 100 + n % 300);
        data.point2 = data.point1 + QPointF(3, 2);
        // Emitting the scene's signal by hand takes the place of pen input. Directly connected
        // slots run before emit returns, so their work is inside the measured time.
        emit scene->writingWrited(data);
        // Strokes of the usual length end as one undo step each.
        if (++n % kSegmentsPerStroke == 0) emit scene->sigWriteFinished((qint64(unit++) << 32) | 1, false);
    }
    state.SetItemsProcessed(state.iterations());
}

// Sends ready-made records without board or scene, so the gap to BM_SegmentThroughTheHandler is
// the cost of the board's side.
void BM_SegmentThroughTheLibrary(benchmark::State& state) {
    if (!room().inRoom) {
        state.SkipWithError("not inside the loopback room");
        return;
    }
    Lyn::GraphRawWritingWriteEventV2 record;
    record.header.type = 11;
    record.header.version = 2;
    record.header.targetId = 1;
    record.flags = 4;
    record.color = 2;
    record.width = 2;
    int n = 0;
    for (auto _ : state) {
        // Segments 0 to 49 share unit 1 and 50 to 99 unit 2, the same grouping as in the handler
        // benchmark.
        record.unitId = 1 + n / kSegmentsPerStroke;
        record.x1 = 1500 + n % 500;
        record.y1 = 1500 + n % 300;
        // The steps of 45 and 30 are fifteen times the 3 and 2 pixels used there, as the base 1500
        // is fifteen times 100.
        record.x2 = record.x1 + 45;
        record.y2 = record.y1 + 30;
        // The struct's memory is the payload, so its field order and packing decide the bytes that
        // are sent.
        room().frame->send_graph_data(Parlo::kPenFlagStroke, reinterpret_cast<unsigned char*>(&record), sizeof record);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}

// The room's initial ink: per writer, strokes of 50 segments spread over the boards, most recent first.
QMultiMap<qint32, QByteArray> initialInk() {
    // Iteration goes by writer in ascending order and, for one writer, from the last inserted
    // segment back to the first, as QMultiMap keeps equal keys.
    QMultiMap<qint32, QByteArray> data;
    for (int i = 0; i < kSegments; ++i) {
        const int writer = 100 + i % kWriters;
        // All writers draw their stroke 0 before stroke 1 begins. Segment 1530 belongs to writer
        // 100, stroke 1530 / 1500 = 1, hence unit 2, on board 1 + (1 + 100) % 5 = 2.
        const int stroke = i / (kWriters * kSegmentsPerStroke);
        Lyn::GraphRawWritingWriteEventV2 s;
        s.header.type = 11;
        s.header.version = 2;
        // Stays within 1 to 5, the ids the benchmarks give their boards; the direct replay also
        // uses it, less one, as an index.
        s.header.targetId = static_cast<qint16>(1 + (stroke + writer) % kBoards);
        s.flags = 4;
        s.color = static_cast<qint8>(1 + writer % 8);
        s.unitId = 1 + stroke;
        s.x1 = 500 + (i * 37) % 18000;
        s.y1 = 500 + (i * 53) % 9800;
        s.x2 = s.x1 + 60;
        s.y2 = s.y1 + 40;
        s.width = 2;
        // This QByteArray constructor copies the bytes, so the entry outlives the local record.
        data.insert(writer, QByteArray(reinterpret_cast<const char*>(&s), sizeof s));
    }
    return data;
}

void BM_InitialInkThroughTheRegistry(benchmark::State& state) {
    Lyn::SetLocalViewSize(kWidth, kHeight);
    const QMultiMap<qint32, QByteArray> data = initialInk();
    for (auto _ : state) {
        state.PauseTiming();
        // New boards on each pass, so ink from the pass before does not pile up. Making them falls
        // in the paused part.
        std::vector<std::unique_ptr<Lyn::PlainBoardView>> views;
        for (int b = 1; b <= kBoards; ++b) views.push_back(board(static_cast<short>(b)));
        state.ResumeTiming();
        Lyn::BoardViewManager::getInstance()->synchronizeGraphEvent(data);
        state.PauseTiming();
        // The boards go before the manager is reset, and both happen while the clock is stopped.
        // Left to the end of the scope, their destruction would be timed.
        views.clear();
        Lyn::BoardViewManager::getInstance()->reset();
        state.ResumeTiming();
    }
    // Counts segments and not passes, so the rate compares directly with the direct replay.
    state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_InitialInkStraightToTheWritingLayers(benchmark::State& state) {
    Lyn::SetLocalViewSize(kWidth, kHeight);
    const QMultiMap<qint32, QByteArray> data = initialInk();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Lyn::PlainBoardView>> views;
        for (int b = 1; b <= kBoards; ++b) views.push_back(board(static_cast<short>(b)));
        state.ResumeTiming();
        // The same points, colours and widths, as the scene turns a segment into writing data.
        for (auto it = data.cbegin(); it != data.cend(); ++it) {
            // Reads the record in place from the stored bytes, so each value must hold one whole
            // struct, as initialInk() makes them.
            const auto* s = reinterpret_cast<const Lyn::GraphRawWritingWriteEventV2*>(it.value().constData());
            Lyn::PlainBoardView* view = views[static_cast<size_t>(s->header.targetId - 1)].get();
            Lyn::BoardOffset from;
            from.page = s->page;
            from.offset = QPointF(Lyn::TransformXFromStandardReal(s->x1), Lyn::TransformYFromStandardReal(s->y1));
            // Copying from keeps both ends of the segment on the same page.
            Lyn::BoardOffset to = from;
            to.offset = QPointF(Lyn::TransformXFromStandardReal(s->x2), Lyn::TransformYFromStandardReal(s->y2));
            Lyn::BoardWritingData w;
            w.flags = s->flags;
            w.width = Lyn::castFromStandard(s->width);
            w.color = Lyn::castToColor(static_cast<Lyn::BoardColor>(s->color));
            w.unitId = static_cast<quint32>(s->unitId);
            w.userId = static_cast<quint32>(it.key());
            // Converted through the target board, because the mapping from page and offset to a
            // position belongs to the view.
            w.point1 = view->convertOffsetToPosition(from);
            w.point2 = view->convertOffsetToPosition(to);
            view->getScene()->getWritingLayer()->addData(w);
        }
        state.PauseTiming();
        views.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}

}  // namespace

BENCHMARK(BM_SegmentThroughTheHandler)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SegmentThroughTheLibrary)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
// Fixed at three passes: each one also builds and destroys five boards off the clock, which a
// search for a stable count would repeat many times.
BENCHMARK(BM_InitialInkThroughTheRegistry)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InitialInkStraightToTheWritingLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Set before QApplication is built, which reads it, and replaces any value from the
    // environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
