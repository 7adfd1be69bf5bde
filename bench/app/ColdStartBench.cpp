// Cold start of the program beside a minimal Qt Widgets program, in one run: each iteration starts the
// program under a fresh home with "noCheckUpdate" and times it until its log holds "RUN TIME:show login"
// (the login window is up and its automatic login started), then reads its resident memory; the peer is
// timed until it printed that its one frameless dialog is shown. Both get the same display (DISPLAY, an
// Xvfb in practice); without one the benchmarks skip. Resident memory is given for the last start
// (rss_MB) and as the largest of all starts (rss_max_MB).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include "ProcessMemory.h"

namespace {

bool logHolds(const QString& dir, const QByteArray& needle) {
    for (const QString& name : QDir(dir).entryList({QStringLiteral("Skyvane_*.txt")}, QDir::Files)) {
        QFile file(dir + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) return true;
    }
    return false;
}

void stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

void BM_SkyvaneColdStartToLoginWindow(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Skyvane");
    double rss = 0;
    double rssMax = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        const QString logDir = home.path() + QStringLiteral("/.local/share/Skyvane/log");
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProgram(program);
        process.setArguments({QStringLiteral("noCheckUpdate")});
        state.ResumeTiming();
        process.start();
        bool up = false;
        if (process.waitForStarted(10000)) {
            // Polled every 2 ms; waiting on the process also notices when it ends early.
            while (!(up = logHolds(logDir, QByteArrayLiteral("RUN TIME:show login"))) && !process.waitForFinished(2)) {
            }
        }
        state.PauseTiming();
        if (!up) {
            state.SkipWithError("the program ended before its login window");
            break;
        }
        rss = SkyvaneBench::residentMb(process.processId());
        rssMax = std::max(rssMax, rss);
        stop(process);
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = rss;
    state.counters["rss_max_MB"] = rssMax;
}

void BM_MinimalDialogColdStart(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_app_minimal_dialog");
    double rss = 0;
    double rssMax = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(program, QStringList{});
        bool shown = false;
        QByteArray out;
        while (process.waitForReadyRead(10000)) {
            out += process.readAllStandardOutput();
            if (out.contains("shown")) {
                shown = true;
                break;
            }
        }
        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("the peer showed nothing");
            break;
        }
        rss = SkyvaneBench::residentMb(process.processId());
        rssMax = std::max(rssMax, rss);
        stop(process);
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = rss;
    state.counters["rss_max_MB"] = rssMax;
}

BENCHMARK(BM_SkyvaneColdStartToLoginWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_MinimalDialogColdStart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
