/*
 * Builds the card and fills it before handing it over, so a caller does not run initByCourseInfo
 * again.
 */
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxFactory.h"

#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxWidget.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxWidget.h"

namespace Lyn {

CourseInfoBoxWidget* CourseInfoBoxFactory::createInfoBoxByKind(QSharedPointer<const CourseInfoObject> course, int kind,
                                                               QWidget* parent) {
    // Only bit value 2 counts: kinds 2 and 3 give the history card, 0 and 1 the plain one.
    CourseInfoBoxWidget* box =
        (kind & kPastKindBit) ? new CourseInfoHistoryBoxWidget(parent) : new CourseInfoBoxWidget(parent);
    box->initByCourseInfo(course);
    return box;
}

}  // namespace Lyn
