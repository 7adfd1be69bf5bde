// A 100 MiB file from the loopback HTTPS service through PDownloadObject (HEAD, 1 MiB ranged GETs, 4 in
// flight, the state file rewritten per chunk) against libcurl alone fetching the same file in one GET
// into a file, with the same TLS verification and CA. The service runs in a child process (this
// program with --serve), so the memory figures are the client's alone: "peak_MiB" is the highest
// resident size during one download above the resident size at its start (the kernel's peak counter
// is reset before each download), after one small warm-up download of each kind. The files go to a
// temporary folder (TMPDIR: a disk folder by default; TMPDIR=/dev/shm shows the figures without the
// disk's flush cost).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvLog.h"
#include "Common/network/PDownloadObject.h"
#include "Common/network/PDownloadSettings.h"
#include "LoopbackHttpsServer.h"
#include "StaticFileEndpoint.h"
#include "TestCertificates.h"

namespace {

constexpr int kFileBytes = 100 * 1048576;
const char* const kPath = "/files/bench.bin";
// A small file fetched once by each variant before the measurements: the TLS library, the CA store, the
// network threads are set up then, so the figures are the download's own.
constexpr int kWarmUpBytes = 65536;
const char* const kWarmUpPath = "/files/warmup.bin";

QString g_url;
qint64 g_servicePid = 0;
QString g_caFile;
QString g_dir;

// Resident and peak resident size of this process in KiB (/proc/self/status).
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
    return -1;
}

// Sets the peak resident size back to the current one.
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

struct MemoryWindow {
    long startKiB = 0;
    void begin() {
        resetPeak();
        startKiB = statusKiB("VmRSS");
    }
    double peakMiBAbove() const { return (statusKiB("VmHWM") - startKiB) / 1024.0; }
};

