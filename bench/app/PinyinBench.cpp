// The pinyin table: loading the whole table (done at every log-in on the GUI thread), and ordering
// 10,000 Chinese names by sound through pinyin sort keys against Qt's collator for the zh locale.
#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

#include "Common/core/PPinYinEngine.h"
#include "Common/core/RUV_DEFINES.h"

namespace {

const QString kTablePath = QStringLiteral(":/Locales/pinyin.txt");
constexpr int kNameCount = 10000;

// Common surnames and given-name characters; names are drawn from them by a fixed generator so every
// run sorts the same list.
const QString kSurnames = QStringLiteral(
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖"
    "贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤单");
const QString kGiven = QStringLiteral(
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华建国文玲红梅鑫波斌宇浩凯健俊帆帅旭宁龙林欣雪婷琳晨辰瑞嘉怡佳睿博"
    "子轩涵雨萱梓豪思彤一诺若汐可馨语桐泽昊然皓宸沐阳晗煜乐行长重朝");

QStringList makeNames() {
    QStringList names;
    names.reserve(kNameCount);
    quint32 seed = 20240611u;
    auto next = [&seed](int bound) {
        seed = seed * 1664525u + 1013904223u;  // a 32-bit linear congruential generator
        return static_cast<int>((seed >> 8) % static_cast<quint32>(bound));
    };
    for (int i = 0; i < kNameCount; ++i) {
        QString name = kSurnames.at(next(kSurnames.size()));
        const int given = 1 + next(2);
        for (int g = 0; g < given; ++g) name += kGiven.at(next(kGiven.size()));
        names.append(name);
    }
    return names;
}

// The roster's key of a name: per character its first reading and the character itself, so names
// that sound alike still come out in a fixed order.
RUV_DEFINES::SortData sortKey(const PPinYinEngine& engine, const QString& name) {
    RUV_DEFINES::SortData key;
    const QVector<uint> codePoints = name.toUcs4();
    for (uint codePoint : codePoints) {
        const char32_t ch = codePoint;
        key.data.append(qMakePair(QVariant(engine.getCharPinYin(ch)), QVariant(QString::fromUcs4(&ch, 1))));
    }
    return key;
}

const PPinYinEngine& loadedEngine() {
    static PPinYinEngine* engine = [] {
        auto* e = new PPinYinEngine;
        e->init(kTablePath);
        return e;
    }();
    return *engine;
}

void BM_PinyinLoadTable(benchmark::State& state) {
    int keys = 0;
    for (auto _ : state) {
        // Only the load counts: the program never frees the table.
        state.PauseTiming();
        auto engine = std::make_unique<PPinYinEngine>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine->init(kTablePath));
        state.PauseTiming();
        keys = engine->keyCount();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["keys"] = keys;
}
BENCHMARK(BM_PinyinLoadTable)->Unit(benchmark::kMillisecond);

// Keys built and sorted, as the roster does it.
void BM_SortNamesBySortData(benchmark::State& state) {
    const PPinYinEngine& engine = loadedEngine();
    const QStringList names = makeNames();
    for (auto _ : state) {
        QVector<QPair<RUV_DEFINES::SortData, int>> keyed;
        keyed.reserve(names.size());
        for (int i = 0; i < names.size(); ++i) keyed.append(qMakePair(sortKey(engine, names.at(i)), i));
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(keyed.data());
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_SortNamesBySortData)->Unit(benchmark::kMillisecond);

// Only the sort, over keys built beforehand (what a sorting proxy pays on each re-sort).
void BM_SortPrebuiltSortData(benchmark::State& state) {
    const PPinYinEngine& engine = loadedEngine();
    const QStringList names = makeNames();
    QVector<RUV_DEFINES::SortData> keys;
    for (const QString& name : names) keys.append(sortKey(engine, name));
    for (auto _ : state) {
        QVector<RUV_DEFINES::SortData> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_SortPrebuiltSortData)->Unit(benchmark::kMillisecond);

void BM_SortNamesByCollatorZh(benchmark::State& state) {
    const QStringList names = makeNames();
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    QStringList sorted;
    for (auto _ : state) {
        sorted = names;
        std::sort(sorted.begin(), sorted.end(), collator);
        benchmark::DoNotOptimize(sorted.constFirst());
    }
    state.SetItemsProcessed(state.iterations() * names.size());

    // How often the two orders put the same name at the same place (1 = identical orders).
    const PPinYinEngine& engine = loadedEngine();
    QVector<QPair<RUV_DEFINES::SortData, QString>> keyed;
    for (const QString& name : names) keyed.append(qMakePair(sortKey(engine, name), name));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int same = 0;
    for (int i = 0; i < keyed.size(); ++i) same += keyed.at(i).second == sorted.at(i) ? 1 : 0;
    state.counters["same_place"] = static_cast<double>(same) / keyed.size();
}
BENCHMARK(BM_SortNamesByCollatorZh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
