// The sync-command codec over 10,000 board-object values (texts, pictures, polylines, media), the way a
// late joiner decodes the key-value synchronisation, against Qt's own JSON parse of the same bytes; the
// writer against QJsonDocument::toJson(Compact) of the same documents; and the hop of a control message
// from a library thread to a GUI-thread receiver through the session bridge at 1,000 messages/s,
// against a bare queued QMetaObject::invokeMethod carrying the same bytes.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QObject>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace {

constexpr int kBoardObjects = 10000;
constexpr int kHopMessages = 1000;
constexpr auto kHopGap = std::chrono::microseconds(1000);  // 1,000 messages/s

void quiet(int, const char*) {}

std::unique_ptr<Lyn::BaseCmd> boardObject(int i) {
    const qint16 id = static_cast<qint16>(i % 30000);
    switch (i % 4) {
        case 0: {
            auto text = std::make_unique<Lyn::BoardTextSyncEvent>();
            text->object_id = id;
            text->pos_x = 100 + i;
            text->pos_y = 200 + i;
            text->width = 800;
            text->height = 120;
            text->value = QStringLiteral("第%1题：请写出答案 answer %1").arg(i);
            text->font_size = 24;
            return text;
        }
        case 1: {
            auto picture = std::make_unique<Lyn::BoardPictureSyncEvent>();
            picture->object_id = id;
            picture->path = QStringLiteral("https://cdn.skyvane.example/board/%1.png").arg(i);
            picture->width = 640;
            picture->height = 480;
            return picture;
        }
        case 2: {
            auto line = std::make_unique<Lyn::BoardShapeSyncEvent>();
            line->object_type = Lyn::kBoardObjectPolyline;
            line->object_id = id;
            for (int p = 0; p < 16; ++p) line->points.append({1, 1000 + p * 37, 2000 + p * 11});
            return line;
        }
        default: {
            auto video = std::make_unique<Lyn::BoardVideoSyncEvent>();
            video->object_id = id;
            video->name = QStringLiteral("实验.mp4");
            video->url = QStringLiteral("https://cdn.skyvane.example/media/%1.mp4").arg(i);
            video->icon = QStringLiteral("https://cdn.skyvane.example/media/%1.jpg").arg(i);
            return video;
        }
    }
}

const std::vector<std::unique_ptr<Lyn::BaseCmd>>& commands() {
    static const auto all = [] {
        std::vector<std::unique_ptr<Lyn::BaseCmd>> v;
        for (int i = 0; i < kBoardObjects; ++i) v.push_back(boardObject(i));
        return v;
    }();
    return all;
}

const std::vector<QByteArray>& values() {
    static const auto all = [] {
        std::vector<QByteArray> v;
        for (const auto& cmd : commands()) v.push_back(Lyn::ConvertSyncCmdToJson(cmd.get()));
        return v;
    }();
    return all;
}

void setBytes(benchmark::State& state) {
    int64_t bytes = 0;
    for (const QByteArray& v : values()) bytes += v.size();
    state.SetBytesProcessed(bytes * state.iterations());
    state.counters["values"] = kBoardObjects;
}

void BM_ConvertJsonToSyncCmd_10k(benchmark::State& state) {
    for (auto _ : state) {
        for (const QByteArray& v : values()) benchmark::DoNotOptimize(Lyn::ConvertJsonToSyncCmd(v));
    }
    setBytes(state);
}
BENCHMARK(BM_ConvertJsonToSyncCmd_10k)->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentFromJson_10k(benchmark::State& state) {
    for (auto _ : state) {
        for (const QByteArray& v : values()) benchmark::DoNotOptimize(QJsonDocument::fromJson(v));
    }
    setBytes(state);
}
BENCHMARK(BM_QJsonDocumentFromJson_10k)->Unit(benchmark::kMillisecond);