// CPU time of the service process in ms (user + system), from /proc/<pid>/stat.
double serviceCpuMs() {
    std::ifstream stat("/proc/" + std::to_string(g_servicePid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

void removeDownload(const QString& target) {
    QFile::remove(target);
    QFile::remove(target + QStringLiteral(".temp"));
    QFile::remove(target + QStringLiteral(".cfg.ini"));
}

// The downloader's bookkeeping alone: the state file saved 100 times (once per chunk of the file) in
// the same folder, which shows what the folder's file system charges for the flushed rewrites.
void BM_StateFile100Saves(benchmark::State& state) {
    const QString target = g_dir + QStringLiteral("/state.bin");
    for (auto _ : state) {
        state.PauseTiming();
        removeDownload(target);
        PDownloadSettings settings(target);
        settings.update(target, kFileBytes, QByteArrayLiteral("Sun, 20 Dec 2026 10:00:00 GMT"));
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) settings.saveSettings();
    }
    removeDownload(target);
}
BENCHMARK(BM_StateFile100Saves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// One download through PDownloadObject; its final status.
int downloadWithObject(const QString& target, const QString& url, QString* error) {
    PDownloadObject object(target, url, nullptr);
    QEventLoop loop;
    QObject::connect(&object, &PDownloadObject::sigStateUpdated, &loop, [&loop](int status) {
        if (status == PDownloadObject::STATUS_CANCELED || status == PDownloadObject::STATUS_ERROR ||
            status == PDownloadObject::STATUS_FINISHED) {
            loop.quit();
        }
    });
    object.start();
    loop.exec();
    if (error) *error = object.lastError();
    return object.status();
}

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    return std::fwrite(data, size, count, static_cast<FILE*>(user)) * size;
}

// One GET with libcurl alone into a file; true when the whole file came with status 200.
bool downloadWithCurl(const QString& target, const QString& url, qint64 expectedBytes) {
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray ca = g_caFile.toLocal8Bit();
    FILE* out = std::fopen(QFile::encodeName(target).constData(), "wb");
    if (!out) return false;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, out);
    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    std::fclose(out);
    return code == CURLE_OK && status == 200 && QFileInfo(target).size() == expectedBytes;
}

void BM_PDownloadObject100MiB(benchmark::State& state) {
    const QString target = g_dir + QStringLiteral("/object.bin");
    double peak = 0;
    double firstPeak = -1;
    const double serviceStart = serviceCpuMs();
    for (auto _ : state) {
        state.PauseTiming();
        removeDownload(target);
        MemoryWindow memory;
        memory.begin();
        state.ResumeTiming();

        QString error;
        const int status = downloadWithObject(target, g_url, &error);

        state.PauseTiming();
        const double thisPeak = memory.peakMiBAbove();
        if (firstPeak < 0) firstPeak = thisPeak; else peak = std::max(peak, thisPeak);
        if (status != PDownloadObject::STATUS_FINISHED || QFileInfo(target).size() != kFileBytes) {
            state.SkipWithError(qPrintable(QStringLiteral("download failed: ") + error));
        }
        // Actions and replies go on the next turns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileBytes));
    state.counters["first_peak_MiB"] = firstPeak;
    state.counters["peak_MiB"] = peak;
    state.counters["service_cpu_ms"] = (serviceCpuMs() - serviceStart) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PDownloadObject100MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void BM_Libcurl100MiB(benchmark::State& state) {
    const QString target = g_dir + QStringLiteral("/curl.bin");
    double peak = 0;
    double firstPeak = -1;
    const double serviceStart = serviceCpuMs();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        MemoryWindow memory;
        memory.begin();
        state.ResumeTiming();

        const bool ok = downloadWithCurl(target, g_url, kFileBytes);

        state.PauseTiming();
        const double thisPeak = memory.peakMiBAbove();
        if (firstPeak < 0) firstPeak = thisPeak; else peak = std::max(peak, thisPeak);
        if (!ok) state.SkipWithError("curl download failed");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileBytes));
    state.counters["first_peak_MiB"] = firstPeak;
    state.counters["peak_MiB"] = peak;
    state.counters["service_cpu_ms"] = (serviceCpuMs() - serviceStart) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Libcurl100MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// The child: the loopback service with the file, until it is killed.
int serve(int argc, char** argv, const QString& dir) {
    QCoreApplication app(argc, argv);
    const SkyvaneServers::TlsIdentity identity =
        SkyvaneServers::TestCertificates::create(dir, QStringLiteral("bench"));
    SkyvaneServers::LoopbackHttpsServer server(identity);
    SkyvaneServers::StaticFileEndpoint file(server, kPath);
    QByteArray content(kFileBytes, '\0');
    char* bytes = content.data();
    for (quint64 i = 0; i < static_cast<quint64>(kFileBytes); ++i) bytes[i] = static_cast<char>((i * 131 + i / 4099) % 251);
    file.setContent(content);
    file.setLastModified("Sun, 20 Dec 2026 10:00:00 GMT");
    SkyvaneServers::StaticFileEndpoint warmUp(server, kWarmUpPath);
    warmUp.setContent(content.left(kWarmUpBytes));
    if (!identity.isValid() || !server.start()) return 1;
    std::printf("%s\n%s\n", qPrintable(server.url(QString::fromLatin1(kPath))), qPrintable(identity.caFile));
    std::fflush(stdout);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--serve") return serve(argc, argv, QString::fromLocal8Bit(argv[2]));

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    QCoreApplication app(argc, argv);
    g_dir = home.path();

    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--serve"), home.filePath(QStringLiteral("certs"))});
    // It prints its URL and its CA file, one line each.
    QByteArray announced;
    QDeadlineTimer deadline(60000);
    while (service.waitForStarted() && announced.count('\n') < 2 && !deadline.hasExpired()) {
        service.waitForReadyRead(1000);
        announced += service.readAllStandardOutput();
    }
    const QList<QByteArray> lines = announced.split('\n');
    if (lines.size() < 3) {
        std::fprintf(stderr, "cannot start the loopback service\n");
        return 1;
    }
    g_servicePid = service.processId();
    g_url = QString::fromUtf8(lines.at(0));
    g_caFile = QString::fromUtf8(lines.at(1));

    // The program trusts the service's CA through its "config" file, as the local service sets it up.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(appData);
    QFile config(appData + QStringLiteral("/config"));
    if (!config.open(QIODevice::WriteOnly)) return 1;
    config.write(QStringLiteral("ENV=rd\nCA_CERT_FILE=%1\n").arg(g_caFile).toUtf8());
    config.close();
    Lyn::ServerConfig::GetInstance();
    // The program logs through its log thread; the benchmark drops the lines (no handler) but builds them.
    Ruv::setLogLevel(Ruv::LOG_LEVEL_INFO);

    const QString warmUpUrl = g_url.left(g_url.indexOf(QLatin1String(kPath))) + QLatin1String(kWarmUpPath);
    if (downloadWithObject(g_dir + QStringLiteral("/warmup-object.bin"), warmUpUrl, nullptr) !=
            PDownloadObject::STATUS_FINISHED ||
        !downloadWithCurl(g_dir + QStringLiteral("/warmup-curl.bin"), warmUpUrl, kWarmUpBytes)) {
        std::fprintf(stderr, "the warm-up download failed\n");
        return 1;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();

    service.kill();
    service.waitForFinished();
    return 0;
}
