// The filtering sort proxy over a roster of 1,000 and 10,000 Chinese names: re-sorting by pinyin sort
// keys, the search-box text filter, per-column value filters, and collecting a column's distinct
// values for the filter popup.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QVector>

#include "Common/Log/RuvLog.h"
#include "Common/core/PPinYinEngine.h"
#include "Common/core/RUV_DEFINES.h"
#include "Common/ui/PSortFilterProxyModel.h"

namespace {

const QString kTablePath = QStringLiteral(":/Locales/pinyin.txt");
constexpr int kGroupCount = 8;

const QString kSurnames = QStringLiteral(
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜");
const QString kGiven = QStringLiteral(
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华建国文玲红梅鑫波斌宇浩凯健俊帆帅旭宁龙林欣雪婷琳晨辰瑞嘉怡佳");

struct Row {
    QString name;
    QVariant nameKey;  // SortData: per character its reading and the character
    QVariant uidKey;   // SortData: the user id, the tie-breaker
    int group;
    QString role;
};

const PPinYinEngine& engine() {
    static PPinYinEngine* loaded = [] {
        auto* e = new PPinYinEngine;
        e->init(kTablePath);
        return e;
    }();
    return *loaded;
}

QVector<Row> makeRows(int count) {
    QVector<Row> rows;
    rows.reserve(count);
    quint32 seed = 20261221u;
    auto next = [&seed](int bound) {
        seed = seed * 1664525u + 1013904223u;  // a fixed 32-bit linear congruential generator
        return static_cast<int>((seed >> 8) % static_cast<quint32>(bound));
    };
    for (int i = 0; i < count; ++i) {
        Row row;
        row.name = kSurnames.at(next(kSurnames.size()));
        const int given = 1 + next(2);
        for (int g = 0; g < given; ++g) row.name += kGiven.at(next(kGiven.size()));
        RUV_DEFINES::SortData key;
        for (const QChar ch : row.name) key.data.append(qMakePair(QVariant(engine().getCharPinYin(ch)), QVariant(ch)));
        row.nameKey = QVariant::fromValue(key);
        RUV_DEFINES::SortData uid;
        uid.data.append(qMakePair(QVariant(100000 + i), QVariant()));
        row.uidKey = QVariant::fromValue(uid);
        row.group = 1 + next(kGroupCount);
        row.role = next(10) == 0 ? QStringLiteral("助教") : QStringLiteral("学生");
        rows.append(row);
    }
    return rows;
}

// The in-class user table's shape: name, group, role; every cell answers the proxy's roles.
class RosterModel : public QAbstractTableModel {
public:
    explicit RosterModel(QVector<Row> rows) : m_rows(std::move(rows)) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_rows.size();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        const Row& row = m_rows.at(index.row());
        switch (role) {
            case Qt::DisplayRole:
            case PSortFilterProxyModel::FilterTextRole:
                return index.column() == 0   ? QVariant(row.name)
                       : index.column() == 1 ? QVariant(QString::number(row.group))
                                             : QVariant(row.role);
            case PSortFilterProxyModel::FilterValueRole:
                return index.column() == 0   ? QVariant(row.name)
                       : index.column() == 1 ? QVariant(row.group)
                                             : QVariant(row.role);
            case PSortFilterProxyModel::PrimarySortRole:
                return row.nameKey;
            case PSortFilterProxyModel::SecondarySortRole:
                return row.uidKey;
            default:
                return QVariant();
        }
    }

private:
    QVector<Row> m_rows;
};

struct Fixture {
    explicit Fixture(int count) : model(makeRows(count)) {
        proxy.setSourceModel(&model);
        proxy.setFilterKeyColumn(0);
        proxy.sort(0, Qt::AscendingOrder);
    }
    RosterModel model;
    PSortFilterProxyModel proxy;
};

void BM_ProxySortByPinyin(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    bool ascending = false;
    for (auto _ : state) {
        f.proxy.sort(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        benchmark::DoNotOptimize(f.proxy.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProxySortByPinyin)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Typing in the search box: a fixed-string, case-insensitive filter on the name, sorted rows kept.
void BM_ProxyTextFilter(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    const QString texts[] = {QStringLiteral("王"), QStringLiteral("李")};
    int i = 0;
    for (auto _ : state) {
        f.proxy.setFilterRegExp(QRegExp(texts[i++ % 2], Qt::CaseInsensitive, QRegExp::FixedString));
        benchmark::DoNotOptimize(f.proxy.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProxyTextFilter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Confirming the filter popup: value filters on two columns, re-filtered and re-sorted.
void BM_ProxyValueFilter(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    const QList<QVariant> groups[] = {{1, 2, 3}, {4, 5}};
    f.proxy.doFilter(2, {QStringLiteral("学生")}, true);
    int i = 0;
    for (auto _ : state) {
        f.proxy.doFilter(1, groups[i++ % 2], true);
        benchmark::DoNotOptimize(f.proxy.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProxyValueFilter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Opening the popup: the distinct values of a column (few groups, or nearly every name distinct).
void BM_ProxyFilterItemDatas(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    const int column = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(f.proxy.getFilterItemDatas(column));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProxyFilterItemDatas)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Measure the model, not the info lines of doFilter.
    Ruv::setLogLevel(Ruv::LOG_LEVEL_CRITICAL);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
