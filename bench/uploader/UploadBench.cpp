// 100 MiB to the loopback upload service through the upload library (hand-over to its worker, the
// file's MD5, credential, try-upload, a 1024-byte first piece and 256 KiB pieces, each its own HTTPS
// exchange as the service closes every connection), against a plain libcurl loop that computes the
// same MD5, asks for a session and posts the same 256 KiB pieces with the same header lines over one
// reused handle; and MD5::md5file against QCryptographicHash on one file.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/random.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AuthTable.h"
#include "LoopbackHttpsServer.h"
#include "MD5.h"
#include "TestCertificates.h"
#include "UploadService.h"
#include "upload_sdk.h"

namespace {

// Compares two ways of sending one generated 100 MiB file to a local HTTPS service, and two ways
// of computing its MD5. The main function starts the service, writes the configuration and the
// file, and starts the upload library before the benchmarks run; they reach all of this through
// the globals below. The library run hands the file over and sleeps until the progress callback
// reports 100 percent. The plain run fetches a session and then posts the pieces itself, one after
// the other, on the calling thread.
constexpr qint64 kFileBytes = 100 * 1024 * 1024;
// The file is an exact multiple of this: 104857600 / 262144 = 400 pieces, with no short one at the
// end.
constexpr size_t kPieceBytes = 262144;

SkyvaneServers::LoopbackHttpsServer* g_server = nullptr;
// Filled once in main and used by the service, the written configuration and askSession alike; all
// three must hold the same table for the tokens to match.
AuthTable::Bytes g_table{};
QString g_caFile;
std::string g_file;
std::string g_dataDir;
std::string g_configDir;
std::mutex g_doneMutex;
std::condition_variable g_doneCond;
// Guarded by g_doneMutex; set by onProgress and cleared before each library upload.
bool g_done = false;

// Reports below 100 return before taking the lock. The flag is set under the mutex, so the waiting
// benchmark cannot miss the change between testing it and going to sleep.
void onProgress(const char*, int percent, void*) {
    if (percent != 100) return;
    std::lock_guard<std::mutex> lock(g_doneMutex);
    g_done = true;
    g_doneCond.notify_all();
}

// libcurl may deliver one response in several calls, hence the append. Returning anything other
// than the full byte count would make it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Peer and host name are both verified, against the CA file made for this run. The zero cache
// timeout stops libcurl from keeping the parsed CA store between connections. Both askSession and
// the piece loop apply these options.
void tls(CURL* h) {
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CAINFO, g_caFile.toLocal8Bit().constData());
    curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
}

// A session from the credential service (outside the timed part of the plain loop).
bool askSession(std::string& session, std::string& token) {
    AuthTable::Bytes nonce{};
    // A short read counts as failure too, since the nonce would be only partly random.
    if (getrandom(nonce.data(), nonce.size(), 0) != static_cast<ssize_t>(nonce.size())) return false;
    CURL* h = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("X-Key: " + AuthTable::xKey(nonce)).c_str());
    // Computed from the same nonce that X-Key carries, so the two lines belong together.
    headers = curl_slist_append(headers, ("X-Token: " + AuthTable::xToken(nonce, g_table)).c_str());
    std::string body;
    const QByteArray url = g_server->url(QStringLiteral("/filesys/ask_auth")).toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    tls(h);
    const CURLcode rc = curl_easy_perform(h);
    // libcurl does not copy a header list, so it may be freed only after the transfer has ended.
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    if (rc != CURLE_OK) return false;
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    // The "msg" field is a string that itself holds JSON text, so it is parsed a second time.
    const QJsonObject credit = QJsonDocument::fromJson(reply.value("msg").toString().toUtf8()).object();
    session = credit.value("session_id").toString().toStdString();
    token = credit.value("token").toString().toStdString();
    // Malformed JSON at either level gives an empty object and so an empty session, which is
    // reported here as failure. The token is not checked.
    return !session.empty();
}

