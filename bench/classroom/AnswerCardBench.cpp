// One refresh of the answer card's statistics page for 100 students and 5 questions (the summary's
// figures, the chart rebuilt from scratch, the table reset with its 100 new rows), beside building the same
// stacked bar chart and resetting a plain QStandardItemModel with the same rows, in the same run. Both
// replace what was built from the card before anyone answered, made untimed just before.
#include <QApplication>
#include <QStandardItemModel>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <benchmark/benchmark.h>

#include <memory>

#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsContentWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "Http/Gadget/AnswerCardGadgetStatus.h"

using namespace QtCharts;

namespace {

constexpr int kStudents = 100;
constexpr int kQuestions = 5;
const QString kLetters = QStringLiteral("ABCDEF");

// Every student answered every question, a letter chosen by the student's and the question's number.
Lyn::AnswerCardGadgetStatus classOf100() {
    Lyn::AnswerCardGadgetStatus status;
    status.card_flag = 1;
    status.card_start_ts = 1000000;
    status.server_now_ts = status.card_start_ts + 600000;
    for (int q = 0; q < kQuestions; ++q) {
        status.card_option.push_back(kLetters.left(4 + q % 3));
        status.card_result.push_back(QString(kLetters[q % 4]));
    }
    for (int s = 0; s < kStudents; ++s) {
        std::vector<Lyn::UserAnswer> answers;
        qint64 ts = status.card_start_ts;
        for (int q = 0; q < kQuestions; ++q) {
            ts += 3000 + (s * 37 + q * 11) % 50000;
            answers.push_back({ts, QString(kLetters[(s + q) % 4])});
        }
        status.user_answers_map[{static_cast<quint32>(20000 + s), QStringLiteral("student%1").arg(s)}] = answers;
    }
    return status;
}

void BM_StatisticsRefresh(benchmark::State& state) {
    const Lyn::AnswerCardGadgetStatus status = classOf100();
    Lyn::AnswerCardGadgetStatus empty = status;
    empty.user_answers_map.clear();
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<Lyn::AnswerStatisticsContentWidget>(0, empty);
        state.ResumeTiming();
        page->updateData(status);
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatisticsRefresh)->Unit(benchmark::kMillisecond);

// The plain build of one refresh: the chart on chart, the rows into model (out of line, so a profile
// can set it beside the page's updateData).
__attribute__((noinline)) void plainBuild(const Lyn::AnswerCardGadgetStatus& status, QChart* chart, QStandardItemModel* model) {
    QMap<QString, int> counts;
    for (const QChar letter : status.card_option[0]) counts.insert(QString(letter), 0);
    for (const auto& entry : status.user_answers_map) counts[entry.second[0].answer] += 1;
    chart->removeAllSeries();
    auto* series = new QStackedBarSeries();
    series->setBarWidth(0.15);
    series->setLabelsVisible(true);
    auto* other = new QBarSet(QString());
    auto* right = new QBarSet(QString());
    QStringList categories;
    int largest = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        const bool isRight = status.card_result[0].contains(it.key());
        *right << (isRight ? it.value() : 0);
        *other << (isRight ? 0 : it.value());
        categories << it.key();
        largest = std::max(largest, it.value());
    }
    series->append(other);
    series->append(right);
    chart->addSeries(series);
    chart->createDefaultAxes();
    auto* axisX = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).first());
    axisX->clear();
    axisX->append(categories);
    auto* axisY = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).first());
    axisY->setRange(0, 1.5 * largest);
    axisY->setVisible(false);
    model->clear();
    model->setColumnCount(4);
    for (const auto& entry : status.user_answers_map) {
        const qint64 ms = entry.second[0].answer_ts - status.card_start_ts;
        QList<QStandardItem*> row;
        row << new QStandardItem(QString()) << new QStandardItem(entry.first.name)
            << new QStandardItem(Lyn::AnswerStatisticsWidget::formatAnswerTime(
                   Lyn::AnswerStatisticsWidget::displayTimeOfMs(ms)))
            << new QStandardItem(entry.second[0].answer);
        model->appendRow(row);
    }
}

// The same chart (two sets, the option letters, the hidden value axis) and the same 100 rows × 4 columns.
// As the page does, the timed build replaces the one made from the empty card before it.
void BM_PlainChartAndModel(benchmark::State& state) {
    const Lyn::AnswerCardGadgetStatus status = classOf100();
    Lyn::AnswerCardGadgetStatus empty = status;
    empty.user_answers_map.clear();
    for (auto _ : state) {
        state.PauseTiming();
        auto* chart = new QChart();
        auto view = std::make_unique<QChartView>(chart);
        view->setFixedSize(360, 190);
        auto model = std::make_unique<QStandardItemModel>(0, 4);
        plainBuild(empty, chart, model.get());
        state.ResumeTiming();
        plainBuild(status, chart, model.get());
        state.PauseTiming();
        view.reset();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainChartAndModel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
