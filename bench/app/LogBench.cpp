// One Ruv line through Lyn::Log to its file, against the same line through spdlog's asynchronous
// logger, from 1, 4 and 16 threads. What is measured is the caller's cost per line.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "Base/log/Log.h"
#include "Common/Log/RuvLog.h"
#include "GlobalInit.h"

namespace {

// A fixed count per thread keeps the queues of both loggers within memory at 16 threads.
constexpr int kLinesPerThread = 100000;
std::shared_ptr<spdlog::logger> g_spdlog;

void BM_LynLog(benchmark::State& state) {
    for (auto _ : state) {
        RUV_LOG_INFO(QStringLiteral("Start log process:uploadProcPath=/opt/skyvane/bin/skyvane_loguploader ,ret=true "));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LynLog)->Threads(1)->Threads(4)->Threads(16)->Iterations(kLinesPerThread)->UseRealTime();

void BM_SpdlogAsync(benchmark::State& state) {
    for (auto _ : state) {
        SPDLOG_LOGGER_INFO(g_spdlog, "Start log process:uploadProcPath=/opt/skyvane/bin/skyvane_loguploader ,ret=true ");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpdlogAsync)->Threads(1)->Threads(4)->Threads(16)->Iterations(kLinesPerThread)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toUtf8());
    QCoreApplication::setApplicationName("Skyvane");
    QCoreApplication app(argc, argv);

    Ruv::setLogTypes(Ruv::PLOG_TYPE(29));
    Ruv::setLogHandler(GlobalLogHandler);
    Lyn::Log::GetInstance().SetKey("Skyvane");
    Lyn::Log::GetInstance().Init(QStringList{"bench"});

    spdlog::init_thread_pool(8192, 1);
    g_spdlog = spdlog::create_async<spdlog::sinks::basic_file_sink_mt>(
        "bench", (home.path() + "/spdlog.txt").toStdString(), true);
    g_spdlog->set_pattern("%Y-%m-%d %H:%M:%S.%e[%l]:[F:%s]  [LN:%#]  [FUN:%!]  [TID:%t]  [C:%v]\r");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    spdlog::shutdown();
    Lyn::Log::GetInstance().UnInit();
    return 0;
}
