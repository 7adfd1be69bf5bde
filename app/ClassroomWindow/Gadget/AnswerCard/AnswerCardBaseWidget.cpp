#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardBaseWidget.h"

namespace Lyn {

AnswerCardBaseWidget::AnswerCardBaseWidget(QWidget* parent) : ShadowDlg(parent) {
    if (parent && parent->window() && connectClassroomFullScreen) {
        connectClassroomFullScreen(
            parent->window(), this, [this] { onEnterFullScreen(); }, [this] { onLeaveFullScreen(); });
    }
}

}  // namespace Lyn
