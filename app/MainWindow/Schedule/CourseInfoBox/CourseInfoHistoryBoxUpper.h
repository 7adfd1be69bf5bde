#pragma once

#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpper.h"

namespace Lyn {

// The upper part of a past course's card: the start time and the real duration in place of the
// invitation code; never urgent. GUI thread only.
class CourseInfoHistoryBoxUpper : public CourseInfoBoxUpper {
    Q_OBJECT

public:
    explicit CourseInfoHistoryBoxUpper(QWidget* parent = nullptr);
    ~CourseInfoHistoryBoxUpper() override;

    void fillContent(QSharedPointer<const Lyn::CourseInfoObject> course) override;
    bool isUrgentState(QSharedPointer<const Lyn::CourseInfoObject>& course) override;

    // Whole minutes of a duration in milliseconds, a partial minute counting as one.
    static int durationMinutes(qint64 milliseconds);

    QLabel* beginTimeLabel() const { return m_beginTime; }
    QLabel* durationLabel() const { return m_duration; }

private:
    QLabel* m_beginTime;
    QLabel* m_duration;
};

}  // namespace Lyn
