#pragma once

#include <QFrame>
#include <QString>

#include "Http/Course/CourseListResponse.h"

class QLabel;

namespace Lyn {

// The header of one day of a course tree: a dot on the time line and the date (today's with its word,
// none for the hidden courses' group). GUI thread only.
class CourseTreeTopLevelItemWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    CourseTreeTopLevelItemWidget(const QString& dateKey, Lyn::CourseListResponse::CourseKind kind, QWidget* parent);

    void setHeadDisplay(const QString& dateKey, Lyn::CourseListResponse::CourseKind kind, QLabel* headline,
                        QLabel* second);
    // The first day of a tree shows no line above its dot.
    void setTopTimeLineHide();

    QLabel* headline() const { return m_headline; }
    QLabel* upperTimeLine() const { return m_upperLine; }

private:
    QLabel* m_upperLine;
    QLabel* m_headline;
};

}  // namespace Lyn