void BM_ConvertSyncCmdToJson_10k(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& cmd : commands()) benchmark::DoNotOptimize(Lyn::ConvertSyncCmdToJson(cmd.get()));
    }
    setBytes(state);
}
BENCHMARK(BM_ConvertSyncCmdToJson_10k)->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentToJsonCompact_10k(benchmark::State& state) {
    static const auto documents = [] {
        std::vector<QJsonDocument> v;
        for (const QByteArray& value : values()) v.push_back(QJsonDocument::fromJson(value));
        return v;
    }();
    for (auto _ : state) {
        for (const QJsonDocument& d : documents) benchmark::DoNotOptimize(d.toJson(QJsonDocument::Compact));
    }
    setBytes(state);
}
BENCHMARK(BM_QJsonDocumentToJsonCompact_10k)->Unit(benchmark::kMillisecond);

// --- The hop to the GUI thread.

using Clock = std::chrono::steady_clock;

const QByteArray& hopPayload() {
    static const QByteArray bytes = [] {
        Lyn::PraiseCmd praise;
        praise.uid = 2002;
        return Lyn::ConvertSyncCmdToJson(&praise);
    }();
    return bytes;
}

// One run of kHopMessages paced messages from a thread of their own; `send(seq)` makes the crossing,
// the receiver notes the arrival of seq. p50/p99 of the latencies in microseconds.
template <typename Send>
void measureHop(benchmark::State& state, std::vector<Clock::time_point>& arrived, Send send) {
    std::vector<double> latencies;
    for (auto _ : state) {
        std::vector<Clock::time_point> sent(kHopMessages);
        arrived.assign(kHopMessages, Clock::time_point());
        std::atomic<int> done{0};
        std::thread library([&] {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < kHopMessages; ++i) {
                std::this_thread::sleep_until(start + kHopGap * i);
                sent[i] = Clock::now();
                send(static_cast<uint>(i));
            }
            done = 1;
        });
        // The GUI thread's event loop delivers the queued calls.
        int received = 0;
        while (received < kHopMessages) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            received = static_cast<int>(
                std::count_if(arrived.begin(), arrived.end(), [](Clock::time_point t) { return t != Clock::time_point(); }));
            if (done && received < kHopMessages) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        library.join();
        for (int i = 0; i < kHopMessages; ++i) {
            latencies.push_back(std::chrono::duration<double, std::micro>(arrived[i] - sent[i]).count());
        }
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
    state.counters["messages"] = static_cast<double>(latencies.size());
}

void BM_BridgeCtrlMessageHop(benchmark::State& state) {
    Lyn::ZoneFrameWrapper bridge;
    QObject receiver;
    std::vector<Clock::time_point> arrived;
    QObject::connect(&bridge, &Lyn::ZoneFrameWrapper::signal_on_ctrl_message, &receiver,
                     [&arrived](uint sender, uint, uchar, const QByteArray& txt) {
                         benchmark::DoNotOptimize(txt.size());
                         arrived[sender] = Clock::now();
                     });
    const QByteArray& payload = hopPayload();
    measureHop(state, arrived, [&](uint seq) {
        bridge.on_ctrl_message(seq, 0, 0, reinterpret_cast<const unsigned char*>(payload.constData()),
                               static_cast<unsigned short>(payload.size()));
    });
}
BENCHMARK(BM_BridgeCtrlMessageHop)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareQueuedInvokeHop(benchmark::State& state) {
    QObject receiver;
    std::vector<Clock::time_point> arrived;
    const QByteArray& payload = hopPayload();
    measureHop(state, arrived, [&](uint seq) {
        // The same deep copy of the library's bytes the bridge makes.
        QByteArray copy(payload.constData(), payload.size());
        QMetaObject::invokeMethod(
            &receiver,
            [&arrived, seq, copy] {
                benchmark::DoNotOptimize(copy.size());
                arrived[seq] = Clock::now();
            },
            Qt::QueuedConnection);
    });
}
BENCHMARK(BM_BareQueuedInvokeHop)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Log lines are formatted as in the program but go nowhere.
    Ruv::setLogHandler(&quiet);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
