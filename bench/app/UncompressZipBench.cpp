// Unpacking a large zip courseware package (10,000 files, 200 MiB) through Lyn::UncompressZipTask beside
// Debian's "unzip -q" on the same archive in the same run, and the cache solver's tree check of the
// unpacked package (the walk of every file, and the check of a package marked complete).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "ClassroomWindow/Canvas/Base/CoursewareCacheSolver.h"
#include "Common/core/FileUtility.h"
#include "MainWindow/Schedule/Cache/UncompressZipTask.h"
#include "ZipArchiveWriter.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kFilesPerFolder = 100;
constexpr qint64 kPackageBytes = 200LL * 1024 * 1024;

struct Package {
    QTemporaryDir dir;
    QString zip;
    QString unpacked;  // a tree made by the unpacking, for the tree check
    bool ok = false;
};

Package& package() {
    static Package made;
    static const bool built = [] {
        made.zip = made.dir.filePath(QStringLiteral("package.zip"));
        const int fileBytes = static_cast<int>(kPackageBytes / kFiles);
        QList<SkyvaneServers::ZipArchiveWriter::Entry> entries;
        entries.reserve(kFiles + kFiles / kFilesPerFolder);
        quint32 seed = 12345;
        for (int i = 0; i < kFiles; ++i) {
            const int folder = i / kFilesPerFolder;
            if (i % kFilesPerFolder == 0) {
                entries.append({QStringLiteral("页面 %1/").arg(folder).toUtf8(), {}, (040755u << 16) | 0x10});
            }
            // Half of every file is picture-like (random), half markup-like (repetitive): courseware packages
            // are both.
            QByteArray data(fileBytes, '\0');
            for (int b = 0; b < fileBytes / 2; ++b)
                data[b] = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
            for (int b = fileBytes / 2; b < fileBytes; ++b) data[b] = "<div class=\"slide\">"[b % 19];
            entries.append({QStringLiteral("页面 %1/资源_%2.bin").arg(folder).arg(i).toUtf8(), data, 0100644u << 16});
        }
        made.ok = SkyvaneServers::ZipArchiveWriter::write(made.zip, entries);
        made.unpacked = made.dir.filePath(QStringLiteral("tree"));
        made.ok = made.ok && Lyn::UncompressZipTask::unpack(made.zip, made.unpacked);
        // The tree check's walk: without the completion mark.
        QFile::remove(made.unpacked + QLatin1Char('/') + QLatin1String(Lyn::UncompressZipTask::kCompletionMarkName));
        return made.ok;
    }();
    (void)built;
    return made;
}

void fresh(const QString& dest) {
    Lyn::FileUtility::DeleteDir(dest);
    QDir().mkpath(dest);
}

void BM_UncompressZipTask(benchmark::State& state) {
    Package& p = package();
    if (!p.ok) {
        state.SkipWithError("no package");
        return;
    }
    const QString dest = p.dir.filePath(QStringLiteral("ours"));
    for (auto _ : state) {
        state.PauseTiming();
        fresh(dest);
        state.ResumeTiming();
        if (!Lyn::UncompressZipTask::unpack(p.zip, dest)) state.SkipWithError("unpacking failed");
    }
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
    state.SetItemsProcessed(state.iterations() * kFiles);
    Lyn::FileUtility::DeleteDir(dest);
}

void BM_UnzipQuiet(benchmark::State& state) {
    Package& p = package();
    if (!p.ok) {
        state.SkipWithError("no package");
        return;
    }
    const QString dest = p.dir.filePath(QStringLiteral("unzip"));
    for (auto _ : state) {
        state.PauseTiming();
        fresh(dest);
        state.ResumeTiming();
        const int rc = QProcess::execute(
            QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), p.zip, QStringLiteral("-d"), dest});
        if (rc != 0) state.SkipWithError("unzip failed");
    }
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
    state.SetItemsProcessed(state.iterations() * kFiles);
    Lyn::FileUtility::DeleteDir(dest);
}

void BM_TreeCheckWalk(benchmark::State& state) {
    Package& p = package();
    for (auto _ : state) {
        if (!Lyn::CoursewareCacheSolver::checkUncompressedResult(p.unpacked)) state.SkipWithError("tree incomplete");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_TreeCheckMarked(benchmark::State& state) {
    Package& p = package();
    const QString mark = p.unpacked + QLatin1Char('/') + QLatin1String(Lyn::UncompressZipTask::kCompletionMarkName);
    QFile(mark).open(QIODevice::WriteOnly);
    for (auto _ : state) benchmark::DoNotOptimize(Lyn::CoursewareCacheSolver::checkUncompressedResult(p.unpacked));
    QFile::remove(mark);
}

// Alternating the two unpackers keeps the page cache and the disk in the same state for both.
BENCHMARK(BM_UncompressZipTask)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(2);
BENCHMARK(BM_UnzipQuiet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(2);
BENCHMARK(BM_TreeCheckWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TreeCheckMarked)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
