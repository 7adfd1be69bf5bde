/*
 * Replaces what the base class puts in the card's centre row with a start time and a duration, and
 * keeps the invitation and time labels hidden. Each fill runs the base fill first and then
 * rebuilds the row, so it can be repeated on the same card.
 */
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxUpper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

#include "Base/Locale.h"
#include "Common/TimeCalibrator.h"
#include "MainWindow/Schedule/CourseInfoBox/ElidedTextLabel.h"

namespace Lyn {

CourseInfoHistoryBoxUpper::CourseInfoHistoryBoxUpper(QWidget* parent)
    : CourseInfoBoxUpper(parent), m_beginTime(new QLabel(this)), m_duration(new QLabel) {
    nameLabel()->setWordWrap(true);
    nameLabel()->setElidedWidth(476);
    nameLabel()->setObjectName(QStringLiteral("CourseInfoBox_courseNameLabel"));
    teacherNameLabel()->setObjectName(QStringLiteral("CourseInfoBox_teacherNameLabel"));
    teacherNameLabel()->setElidedWidth(120);
    m_beginTime->setObjectName(QStringLiteral("CourseInfoBox_historyBeginTimeLabel"));
    m_duration->setObjectName(QStringLiteral("CourseInfoBox_historyCourseLastTimelabel"));
    inviteLabel()->hide();
    timeLabel()->hide();
}

CourseInfoHistoryBoxUpper::~CourseInfoHistoryBoxUpper() {
    // The duration label joins through the row; never filled, it is still ours.
    if (!m_duration->parent()) delete m_duration;
}

// Rounds up: 90000 ms gives 1.5 and so 2 minutes, 60000 ms gives exactly 1, and 0 stays 0.
int CourseInfoHistoryBoxUpper::durationMinutes(qint64 milliseconds) {
    return static_cast<int>(std::ceil(static_cast<float>(milliseconds / 60000.0)));
}

void CourseInfoHistoryBoxUpper::fillContent(QSharedPointer<const CourseInfoObject> course) {
    CourseInfoBoxUpper::fillContent(course);
    if (!course) return;
    const CourseInfo& info = course->data();
    // The row is emptied first so that a second fill does not add its spacing and stretch again.
    // Deleting a widget's layout item leaves the widget alive, so both labels can go back in.
    QHBoxLayout* row = centerRow();
    while (QLayoutItem* item = row->takeAt(0)) delete item;
    teacherRow()->removeWidget(timeLabel());
    inviteLabel()->hide();
    timeLabel()->hide();
    row->addWidget(m_beginTime);
    row->addSpacing(12);
    row->addWidget(m_duration);
    row->addStretch();
    m_duration->setText(
        Locale::Text("IDS_COURSE_TIME")
            .arg(QString::number(durationMinutes(info.real_course_duration)) + Locale::Text("IDS_MINUTE")));
    // Only the low 32 bits of the course time are kept, because the conversion takes an unsigned
    // 32-bit count of seconds.
    const uint seconds = static_cast<uint>(static_cast<quint64>(info.course_time) & 0xFFFFFFFFu);
    m_beginTime->setText(
        Locale::Text("IDS_START_ARGS").arg(TimeCalibrator::fromTime_t(seconds).toString(QStringLiteral("hh:mm"))));
}

bool CourseInfoHistoryBoxUpper::isUrgentState(QSharedPointer<const CourseInfoObject>&) { return false; }

}  // namespace Lyn
