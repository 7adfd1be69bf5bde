/*
 * Draws a day's header from fixed positions: a dot, a piece of time line above and below it, and
 * the date text beside it. The text comes from the day key, and the upper line can be hidden for
 * the first day.
 */
#include "MainWindow/Schedule/CourseTree/CourseTreeTopLevelItemWidget.h"

#include <QDate>
#include <QLabel>

#include "Base/Locale.h"
#include "Common/TimeCalibrator.h"

namespace Lyn {

CourseTreeTopLevelItemWidget::CourseTreeTopLevelItemWidget(const QString& dateKey, CourseListResponse::CourseKind kind,
                                                           QWidget* parent)
    : QFrame(parent), m_upperLine(new QLabel(this)), m_headline(new QLabel(this)) {
    setObjectName(QStringLiteral("CourseTreeTopLevelItem"));
    setFixedHeight(kHeight);
    auto* dot = new QLabel(this);
    dot->setObjectName(QStringLiteral("CourseTreeTopLevelItem_labelTimeLineBegin"));
    dot->setFixedSize(8, 8);
    dot->move(16, 10);
    m_headline->setObjectName(QStringLiteral("CourseTreeTopLevelItem_headline"));
    m_upperLine->setObjectName(QStringLiteral("labelTimeLine"));
    m_upperLine->setFixedSize(2, 7);
    // The 2 pixel line at x 19 and the 8 pixel dot at x 16 are both centred on x 20.
    m_upperLine->move(19, 0);
    auto* lower = new QLabel(this);
    lower->setObjectName(QStringLiteral("labelTimeLine"));
    lower->setFixedSize(2, 18);
    lower->move(19, 16);
    // The text has to be set before adjustSize(), which takes the label's size from it.
    setHeadDisplay(dateKey, kind, m_headline, nullptr);
    m_headline->adjustSize();
    m_headline->move(38, 5);
}

void CourseTreeTopLevelItemWidget::setHeadDisplay(const QString& dateKey, CourseListResponse::CourseKind,
                                                  QLabel* headline, QLabel*) {
    if (dateKey.contains(QLatin1String("hide"))) {
        headline->setText(QString());
        return;
    }
    const QDate date = QDate::fromString(dateKey, QStringLiteral("yyyy-MM-dd"));
    // Today is taken from the calibrated clock, not from the system's. A key that does not parse
    // as a date is shown unchanged.
    if (date.isValid() && date == TimeCalibrator::currentDateTime().date()) {
        headline->setText(Locale::Text("IDS_TODAY") + QLatin1Char(' ') + dateKey);
    } else {
        headline->setText(dateKey);
    }
}

void CourseTreeTopLevelItemWidget::setTopTimeLineHide() { m_upperLine->hide(); }

}  // namespace Lyn
