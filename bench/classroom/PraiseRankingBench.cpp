// One praise given in class on a ranking of 500 rows: the model's count update with the medal ranks over
// every row, then the descending re-sort on the praise count that the ranking's view asks of its own sort
// proxy after every data change, beside a QStandardItemModel of the same rows under a plain
// QSortFilterProxyModel re-sorted the same way in the same run.
// Argument 1: Qt's dynamic sorting on, as the view's proxy has it (each proxy places the rows the change
// names, and the view's sort call on the same column is then a no-op). Argument 0: dynamic sorting off,
// so every praise pays for a full re-sort of the 500 rows on both sides.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <vector>

#include "Base/Locale.h"
#include "Common/Camera/Praise/PraiseRankingSortProxy.h"
#include "Common/Camera/Praise/PraiseRankingTableModel.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"

namespace {

void dropLine(int, const char*) {}

constexpr int kRows = 500;
constexpr int kCountColumn = 3;

// Fixed starting counts 1..50, so ties and medal changes both occur.
int startCount(int row) { return 1 + (row * 37) % 50; }

quint32 nextRow(quint32& seed) {
    seed = seed * 1664525u + 1013904223u;  // a fixed 32-bit linear congruential generator
    return (seed >> 8) % kRows;
}

void BM_RankingPraise(benchmark::State& state) {
    Lyn::PraiseRankingSortProxy proxy;
    proxy.setDynamicSortFilter(state.range(0) != 0);
    Lyn::PraiseRankingTableModel model(&proxy, nullptr);
    for (int row = 0; row < kRows; ++row) model.doUserPraised(static_cast<uint32_t>(1000 + row), startCount(row));
    proxy.setSourceModel(&model);
    proxy.sort(kCountColumn, Qt::DescendingOrder);
    std::vector<int> counts(kRows);
    for (int row = 0; row < kRows; ++row) counts[static_cast<size_t>(row)] = startCount(row);
    quint32 seed = 20261227u;
    for (auto _ : state) {
        const quint32 row = nextRow(seed);
        model.doUserPraised(1000 + row, ++counts[row]);
        proxy.sort(kCountColumn, Qt::DescendingOrder);
    }
    benchmark::DoNotOptimize(proxy.index(0, kCountColumn).data());
    state.counters["rows"] = proxy.rowCount();
}
BENCHMARK(BM_RankingPraise)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PlainModelPraise(benchmark::State& state) {
    QStandardItemModel model(kRows, 4);
    for (int row = 0; row < kRows; ++row) {
        model.setItem(row, 0, new QStandardItem);
        model.setItem(row, 1, new QStandardItem(QStringLiteral("g%1").arg(row % 8)));
        model.setItem(row, 2, new QStandardItem(QStringLiteral("n%1").arg(row)));
        auto* count = new QStandardItem;
        count->setData(startCount(row), Qt::DisplayRole);
        model.setItem(row, kCountColumn, count);
    }
    QSortFilterProxyModel proxy;
    proxy.setDynamicSortFilter(state.range(0) != 0);
    proxy.setSourceModel(&model);
    proxy.sort(kCountColumn, Qt::DescendingOrder);
    quint32 seed = 20261227u;
    for (auto _ : state) {
        const int row = static_cast<int>(nextRow(seed));
        QStandardItem* count = model.item(row, kCountColumn);
        count->setData(count->data(Qt::DisplayRole).toInt() + 1, Qt::DisplayRole);
        proxy.sort(kCountColumn, Qt::DescendingOrder);
    }
    benchmark::DoNotOptimize(proxy.index(0, kCountColumn).data());
    state.counters["rows"] = proxy.rowCount();
}
BENCHMARK(BM_PlainModelPraise)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Ruv::setLogHandler(&dropLine);
    RORirode::init();
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
