#pragma once

#include <QFrame>
#include <QMap>
#include <QTime>
#include <vector>

#include "Http/Gadget/AnswerCardGadgetStatus.h"

class QLabel;

namespace QtCharts {
class QChart;
}

namespace Lyn {

class AnswerStatisticsChartView;

// One question's summary: how many answered, the correct rate, the average time and the chart of the
// options chosen (right options green).
class AnswerStatisticsSummary : public QFrame {
    Q_OBJECT
public:
    AnswerStatisticsSummary(int index, const AnswerCardGadgetStatus& status, QWidget* parent = nullptr);

    void initChart(int index, const AnswerCardGadgetStatus& status);
    void updateSummary(int index, const AnswerCardGadgetStatus& status);
    void updateUI();
    void updateChart(int index, const AnswerCardGadgetStatus& status);
    static void collectChartData(int index, const AnswerCardGadgetStatus& status, QMap<QString, int>& counts);
    void setChartData(QtCharts::QChart* chart, const QMap<QString, int>& counts);
    static QTime calculateAverageTime(int index, const AnswerCardGadgetStatus& status);
    // How long the student took for question index: from the previous answer, or the card's start.
    static qint64 answerTimeMs(int index, const AnswerCardGadgetStatus& status, const std::vector<UserAnswer>& answers);

    int answered() const { return m_answered; }
    int total() const { return m_total; }
    int correct() const { return m_correct; }
    QTime averageTime() const { return m_averageTime; }
    QLabel* countLabel() const { return m_countLabel; }
    QLabel* rateLabel() const { return m_rateLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    AnswerStatisticsChartView* chartView() const { return m_chartView; }

signals:
    void changePage();

private:
    int m_answered = 0;
    int m_total = 0;
    int m_correct = 0;
    QTime m_averageTime;
    QString m_rightAnswer;
    QLabel* m_countLabel = nullptr;
    QLabel* m_rateLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    AnswerStatisticsChartView* m_chartView = nullptr;
};

}  // namespace Lyn
