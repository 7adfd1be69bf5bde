/*
 * Turns a press anywhere on the slider into a jump to that point and reports press and release.
 */
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarSlider.h"

#include <QMouseEvent>

namespace Lyn {

MMToolbarSlider::MMToolbarSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void MMToolbarSlider::mousePressEvent(QMouseEvent* event) {
    QSlider::mousePressEvent(event);
    const int w = width();
    if (w > 0) {
        const qint64 span = static_cast<qint64>(maximum()) - minimum();
        const qint64 x = qRound(event->localPos().x());
        // With a range of 0 to 200 and a width of 400, a press at x 100 gives 50.
        setValue(static_cast<int>(minimum() + span * x / w));
    }
    emit signal_mousePress(value());
}

void MMToolbarSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    emit signal_mouseRelease(value());
}

}  // namespace Lyn
