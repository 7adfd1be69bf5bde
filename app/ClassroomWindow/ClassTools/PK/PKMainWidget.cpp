/*
 * Builds the contest panel hidden and turns a mouse press on it into a clicked signal.
 */
#include "ClassroomWindow/ClassTools/PK/PKMainWidget.h"

#include <QMouseEvent>

namespace Lyn {

PKMainWidget::PKMainWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PKMainWidget"));
    hide();
}

void PKMainWidget::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    emit clicked();
}

}  // namespace Lyn