void BM_UploadLibrary100MiB(benchmark::State& state) {
    register_progress(&onProgress, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        g_server->clearRequests();
        {
            std::lock_guard<std::mutex> lock(g_doneMutex);
            // Without this reset the true left by the previous iteration would end the wait at
            // once.
            g_done = false;
        }
        state.ResumeTiming();
        std::map<std::string, std::string> headers{
            {"X-Key-Biz", "velto"}, {"X-Key-Uid", "1001"}, {"X-Key-Telephone", "13800138000"}, {"X-File-Type", "7"}};
        // Zero means only that the file was accepted; the end of the upload is learned from
        // onProgress.
        if (upload_file(g_file.c_str(), headers) != 0) {
            state.SkipWithError("upload_file refused the file");
            break;
        }
        std::unique_lock<std::mutex> lock(g_doneMutex);
        // The predicate covers an upload that finishes before the wait begins, as well as spurious
        // wake-ups.
        g_doneCond.wait(lock, [] { return g_done; });
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_PlainCurlLoop100MiB(benchmark::State& state) {
    const QByteArray url = g_server->url(QStringLiteral("/upload")).toUtf8();
    std::vector<char> piece(kPieceBytes);
    for (auto _ : state) {
        state.PauseTiming();
        g_server->clearRequests();
        state.ResumeTiming();
        // What the same header lines need: the file's MD5 ("X-File-Md5") and a session.
        const std::string md5 = MD5::md5file(g_file);
        std::string session;
        std::string token;
        if (!askSession(session, token)) {
            state.SkipWithError("no session");
            break;
        }
        FILE* file = std::fopen(g_file.c_str(), "rb");
        CURL* h = curl_easy_init();
        // Built anew in each iteration because session and token change; within one upload only
        // the range line differs from piece to piece.
        const std::string fixed[] = {
            "Session-Id: " + session,
            "X-Token: " + token,
            "Content-Disposition: attachment; filename=\"bench.bin\"",
            "X-Client-Ts: 1700000000000",
            "X-File-Md5: " + MD5::md5(md5 + "bench.bin"),
            "X-Sdk-Version: 1_3_0",
        };
        const std::string ext[] = {
            "Forward-Service-Name: default",
            "X-File-Type: 7",
            "X-Key-Biz: velto",
            "X-Key-Filekey: bench.bin",
            "X-Key-Order-Id: 0",
            "X-Key-Telephone: 13800138000",
            "X-Key-Uid: 1001",
            "X-Track-Step: 698",
        };
        bool failed = false;
        long status = 0;
        for (qint64 offset = 0; offset < kFileBytes && !failed; offset += static_cast<qint64>(kPieceBytes)) {
            const size_t length = std::fread(piece.data(), 1, kPieceBytes, file);
            curl_slist* lines = nullptr;
            for (const std::string& line : fixed) lines = curl_slist_append(lines, line.c_str());
            char range[96];
            // The end of the range is inclusive: the first piece gives "bytes 0-262143/104857600",
            // the last "bytes 104595456-104857599/104857600".
            std::snprintf(range, sizeof range, "X-Content-Range: bytes %lld-%lld/%lld", static_cast<long long>(offset),
                          static_cast<long long>(offset + static_cast<qint64>(length) - 1),
                          static_cast<long long>(kFileBytes));
            lines = curl_slist_append(lines, range);
            lines = curl_slist_append(lines, "Content-Type: application/octet-stream");
            for (const std::string& line : ext) lines = curl_slist_append(lines, line.c_str());
            std::string reply;
            curl_easy_setopt(h, CURLOPT_URL, url.constData());
            curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
            curl_easy_setopt(h, CURLOPT_TIMEOUT, 30L);
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, lines);
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            // libcurl keeps only the pointer, so the buffer must stay unchanged until the transfer
            // returns.
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, piece.data());
            // The explicit size is needed because the data is binary and may contain zero bytes,
            // where a string length would stop.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(length));
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
            // The reply string lives for one piece only, so the reused handle must be pointed at
            // the new one each time.
            curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
            tls(h);
            failed = curl_easy_perform(h) != CURLE_OK;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            curl_slist_free_all(lines);
            // Either status lets the loop go on to the next piece.
            if (status != 201 && status != 200) failed = true;
        }
        curl_easy_cleanup(h);
        std::fclose(file);
        // After the last piece only 200 counts as a finished upload; a closing 201 is an error.
        if (failed || status != 200) {
            state.SkipWithError("a piece failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_Md5FileUploadLibrary(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MD5::md5file(g_file));
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_Md5FileQCryptographicHash(benchmark::State& state) {
    for (auto _ : state) {
        // Opened afresh in each iteration, so hashing starts at the first byte; addData then reads
        // the device to its end.
        QFile file(QString::fromStdString(g_file));
        file.open(QIODevice::ReadOnly);
        QCryptographicHash hash(QCryptographicHash::Md5);
        hash.addData(&file);
        benchmark::DoNotOptimize(hash.result().toHex());
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

// Wall-clock time is used because the benchmark thread sleeps during the upload, and its CPU time
// would leave out the work done elsewhere. Three iterations in three repetitions make nine
// uploads.
BENCHMARK(BM_UploadLibrary100MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_PlainCurlLoop100MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
// No iteration count is fixed here: the benchmark library picks one that fills at least two
// seconds.
BENCHMARK(BM_Md5FileUploadLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(BM_Md5FileQCryptographicHash)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const SkyvaneServers::TlsIdentity identity =
        SkyvaneServers::TestCertificates::create(dir.filePath(QStringLiteral("certs")), QStringLiteral("bench"));
    SkyvaneServers::LoopbackHttpsServer server(identity);
    g_table = SkyvaneServers::UploadService::randomTable();
    SkyvaneServers::UploadService service(server, g_table);
    service.install();
    service.setKeepContent(false);
    if (!identity.isValid() || !server.start()) {
        std::fprintf(stderr, "cannot start the loopback service\n");
        return 1;
    }
    // Points at a local of main, which is valid because the benchmarks run before main returns.
    g_server = &server;
    g_caFile = identity.caFile;
    g_dataDir = dir.filePath(QStringLiteral("data")).toStdString();
    g_configDir = dir.filePath(QStringLiteral("config")).toStdString();
    QDir().mkpath(QString::fromStdString(g_dataDir));
    if (!SkyvaneServers::UploadService::writeConfig(QString::fromStdString(g_configDir), server, identity.caFile,
                                                    g_table)) {
        return 1;
    }
    g_file = g_dataDir + "/bench.bin";
    {
        // The inner scope closes the file and so flushes it before the library or a benchmark
        // opens it.
        QFile file(QString::fromStdString(g_file));
        if (!file.open(QIODevice::WriteOnly)) return 1;
        QByteArray block(1 << 20, '\0');
        // The fixed start value gives the same content in each run. It must not be zero, as the
        // shifts and XORs below would then yield zero for ever.
        uint32_t x = 88172645u;
        // Writes 100 blocks of 1 MiB. The generator state carries over from block to block, so
        // they do not repeat one another.
        for (qint64 written = 0; written < kFileBytes; written += block.size()) {
            for (char& c : block) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                c = static_cast<char>(x);
            }
            file.write(block);
        }
    }
    // Comes after the service is listening and the configuration has been written, as it is given
    // that directory.
    if (!init_upload_sdk(g_dataDir, g_configDir, nullptr, nullptr)) {
        std::fprintf(stderr, "the upload library did not start\n");
        return 1;
    }
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    // The library is shut down while the service is still up, and only then is the server stopped.
    destroy_upload_sdk();
    server.stop();
    return 0;
}
