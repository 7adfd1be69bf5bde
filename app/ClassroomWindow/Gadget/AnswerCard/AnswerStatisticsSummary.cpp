/*
 * Turns a card status into the figures and the bar chart for one question. updateSummary is the
 * entry point: it recounts from the whole answer map, stores the results in the members, then
 * calls updateUI for the labels and updateChart for the bars. updateUI reads the counts and the
 * average time, and setChartData reads m_rightAnswer, so these have to be set beforehand. A
 * student whose answer list does not reach the index counts as not having answered. The static
 * helpers work from their arguments alone, and the table model uses answerTimeMs too.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsSummary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsChartView.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "Common/ui/RORirode.h"

using namespace QtCharts;

namespace Lyn {

namespace {

// The colour is built from what the style lookup returns, so the key passed in need not be the
// colour shown.
QColor skinColor(const char* name) { return QColor(RORirode::getStyleColor(QString::fromLatin1(name))); }

// The layout comes back without a parent: the caller must add it to another layout, which then
// takes ownership. The caption belongs to parent and sits below value.
QVBoxLayout* figure(QLabel* value, const char* captionId, QWidget* parent) {
    auto* box = new QVBoxLayout();
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    box->addStretch(0);
    value->setAlignment(Qt::AlignCenter);
    box->addWidget(value);
    auto* caption = new QLabel(Locale::Text(captionId), parent);
    caption->setObjectName(QStringLiteral("AnswerStatisticsSummary_msg"));
    caption->setAlignment(Qt::AlignCenter);
    box->addWidget(caption);
    return box;
}

QLabel* divider(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("AnswerStatisticsSummary_cutting"));
    label->setFixedSize(1, 50);
    return label;
}

}  // namespace

AnswerStatisticsSummary::AnswerStatisticsSummary(int index, const AnswerCardGadgetStatus& status, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("AnswerStatisticsSummary"));
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("AnswerStatisticsSummary_answerCount"));
    m_rateLabel = new QLabel(this);
    m_rateLabel->setObjectName(QStringLiteral("AnswerStatisticsSummary_correctRate"));
    m_timeLabel = new QLabel(AnswerStatisticsWidget::formatAnswerTime(QTime(0, 0)), this);
    m_timeLabel->setObjectName(QStringLiteral("AnswerStatisticsSummary_answerCount"));

    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->setContentsMargins(45, 0, 45, 10);
    row->addLayout(figure(m_countLabel, "IDS_ANSWER_COUNT", this));
    row->addSpacing(33);
    row->addWidget(divider(this), 0, Qt::AlignBottom);
    row->addSpacing(23);
    row->addLayout(figure(m_rateLabel, "IDS_CORRECT_RATE", this));
    row->addSpacing(23);
    row->addWidget(divider(this), 0, Qt::AlignBottom);
    row->addSpacing(33);
    row->addLayout(figure(m_timeLabel, "IDS_AVERAGE_TIME", this));

    auto* detail = new QPushButton(Locale::Text("IDS_ANSWER_DETAIL"), this);
    detail->setObjectName(QStringLiteral("CourseInfoBox_btm_cwBtn"));
    detail->setFlat(true);
    detail->setCursor(Qt::PointingHandCursor);
    connect(detail, &QPushButton::clicked, this, &AnswerStatisticsSummary::changePage);

    // Creates m_chartView, which the layout below adds and updateSummary dereferences, so it has
    // to run before both.
    initChart(index, status);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(row);
    box->addSpacing(40);
    box->addWidget(m_chartView, 0, Qt::AlignHCenter);
    box->addWidget(detail, 0, Qt::AlignHCenter);
    updateSummary(index, status);
}

void AnswerStatisticsSummary::initChart(int, const AnswerCardGadgetStatus&) {
    auto* chart = new QChart();
    m_chartView = new AnswerStatisticsChartView(chart, this);
    chart->setBackgroundBrush(skinColor("#EEF1F5"));
    m_chartView->setRenderHint(QPainter::Antialiasing, true);
    m_chartView->setFixedSize(360, 190);
    m_chartView->setRubberBand(QChartView::RectangleRubberBand);
    m_chartView->setContentsMargins(0, 0, 0, 0);
}

// With a card start of 1000 and answers at 5000 and 12000, index 0 gives 4000 and index 1 gives
// 7000. An index outside the list gives 0. The difference is returned raw, so timestamps out of
// order give a negative value; the conversions to QTime clamp it.
qint64 AnswerStatisticsSummary::answerTimeMs(int index, const AnswerCardGadgetStatus& status,
                                             const std::vector<UserAnswer>& answers) {
    if (index < 0 || static_cast<size_t>(index) >= answers.size()) return 0;
    const qint64 from = index == 0 ? status.card_start_ts : answers[static_cast<size_t>(index) - 1].answer_ts;
    return answers[static_cast<size_t>(index)].answer_ts - from;
}

void AnswerStatisticsSummary::updateSummary(int index, const AnswerCardGadgetStatus& status) {
    m_answered = 0;
    m_total = 0;
    m_correct = 0;
    m_averageTime = QTime(0, 0);
    m_rightAnswer.clear();
    // Stays empty when the card has no result for this question; the loop then counts nobody as
    // correct, not even a student whose own answer is empty.
    const QString right =
        index >= 0 && static_cast<size_t>(index) < status.card_result.size() ? status.card_result[index] : QString();
    for (const auto& entry : status.user_answers_map) {
        if (index < 0 || static_cast<size_t>(index) >= entry.second.size()) continue;
        ++m_answered;
        // The whole strings must match: with "AC" as the right answer, a student's "A" is not
        // correct.
        if (!right.isEmpty() && entry.second[static_cast<size_t>(index)].answer == right) ++m_correct;
    }
    // Students without an answer to this question are included: with 5 in the map and 3 who got
    // this far, the label reads 3/5.
    m_total = static_cast<int>(status.user_answers_map.size());
    m_averageTime = calculateAverageTime(index, status);
    // The one-second minimum applies only if somebody answered: a mean of 400 ms shows as 00:01,
    // while no answers at all keep 00:00.
    if (m_answered >= 1) m_averageTime = AnswerStatisticsWidget::getRealDisplayTime(m_averageTime);
    // Set before updateChart, because setChartData picks the bar colours from it.
    m_rightAnswer = right;
    updateUI();
    updateChart(index, status);
}

// Averages over the students who answered, not over the whole map. Times of 4000 and 7000 ms give
// 11000 / 2 = 5500 ms, shown as 00:05.
QTime AnswerStatisticsSummary::calculateAverageTime(int index, const AnswerCardGadgetStatus& status) {
    qint64 sum = 0;
    qint64 count = 0;
    for (const auto& entry : status.user_answers_map) {
        if (index < 0 || static_cast<size_t>(index) >= entry.second.size()) continue;
        sum += answerTimeMs(index, status, entry.second);
        ++count;
    }
    // The count check also keeps the division below from dividing by zero.
    if (count == 0 || sum == 0) return QTime(0, 0);
    return AnswerStatisticsWidget::timeOfMs(sum / count);
}

void AnswerStatisticsSummary::updateUI() {
    m_countLabel->setText(QStringLiteral("%1/%2").arg(m_answered).arg(m_total));
    if (m_total <= 0) {
        m_rateLabel->setText(QStringLiteral("0%"));
    } else {
        // The share is of all students in the map, not just those who answered, and the cast below
        // cuts the fraction off: 2 correct of 3 shows 66%.
        const float rate = static_cast<float>(m_correct) / static_cast<float>(m_total) * 100.0f;
        m_rateLabel->setText(QString::number(static_cast<int>(rate)) + QLatin1Char('%'));
    }
    m_timeLabel->setText(AnswerStatisticsWidget::formatAnswerTime(m_averageTime));
}

// Counts letters, not whole answers: options "ABCD" with the answers "AC" and "A" give A 2, B 0, C
// 1, D 0. QMap keeps its keys sorted, which fixes the order of the bars.
void AnswerStatisticsSummary::collectChartData(int index, const AnswerCardGadgetStatus& status,
                                               QMap<QString, int>& counts) {
    if (index >= 0 && static_cast<size_t>(index) < status.card_option.size()) {
        // Seeding with 0 gives an option that nobody chose its own place on the axis. It must come
        // before the counting, since insert overwrites an existing value.
        for (const QChar letter : status.card_option[index]) counts.insert(QString(letter), 0);
    }
    for (const auto& entry : status.user_answers_map) {
        if (index < 0 || static_cast<size_t>(index) >= entry.second.size()) continue;
        // A letter that is not among the card's options still gets an entry, as operator[] starts
        // it at 0.
        for (const QChar letter : entry.second[static_cast<size_t>(index)].answer) counts[QString(letter)] += 1;
    }
}

void AnswerStatisticsSummary::updateChart(int index, const AnswerCardGadgetStatus& status) {
    QMap<QString, int> counts;
    collectChartData(index, status, counts);
    if (m_chartView->chart()) setChartData(m_chartView->chart(), counts);
}

// Rebuilds the series and axes from scratch on each refresh. Two bar sets are stacked so that
// right and other options can differ in colour within one series.
void AnswerStatisticsSummary::setChartData(QChart* chart, const QMap<QString, int>& counts) {
    chart->removeAllSeries();
    // The axes of the last build go too, or every refresh would stack another pair.
    for (QAbstractAxis* axis : chart->axes()) {
        // removeAxis hands ownership back to the caller, hence the delete; the loop runs over the
        // list that axes() returned, so removing is no problem for it.
        chart->removeAxis(axis);
        delete axis;
    }
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(skinColor("#EEF1F5"));
    auto* series = new QStackedBarSeries();
    series->setBarWidth(0.15);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    auto* other = new QBarSet(QString());
    auto* right = new QBarSet(QString());
    other->setColor(skinColor("#A1C9EE"));
    right->setColor(skinColor("#21C995"));
    for (QBarSet* set : {other, right}) {
        set->setBorderColor(Qt::transparent);
        set->setLabelColor(skinColor("#333333"));
    }
    QStringList categories;
    int largest = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        // Both sets get a value for each letter so that they stay aligned with the categories, but
        // one of the two is 0, so a single colour shows. With right answer "A" and counts A 2, B
        // 1, the right set holds 2, 0 and the other 0, 1.
        const bool isRight = m_rightAnswer.contains(it.key(), Qt::CaseSensitive);
        *right << (isRight ? it.value() : 0);
        *other << (isRight ? 0 : it.value());
        categories << it.key();
        largest = std::max(largest, it.value());
    }
    series->append(other);
    series->append(right);
    chart->addSeries(series);
    // Needs the series already in the chart, since the kinds of axes are chosen from it; the
    // lookups below then ask for the axes attached to this series.
    chart->createDefaultAxes();
    chart->setMargins(QMargins(10, 0, 10, 0));
    const QList<QAbstractAxis*> horizontal = chart->axes(Qt::Horizontal, series);
    if (auto* axisX = horizontal.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(horizontal.first())) {
        // Drops the categories the default axis came with, so that the option letters are the only
        // ones.
        axisX->clear();
        axisX->setGridLineVisible(false);
        axisX->setLabelsColor(skinColor("#333333"));
        axisX->append(categories);
    }
    const QList<QAbstractAxis*> vertical = chart->axes(Qt::Vertical, series);
    if (auto* axisY = vertical.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(vertical.first())) {
        axisY->setTickCount(2);
        // Half as much again above the tallest bar leaves room for the labels outside the bar
        // ends: a largest count of 4 gives 0 to 6. The axis is hidden but still sets the scale.
        axisY->setRange(0, categories.isEmpty() ? 0 : 1.5 * largest);
        axisY->setGridLineVisible(false);
        axisY->setVisible(false);
    }
}

}  // namespace Lyn
