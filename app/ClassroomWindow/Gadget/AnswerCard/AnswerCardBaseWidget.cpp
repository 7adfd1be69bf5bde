/*
 * Ties an answer-card window to the full-screen changes of the class window and builds the button
 * the windows share.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardBaseWidget.h"

#include <QPushButton>

#include "Base/Locale.h"

namespace Lyn {

AnswerCardBaseWidget::AnswerCardBaseWidget(QWidget* parent) : ShadowDlg(parent) {
    // The hook is tested before the call, so without a parent or a hook the window simply gets no
    // full-screen callbacks.
    if (parent && parent->window() && connectClassroomFullScreen) {
        connectClassroomFullScreen(
            parent->window(), this, [this] { onEnterFullScreen(); }, [this] { onLeaveFullScreen(); });
    }
}

QPushButton* AnswerCardBaseWidget::makeCommonButton(const char* textId, QWidget* parent) {
    auto* button = new QPushButton(Locale::Text(textId), parent);
    button->setObjectName(QStringLiteral("CommonBtn1"));
    button->setFixedSize(98, 36);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace Lyn
