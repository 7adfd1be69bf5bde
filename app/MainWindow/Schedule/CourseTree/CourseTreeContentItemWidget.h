#pragma once

#include <QFrame>
#include <QSharedPointer>
#include <QVector>

#include "MainWindow/Schedule/Object/CourseInfoObject.h"

namespace Lyn {

class FlowLayout;

// The cards of one day of a course tree, flowing left to right beside the time line. Tells its tree when
// its last card went (destroy) or when one of several went (deleteBox). GUI thread only.
class CourseTreeContentItemWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 1050;

    CourseTreeContentItemWidget(const QVector<QSharedPointer<CourseInfoObject>>& courses, int kind, QWidget* parent);

    void createNewInfoBox(const QSharedPointer<const CourseInfoObject>& course, int kind);
    int cardCount() const { return m_count; }
    FlowLayout* flowLayout() const { return m_layout; }

signals:
    void destroy();
    void deleteBox();

public slots:
    void slotInfoBoxDeleted();

private:
    FlowLayout* m_layout;
    int m_count = 0;
};

}  // namespace Lyn
