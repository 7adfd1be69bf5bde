// How long the GUI thread is blocked when a file of just under 100 MiB (the largest the upload queue
// accepts) goes into the upload queue and is removed again while it uploads to the loopback service,
// beside the same file's MD5 taken on the GUI thread, which is what a queue that digests the file there
// would block for at the least; at a sign-in with a 500 MiB upload stored by an earlier run (the library
// reads it for its digest); and when another user signs in while a piece is slow (the library stops
// and starts again in the new user's folder).
//
// A 1 ms precise timer on the GUI thread records the longest gap between its ticks ("stall"): the
// longest time the event loop could not run, whatever blocked it (the call itself, the digest's or the
// pre-check's answers, the library's hand-over, progress). Each iteration: pushFront, then run the loop
// until the upload service has received two pieces (pieces are answered 100 ms late, a slow link), then
// remove(0) and run the loop until the row is gone. The iteration's time is the longer of the two
// phases' stalls; the counters give each phase and the plain call times. The loopback service runs
// in-process on its own threads.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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
#include <atomic>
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
#include "uploader.h"

namespace {

constexpr qint64 kFileBytes = Lyn::UploadFileInfoItem::kMaxFileBytes - 1;
constexpr int kPieceDelayMs = 100;
constexpr int kPhaseTimeoutMs = 120000;

QString g_file;
SkyvaneServers::LoopbackHttpsServer* g_server = nullptr;
SkyvaneServers::UploadService* g_upload = nullptr;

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

bool writeFile(const QString& path, qint64 size);

// The library's database of the signed-in user, with one stored upload of the 500 MiB file (as a run
// that ended during the upload leaves it).
constexpr qint64 kStoredFileBytes = 500LL * 1024 * 1024;
QString g_storedFile;

bool storeUpload(const QString& path) {
    // Stopped, and its database made by one start of its own.
    Lyn::FileSystemUploader::Destroy();
    if (!Lyn::FileSystemUploader::getInstance()) return false;
    Lyn::FileSystemUploader::Destroy();
    const QString db = QDir(PPathManager::getInstance()->getUserRootPath()).filePath(QStringLiteral("upload.db"));
    sqlite3* handle = nullptr;
    if (sqlite3_open(db.toUtf8().constData(), &handle) != SQLITE_OK) return false;
    const std::string headers = R"({"X-Dorva-Filepath":"/bench/stored.pdf","X-Key-Biz":"velto","X-Key-Uid":"10001"})";
    const std::string sql = "DELETE FROM upload_resume;INSERT INTO upload_resume VALUES('" + path.toStdString() +
                            "','','',''," + "'" + headers + "','" + Lyn::FileUtility::GetFileMd5(path).toStdString() +
                            "');";
    const bool ok = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return ok;
}

// Stops the library, drops the queue and what the service holds: the next iteration starts afresh.
void endIteration(std::unique_ptr<Lyn::FileSystemUploadTableModel>& model) {
    Lyn::FileSystemUploader::Destroy();
    QThreadPool::globalInstance()->waitForDone();
    model.reset();
    g_server->clearRequests();
    g_upload->reset();
}

// Sign-in with a large upload stored by an earlier run: the queue is made (it starts the library)
// and the loop runs until the library's worker has read the stored file for its digest. The stall is
// the longest the event loop could not run meanwhile; the digest's own time is a counter.
void BM_SignInWithA500MiBStoredUploadStall(benchmark::State& state) {
    double stall = 0, digest = 0;
    for (auto _ : state) {
        // The attempts that follow the digest fail at once and keep the record stored.
        SkyvaneServers::UploadService::Fault down;
        down.httpStatus = 500;
        g_upload->failNext(SkyvaneServers::UploadService::Endpoint::Credential, down, 1000000);
        if (!storeUpload(g_storedFile)) {
            state.SkipWithError("cannot store the upload");
            return;
        }
        std::atomic<bool> digested{false};
        QElapsedTimer clock;
        g_uploader.set_digest_observer([&digested](const std::string&) { digested = true; });
        StallMeter meter;
        meter.reset();
        clock.start();
        auto model = std::make_unique<Lyn::FileSystemUploadTableModel>();
        // The digest is read once the observer has fired and the first attempt has begun after it.
        const bool ok =
            runUntil([&] { return digested.load() && g_server->requestsTo("/filesys/ask_auth").size() > 0; });
        const double digestMs = clock.nsecsElapsed() / 1e6;
        const double stallMs = meter.longestMs();
        g_uploader.set_digest_observer(nullptr);
        endIteration(model);
        if (!ok) {
            state.SkipWithError("the stored upload was not read");
            return;
        }
        state.SetIterationTime(stallMs / 1e3);
        stall = std::max(stall, stallMs);
        digest = std::max(digest, digestMs);
    }
    state.counters["stall_ms"] = stall;
    state.counters["until_digested_ms"] = digest;
}
BENCHMARK(BM_SignInWithA500MiBStoredUploadStall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Another user signs in while the worker waits for a piece the service answers 2 s late: the queue
// hands the next file over, which starts the library in the new user's folder after stopping it. The
// stall is the longest the event loop could not run until that file reached the service.
void BM_UserSwitchDuringASlowPieceStall(benchmark::State& state) {
    constexpr int kSlowPieceMs = 2000;
    double stall = 0, handOver = 0;
    const QString second = QFileInfo(g_storedFile).dir().filePath(QStringLiteral("second.pdf"));
    if (!writeFile(second, 4096)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        PLoginManager::getInstance()->updateLoginInfo(R"({"uid":10001,"token":"t-10001","phoneno":"13800000001"})");
        PPathManager::getInstance()->setUserId(QStringLiteral("teacher"));
        SkyvaneServers::UploadService::Fault slow;
        slow.delayMs = kSlowPieceMs;
        g_upload->failNext(SkyvaneServers::UploadService::Endpoint::Piece, slow, 1000000);
        auto model = std::make_unique<Lyn::FileSystemUploadTableModel>();
        model->pushFront(QStringLiteral("/bench/"), g_file, false);
        if (!runUntil([] { return g_server->requestsTo("/upload").size() >= 1; })) {
            state.SkipWithError("the upload did not start");
            return;
        }
        g_upload->reset();
        PLoginManager::getInstance()->updateLoginInfo(R"({"uid":10002,"token":"t-10002","phoneno":"13800000002"})");
        PPathManager::getInstance()->setUserId(QStringLiteral("student"));
        StallMeter meter;
        meter.reset();
        QElapsedTimer clock;
        clock.start();
        model->pushFront(QStringLiteral("/bench/"), second, false);
        const bool ok = runUntil([] {
            for (const auto& r : g_server->requestsTo("/upload")) {
                if (r.header("X-Key-Uid") == "10002") return true;
            }
            return false;
        });
        const double stallMs = meter.longestMs();
        const double handOverMs = clock.nsecsElapsed() / 1e6;
        endIteration(model);
        if (!ok) {
            state.SkipWithError("the second user's file did not go");
            return;
        }
        state.SetIterationTime(stallMs / 1e3);
        stall = std::max(stall, stallMs);
        handOver = std::max(handOver, handOverMs);
    }
    state.counters["stall_ms"] = stall;
    state.counters["until_sent_ms"] = handOver;
}
BENCHMARK(BM_UserSwitchDuringASlowPieceStall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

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
    g_upload = &upload;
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
    g_storedFile = home.filePath(QStringLiteral("stored.pdf"));
    if (!writeFile(g_file, kFileBytes) || !writeFile(g_storedFile, kStoredFileBytes)) {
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
