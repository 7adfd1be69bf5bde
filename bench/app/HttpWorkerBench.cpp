// 1,000 POSTs to the loopback HTTPS service through the HTTP worker thread, against 1,000 through one
// curl_multi loop written plainly here, with the same header lines, body, TLS verification and number
// of transfers in flight.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "Base/ServerConfig.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "LoopbackHttpsServer.h"
#include "TestCertificates.h"

namespace {

// Main brings up a local TLS server, writes a config file naming its CA certificate, starts the
// worker thread and then runs the two benchmarks. Both read the server address and CA path from
// globals, so main fills these before any benchmark runs. Each benchmark keeps a sliding window of
// transfers: a first batch is started, and every completion starts one more until all are under
// way. At the end the worker is stopped before the server.
constexpr int kPosts = 1000;
// Transfers in flight at once in both variants (the server's listen backlog stays below this).
constexpr int kInFlight = 32;

SkyvaneServers::LoopbackHttpsServer* g_server = nullptr;
QString g_caFile;
const QByteArray kBody = R"({"course_id":"c-1","uid":4000000000,"page":1,"size":20})";

QString postUrl() { return g_server->url(QStringLiteral("/bench/post")); }

void BM_WorkerThread1000Posts(benchmark::State& state) {
    auto* manager = Lyn::GlobalNetworkManager::GetInstance();
    for (auto _ : state) {
        int started = 0;
        int done = 0;
        int failed = 0;
        QEventLoop loop;
        // A std::function, because the completion handler has to call it again by name. Capturing
        // this frame's locals by reference works since loop.exec() returns only after the last
        // reply has been counted.
        std::function<void()> startOne = [&] {
            Lyn::HttpRequest request;
            request.setUrl(postUrl());
            request.setJsonRequestHeader();
            request.setData(kBody);
            Lyn::HttpReply* reply = manager->post(request);
            ++started;
            QObject::connect(reply, &Lyn::HttpReply::finished, reply, [&, reply] {
                if (reply->hasError()) ++failed;
                reply->deleteLater();
                // The first 32 calls come from the loop below, the next 968 from completions; the
                // last 32 completions only count, and the 1000th ends the event loop.
                if (++done == kPosts) loop.quit();
                if (started < kPosts) startOne();
            });
        };
        for (int i = 0; i < kInFlight; ++i) startOne();
        loop.exec();
        if (failed) state.SkipWithError("a POST failed");
    }
    state.SetItemsProcessed(state.iterations() * kPosts);
}
// Wall time is what counts here, since the transfers run on the worker thread and this thread's
// CPU time would miss them.
BENCHMARK(BM_WorkerThread1000Posts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The caller owns the returned handle. curl copies the URL and CA path but keeps only pointers to
// the body, the header list and the sink, so those three must outlive the transfer.
CURL* plainHandle(curl_slist* headers, const QByteArray& url, const QByteArray& ca, QByteArray* sink) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.constData());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(kBody.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca.constData());
    // Zero turns off curl's cache of the parsed CA store, so every new connection loads the CA
    // file again.
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The unary plus turns the lambda into a plain function pointer, which a variadic call needs.
    // Returning fewer bytes than were offered would make curl abort the transfer.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
        static_cast<QByteArray*>(u)->append(d, static_cast<int>(s * n));
        return s * n;
    });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, sink);
    return easy;
}

void BM_PlainCurlMulti1000Posts(benchmark::State& state) {
    // The same 24 header lines the client sends.
    Lyn::HttpRequest model;
    model.setJsonRequestHeader();
    curl_slist* headers = nullptr;
    // Connection:close prevents connection reuse, so each POST pays for its own TCP connect and
    // TLS handshake.
    for (const QString& line : model.headerLines() + Lyn::HttpRequest::standardHeaderLines() +
                                   QStringList{QStringLiteral("Connection:close")}) {
        headers = curl_slist_append(headers, line.toLatin1().constData());
    }
    const QByteArray url = postUrl().toUtf8();
    const QByteArray ca = g_caFile.toLocal8Bit();
    for (auto _ : state) {
        CURLM* multi = curl_multi_init();
        // Sized once up front: handles hold pointers to the elements, which a growing vector would
        // move. The started counter doubles as the index of the next sink.
        std::vector<QByteArray> sinks(kPosts);
        int started = 0;
        int done = 0;
        int failed = 0;
        for (; started < kInFlight; ++started) curl_multi_add_handle(multi, plainHandle(headers, url, ca, &sinks[started]));
        int running = 0;
        while (done < kPosts) {
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                if (msg->data.result != CURLE_OK) ++failed;
                curl_multi_remove_handle(multi, msg->easy_handle);
                curl_easy_cleanup(msg->easy_handle);
                ++done;
                if (started < kPosts) {
                    curl_multi_add_handle(multi, plainHandle(headers, url, ca, &sinks[started]));
                    ++started;
                }
            }
            // Wakes early on socket activity. Without the check, the last round would sleep up to
            // a second with nothing left to wait for, and that would be timed.
            if (done < kPosts) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        curl_multi_cleanup(multi);
        if (failed) state.SkipWithError("a POST failed");
    }
    // Freed only after the last iteration, as every handle shares this one list.
    curl_slist_free_all(headers);
    state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(BM_PlainCurlMulti1000Posts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // Set before any path lookup, so the config below lands in the temporary directory and not in
    // the user's own data.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    QCoreApplication app(argc, argv);

    const SkyvaneServers::TlsIdentity identity =
        SkyvaneServers::TestCertificates::create(home.filePath(QStringLiteral("certs")), QStringLiteral("bench"));
    SkyvaneServers::LoopbackHttpsServer server(identity);
    server.on("POST", "/bench/post", [](const SkyvaneServers::ServedRequest&) {
        return SkyvaneServers::ServedReply::envelope(0, QStringLiteral("ok"));
    });
    if (!identity.isValid() || !server.start()) {
        std::fprintf(stderr, "cannot start the loopback service\n");
        return 1;
    }
    g_server = &server;
    g_caFile = identity.caFile;
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(appData);
    QFile config(appData + QStringLiteral("/config"));
    if (!config.open(QIODevice::WriteOnly)) return 1;
    config.write(QStringLiteral("ENV=rd\nCA_CERT_FILE=%1\n").arg(identity.caFile).toUtf8());
    // Closing flushes the file to disk before ServerConfig is first touched on the next line.
    config.close();
    Lyn::ServerConfig::GetInstance();
    Lyn::GlobalNetworkManager::GetInstance()->startThread();

    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();

    Lyn::GlobalNetworkManager::GetInstance()->exitThread();
    server.stop();
    return 0;
}
