#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"

#include <QVBoxLayout>

#include "ClassroomWindow/Board/BoardView.h"

namespace Lyn {

CoursewareBaseWidget::CoursewareBaseWidget(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : QFrame(parent), mode_(mode), cw_info_(info), main_layout_(new QVBoxLayout(this)) {
    main_layout_->setContentsMargins(0, 0, 0, 0);
}

CoursewareBaseWidget::~CoursewareBaseWidget() = default;

void CoursewareBaseWidget::SetOperable(bool operable) {
    cw_info_.operable = operable;
    if (board_view_) board_view_->setAllOperable(operable);
}

void CoursewareBaseWidget::OnBringToFront() {}

void CoursewareBaseWidget::OnBringToBackground() {}

bool CoursewareBaseWidget::toolBarShouldFaded() const { return false; }

void CoursewareBaseWidget::SetContentWidget(QWidget* widget) {
    content_widget_ = widget;
    main_layout_->addWidget(widget, 0);
}

}  // namespace Lyn
