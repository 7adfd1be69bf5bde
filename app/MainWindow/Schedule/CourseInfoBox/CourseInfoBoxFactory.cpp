#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxFactory.h"

#include "Common/Log/RuvLog.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxWidget.h"

namespace Lyn {

CourseInfoBoxWidget* CourseInfoBoxFactory::createInfoBoxByKind(QSharedPointer<const CourseInfoObject> course, int kind,
                                                               QWidget* parent) {
    if (kind & kPastKindBit) {
        // The past-course card arrives with the schedule pages; until then the upcoming card shows it.
        RUV_LOG_WARNING(QStringLiteral("past course card not available, upcoming card made,kind=%1").arg(kind));
    }
    auto* box = new CourseInfoBoxWidget(parent);
    box->initByCourseInfo(course);
    return box;
}

}  // namespace Lyn
