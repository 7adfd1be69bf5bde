// The class chat's hot paths: the sensitive-word check of one message (60 bytes, a student's longest,
// and 150 bytes, a teacher's) against the built-in list, beside one case-insensitive alternation of the
// same words compiled by PCRE2 with its JIT (QRegularExpression); loading the list on the loader's
// thread; and rebuilding the visible list from 500 stored messages when the channel changes.
#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <string>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"
#include "ClassroomWindow/Canvas/ChatView/SensityWordTree.h"
#include "ClassroomWindow/Canvas/ChatView/SensityWordUtility.h"
#include "Common/ClassroomQmlTypes.h"
#include "model/course/PCourseManager.h"

namespace {

const QString kListPath = QStringLiteral(SKYVANE_SOURCE_DIR "/app/resources/SensityWords/sensi_words.txt");

// Ordinary class chat without a listed word: every start position is tried (the common, slowest case).
// 20 characters of 3 bytes: 60 bytes; 50 characters: 150 bytes.
const QString kText60 = QStringLiteral("老师这道题我还是没有听懂可以再讲一遍吗？");
const QString kText150 =
    QStringLiteral("老师这道题我还是没有听懂可以再讲一遍吗，分母不同的分数相加要先通分对吗？那么三分之一加六分之一等于多");

QStringList listWords() {
    QFile file(kListPath);
    QStringList words;
    if (!file.open(QIODevice::ReadOnly)) return words;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty()) words << word;
    }
    return words;
}

std::wstring codePoints(const QString& text) {
    std::wstring out;
    for (const uint c : text.toUcs4()) out.push_back(static_cast<wchar_t>(c));
    return out;
}

const Base::SensityWordTree& tree() {
    static Base::SensityWordTree* built = [] {
        auto* t = new Base::SensityWordTree;
        for (const QString& word : listWords()) t->AddSensityWord(Base::SensityWordTree::normalise(codePoints(word)));
        return t;
    }();
    return *built;
}

const QRegularExpression& alternation() {
    static const QRegularExpression* re = [] {
        QStringList escaped;
        for (const QString& word : listWords()) escaped << QRegularExpression::escape(word);
        auto* r = new QRegularExpression(escaped.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
        r->optimize();
        return r;
    }();
    return *re;
}

void BM_TrieCheck(benchmark::State& state, const QString& text) {
    const auto& t = tree();
    // The utility's own conversion is part of every check.
    for (auto _ : state) {
        const std::wstring hit = t.ContainSensityWord(codePoints(text));
        benchmark::DoNotOptimize(hit);
    }
    state.SetLabel(std::to_string(text.toUtf8().size()) + " bytes");
}

void BM_RegexCheck(benchmark::State& state, const QString& text) {
    const auto& re = alternation();
    for (auto _ : state) {
        const QRegularExpressionMatch match = re.match(text);
        benchmark::DoNotOptimize(match.hasMatch());
    }
    state.SetLabel(std::to_string(text.toUtf8().size()) + " bytes");
}

BENCHMARK_CAPTURE(BM_TrieCheck, 60, kText60)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RegexCheck, 60, kText60)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TrieCheck, 150, kText150)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RegexCheck, 150, kText150)->Unit(benchmark::kMicrosecond);

// The loader as the input box runs it: its own thread, from start until the list is in the trie.
void BM_LoadList(benchmark::State& state) {
    for (auto _ : state) {
        Lyn::SensityWordUtility utility;
        utility.setListPath(kListPath);
        utility.LoadSensityWordFile();
        utility.wait();
        benchmark::DoNotOptimize(utility.isLoaded());
    }
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);

// A channel switch: the visible list cleared and refilled with 500 stored messages.
void BM_ShowGroupMessages(benchmark::State& state) {
    PCourseManager::getInstance()->updateCurrentCourse(QJsonObject{{"course_id", "bench"}, {"have_group_flag", 1}});
    Lyn::ChatDisplayView view;
    for (int i = 0; i < 500; ++i) {
        view.insertMessage(1000 + i % 30, Lyn::ChatDisplayView::PeerChatMessage,
                           QStringLiteral("第%1条消息 [:5:] 分数加法").arg(i), 7, false);
    }
    for (auto _ : state) {
        view.showGrpMessages(7);
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = view.qmlProperty(Lyn::ChatDisplayView::kListObjectName, "count").toInt();
}
BENCHMARK(BM_ShowGroupMessages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Lyn::registerClassroomQmlTypes();
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
