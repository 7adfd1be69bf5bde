// The demo of scripts/run.sh at rest: the local service and its three demo hosts (skyvane-hostdriver, each
// publishing the synthetic camera into its running class), started as run.sh starts them. Once every host
// publishes its camera and a few seconds have settled, the CPU time of the service and of the hosts is read
// over a window (/proc/<pid>/stat) as a share of one core: hosts_cpu_pct (the three together), service_cpu_pct
// and total_cpu_pct. The hosts run once with the display the benchmark has (display:1, an Xvfb under
// scripts/bench.sh; skipped without DISPLAY) and once without any (display:0). Aim: under half a core in all.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

#include "ProcessMemory.h"

namespace {

constexpr int kStartBudgetMs = 120000;
constexpr int kSettleMs = 3000;
constexpr int kWindowMs = 20000;

struct Host {
    const char* phone;
    const char* course;
};
// The demo hosts of scripts/run.sh and their classes.
constexpr Host kHosts[] = {{"13800000011", "900011"}, {"13800000012", "900012"}, {"13800000014", "900014"}};

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// Reads the process's output until a line starting with `prefix` arrives; false when it ends first or the
// budget runs out.
bool waitForLine(QProcess& process, const QByteArray& prefix, QByteArray* line, const QElapsedTimer& since) {
    for (;;) {
        while (process.canReadLine()) {
            const QByteArray got = process.readLine().trimmed();
            if (got.startsWith(prefix)) {
                if (line) *line = got;
                return true;
            }
            if (got.startsWith("failed")) return false;
        }
        if (process.state() == QProcess::NotRunning || since.elapsed() > kStartBudgetMs) return false;
        process.waitForReadyRead(200);
    }
}

void BM_DemoHostsAtRest(benchmark::State& state) {
    const bool display = state.range(0) != 0;
    if (display && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString config = dir.path() + QStringLiteral("/data/Skyvane/config");
        QDir().mkpath(dir.path() + QStringLiteral("/data/Skyvane"));
        QProcess service;
        service.setProcessChannelMode(QProcess::MergedChannels);
        service.start(bin + QStringLiteral("/skyvane-localservice"),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"),
                       dir.path() + QStringLiteral("/service"), QStringLiteral("--write-config"), config});
        QElapsedTimer since;
        since.start();
        if (!waitForLine(service, "listening ", nullptr, since)) {
            state.SkipWithError("the local service did not start");
            stop(service);
            return;
        }
        std::vector<std::unique_ptr<QProcess>> hosts;
        bool started = true;
        for (const Host& host : kHosts) {
            const QString data = dir.path() + QStringLiteral("/host-") + QLatin1String(host.phone);
            QDir().mkpath(data + QStringLiteral("/Skyvane"));
            QFile::copy(config, data + QStringLiteral("/Skyvane/config"));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), data);
            if (!display) env.remove(QStringLiteral("DISPLAY"));
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(env);
            process->setProcessChannelMode(QProcess::MergedChannels);
            process->start(bin + QStringLiteral("/skyvane-hostdriver"),
                           {QLatin1String(host.phone), QStringLiteral("skyvane123"), QLatin1String(host.course)});
            hosts.push_back(std::move(process));
        }
        for (auto& host : hosts) {
            QByteArray line;
            if (!waitForLine(*host, "camera ", &line, since) || line != "camera 0") started = false;
        }
        double hostsCpu = 0, serviceCpu = 0;
        if (started) {
            QThread::msleep(kSettleMs);
            std::vector<double> before;
            for (auto& host : hosts) before.push_back(SkyvaneBench::cpuSeconds(host->processId()));
            const double serviceBefore = SkyvaneBench::cpuSeconds(service.processId());
            QElapsedTimer window;
            window.start();
            QThread::msleep(kWindowMs);
            const double seconds = static_cast<double>(window.elapsed()) / 1000.0;
            for (size_t i = 0; i < hosts.size(); ++i)
                hostsCpu += SkyvaneBench::cpuSeconds(hosts[i]->processId()) - before[i];
            serviceCpu = SkyvaneBench::cpuSeconds(service.processId()) - serviceBefore;
            hostsCpu = 100.0 * hostsCpu / seconds;
            serviceCpu = 100.0 * serviceCpu / seconds;
            state.SetIterationTime(seconds);
        }
        for (auto& host : hosts) stop(*host);
        stop(service);
        if (!started) {
            state.SkipWithError("a demo host did not publish its camera");
            return;
        }
        state.counters["hosts_cpu_pct"] = hostsCpu;
        state.counters["service_cpu_pct"] = serviceCpu;
        state.counters["total_cpu_pct"] = hostsCpu + serviceCpu;
    }
}
BENCHMARK(BM_DemoHostsAtRest)->ArgName("display")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
