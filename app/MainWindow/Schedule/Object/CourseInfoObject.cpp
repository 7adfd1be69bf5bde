/*
 * Holds one course record, replaces it whole on request and derives from a record the key of its
 * day group.
 */
#include "MainWindow/Schedule/Object/CourseInfoObject.h"

#include <QDebug>

#include "Common/TimeCalibrator.h"

namespace Lyn {

CourseInfoObject::CourseInfoObject(const CourseInfo& info, QObject* parent) : QObject(parent), m_data(info) {}

CourseInfoObject::~CourseInfoObject() { qDebug() << "destroy CourseInfoObject"; }

void CourseInfoObject::updateData(const CourseInfo& info) { m_data = info; }

SortableDateString CourseInfoObject::dayKeyOf(const CourseInfo& info, int ascending) {
    const uint seconds = static_cast<uint>(static_cast<quint64>(info.course_time) & 0xFFFFFFFFu);
    QString text = TimeCalibrator::fromTime_t(seconds).toString(QStringLiteral("yyyy-MM-dd"));
    // The longer text sorts right after the plain day, so in an ascending map a day's hidden group
    // follows its visible one.
    if (info.app_hide == 1) text += QStringLiteral("hide");
    return SortableDateString(text, ascending);
}

}  // namespace Lyn
