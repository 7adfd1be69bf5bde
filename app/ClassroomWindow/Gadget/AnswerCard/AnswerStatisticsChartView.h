#pragma once

#include <QtCharts/QChartView>

namespace Lyn {

// The summary's bar chart of how often each option was chosen.
class AnswerStatisticsChartView : public QtCharts::QChartView {
    Q_OBJECT
public:
    AnswerStatisticsChartView(QtCharts::QChart* chart, QWidget* parent = nullptr);
};

}  // namespace Lyn
