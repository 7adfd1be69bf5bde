// How long the GUI thread is blocked when a file of just under 100 MiB (the largest the upload queue
// accepts) goes into the upload queue and is removed again while it uploads to the loopback service,
// beside the same file's MD5 taken on the GUI thread, which is what a queue that digests the file there
// would block for at the least.
//
// A 1 ms precise timer on the GUI thread records the longest gap between its ticks ("stall"): the
// longest time the event loop could not run, whatever blocked it (the call itself, the digest's or the
// pre-check's answers, the library's hand-over, progress). Each iteration: pushFront, then run the loop
// until the upload service has received two pieces (pieces are answered 100 ms late, a slow link), then
// remove(0) and run the loop until the row is gone. The iteration's time is the longer of the two
// phases' stalls; the counters give each phase and the plain call times. The loopback service runs
// in-process on its own threads.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "Base/ServerConfig.h"
#include "CloudFileService.h"
#include "Common/FileSysUploader/FileSystemUploader.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/FileUtility.h"
#include "Common/core/PPathManager.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "LoopbackHttpsServer.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"
#include "PLogin/PLoginManager.h"
#include "TestCertificates.h"
#include "UploadService.h"

namespace {

constexpr qint64 kFileBytes = Lyn::UploadFileInfoItem::kMaxFileBytes - 1;
constexpr int kPieceDelayMs = 100;
constexpr int kPhaseTimeoutMs = 120000;

QString g_file;
SkyvaneServers::LoopbackHttpsServer* g_server = nullptr;

// The longest gap between ticks of a 1 ms timer on this thread since the last reset.
class StallMeter {
public:
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestNs = std::max(m_longestNs, now - m_lastNs);
            m_lastNs = now;
        });
        m_clock.start();
        m_timer.start();
    }
    void reset() {
        m_lastNs = m_clock.nsecsElapsed();
        m_longestNs = 0;
    }
    // Includes the time since the last tick, so a block at the very end counts too.
    double longestMs() const { return std::max(m_longestNs, m_clock.nsecsElapsed() - m_lastNs) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
};

bool runUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(kPhaseTimeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void BM_QueuePushFrontAndRemoveStall(benchmark::State& state) {
    Lyn::FileSystemUploadTableModel model;
    StallMeter meter;
    double pushStall = 0, removeStall = 0, pushCall = 0, removeCall = 0, removeLatency = 0;
    for (auto _ : state) {
        g_server->clearRequests();
        QElapsedTimer call;
        meter.reset();
        call.start();
        model.pushFront(QStringLiteral("/bench/"), g_file, false);
        const double pushCallMs = call.nsecsElapsed() / 1e6;
        if (!runUntil([] { return g_server->requestsTo("/upload").size() >= 2; })) {
            state.SkipWithError("the upload did not start");
            return;
        }
        const double pushStallMs = meter.longestMs();

        meter.reset();
        call.restart();
        model.remove(0);
        const double removeCallMs = call.nsecsElapsed() / 1e6;
        if (!runUntil([&model] { return model.rowCount() == 0; })) {
            state.SkipWithError("the row did not go");
            return;
        }
        const double removeLatencyMs = call.nsecsElapsed() / 1e6;
        const double removeStallMs = meter.longestMs();

        state.SetIterationTime(std::max(pushStallMs, removeStallMs) / 1e3);
        pushStall = std::max(pushStall, pushStallMs);
        removeStall = std::max(removeStall, removeStallMs);
        pushCall = std::max(pushCall, pushCallMs);
        removeCall = std::max(removeCall, removeCallMs);
        removeLatency = std::max(removeLatency, removeLatencyMs);
    }
    state.counters["push_stall_ms"] = pushStall;
    state.counters["remove_stall_ms"] = removeStall;
    state.counters["push_call_ms"] = pushCall;
    state.counters["remove_call_ms"] = removeCall;
    state.counters["remove_until_gone_ms"] = removeLatency;
}
BENCHMARK(BM_QueuePushFrontAndRemoveStall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The floor of a queue that digests the file on the GUI thread: the same file through QCryptographicHash
// in 4,096-byte reads, as the program's digest helper reads it.
void BM_Md5OnTheGuiThread(benchmark::State& state) {
    for (auto _ : state) {
        const QString md5 = Lyn::FileUtility::GetFileMd5(g_file);
        if (md5.isEmpty()) {
            state.SkipWithError("cannot read the file");
            return;
        }
        benchmark::DoNotOptimize(md5);
    }
}
BENCHMARK(BM_Md5OnTheGuiThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

bool writeFile(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i) block[i] = char((i * 131 + 7) % 251);
    for (qint64 left = size; left > 0; left -= block.size()) {
        const qint64 n = std::min<qint64>(left, block.size());
        if (file.write(block.constData(), n) != n) return false;
        block[0] = char(block[0] + 1);  // no two blocks alike
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    QCoreApplication app(argc, argv);

    const SkyvaneServers::TlsIdentity identity =
        SkyvaneServers::TestCertificates::create(home.filePath(QStringLiteral("certs")), QStringLiteral("trusted"));
    SkyvaneServers::CloudFileService cloud;
    SkyvaneServers::LoopbackHttpsServer server(identity);
    g_server = &server;
    if (!identity.isValid() || !server.start()) {
        std::fprintf(stderr, "cannot start the loopback service\n");
        return 1;
    }
    cloud.install(server);
    const AuthTable::Bytes table = SkyvaneServers::UploadService::randomTable();
    SkyvaneServers::UploadService upload(server, table);
    upload.install();
    upload.setKeepContent(false);
    SkyvaneServers::UploadService::Fault slow;
    slow.delayMs = kPieceDelayMs;
    upload.failNext(SkyvaneServers::UploadService::Endpoint::Piece, slow, 1000000);

    // The program reaches the service through its "config" file, as the local service sets it up.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(appData + QStringLiteral("/upload"));
    QFile config(appData + QStringLiteral("/config"));
    if (!config.open(QIODevice::WriteOnly)) return 1;
    config.write(QStringLiteral("ENV=rd\nHOST_OVERRIDE=127.0.0.1:%1\nCA_CERT_FILE=%2\nUPLOAD_CONFIG_DIR=upload\n")
                     .arg(server.port())
                     .arg(identity.caFile)
                     .toUtf8());
    config.close();
    if (!SkyvaneServers::UploadService::writeConfig(Lyn::ServerConfig::GetInstance().uploadConfigDir(), server,
                                                    identity.caFile, table)) {
        return 1;
    }
    Ruv::setLogLevel(Ruv::LOG_LEVEL_INFO);
    Lyn::GlobalNetworkManager::GetInstance()->startThread();
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":10001,"token":"t-10001","phoneno":"13800000001"})");
    PPathManager::getInstance()->setUserId(QStringLiteral("teacher"));
    Lyn::FileSystemUploader::setCredentialStore(std::make_shared<Lyn::MemoryCredentialStore>());

    g_file = home.filePath(QStringLiteral("讲义.pdf"));
    if (!writeFile(g_file, kFileBytes)) {
        std::fprintf(stderr, "cannot write the file\n");
        return 1;
    }

    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();

    Lyn::FileSystemUploader::Destroy();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Lyn::GlobalNetworkManager::GetInstance()->exitThread();
    server.clearHandlers();
    return 0;
}
