#pragma once

#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpperMask.h"

namespace Lyn {

// The hover mask of a past course's card: a play button that starts the replay. GUI thread only.
class CourseInfoHistorBoxUpperMask : public CourseInfoBoxUpperMask {
    Q_OBJECT

public:
    using CourseInfoBoxUpperMask::CourseInfoBoxUpperMask;

    void initStartBtn() override;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace Lyn
