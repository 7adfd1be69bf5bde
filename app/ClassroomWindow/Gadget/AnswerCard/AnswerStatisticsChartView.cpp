/*
 * Passes the chart and parent on to QChartView and adds no behaviour.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsChartView.h"

namespace Lyn {

AnswerStatisticsChartView::AnswerStatisticsChartView(QtCharts::QChart* chart, QWidget* parent) : QChartView(chart, parent) {}

}  // namespace Lyn
