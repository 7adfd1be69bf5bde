#pragma once

#include <QSharedPointer>

#include "MainWindow/Schedule/Object/CourseInfoObject.h"

class QWidget;

namespace Lyn {

class CourseInfoBoxWidget;

// Makes the card for a course by kind; the caller owns it through its parent.
class CourseInfoBoxFactory {
public:
    // Kind bit value 2: a past course.
    static constexpr int kPastKindBit = 2;

    static CourseInfoBoxWidget* createInfoBoxByKind(QSharedPointer<const Lyn::CourseInfoObject> course, int kind,
                                                    QWidget* parent);
};

}  // namespace Lyn
