#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetMaskView.h"

#include <QGraphicsOpacityEffect>

namespace Lyn {

AnswerSheetMaskView::AnswerSheetMaskView(QWidget* parent) : QFrame(parent) {
    hide();
    setObjectName(QStringLiteral("AnswerSheetMaskView"));
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(0.2);
    setGraphicsEffect(m_effect);
}

}  // namespace Lyn
