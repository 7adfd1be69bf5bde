#pragma once

#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxWidget.h"

namespace Lyn {

// The card of a past course: name, teacher, start and real duration, and the course report and the
// replay, each telling why when it is not available. GUI thread only.
class CourseInfoHistoryBoxWidget : public CourseInfoBoxWidget {
    Q_OBJECT

public:
    static constexpr int kReplayToastMs = 3000;

    explicit CourseInfoHistoryBoxWidget(QWidget* parent = nullptr);

    void initByCourseInfo(QSharedPointer<const Lyn::CourseInfoObject> course) override;
    void createUpperMask() override;

public slots:
    void OnClickWatchReplay();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace Lyn
