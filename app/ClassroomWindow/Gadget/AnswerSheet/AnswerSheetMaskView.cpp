/*
 * Starts hidden and sets the object name that style rules can select.
 */
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetMaskView.h"

namespace Lyn {

AnswerSheetMaskView::AnswerSheetMaskView(QWidget* parent) : QFrame(parent) {
    hide();
    setObjectName(QStringLiteral("AnswerSheetMaskView"));
}

}  // namespace Lyn
