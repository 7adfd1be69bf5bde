/*
 * Plays the label's movie on show, unless auto-start is off, and stops it on hide, even one begun
 * with startMovie().
 */
#include "Common/ui/MovieLabel.h"

#include <QMovie>

namespace Lyn {

MovieLabel::MovieLabel(QWidget* parent) : QLabel(parent) {}

void MovieLabel::startMovie() {
    if (QMovie* m = movie()) m->start();
}

void MovieLabel::showEvent(QShowEvent* event) {
    if (movie() && m_autoStart) movie()->start();
    QLabel::showEvent(event);
}

void MovieLabel::hideEvent(QHideEvent* event) {
    if (movie()) movie()->stop();
    QLabel::hideEvent(event);
}

}  // namespace Lyn
