#include "Common/ui/AnimatedProgressBar.h"

#include <QPropertyAnimation>

namespace Lyn {

AnimatedProgressBar::AnimatedProgressBar(QWidget* parent)
    : QProgressBar(parent), m_animation(new QPropertyAnimation(this, "value", this)) {
    setTextVisible(false);
}

void AnimatedProgressBar::setValue(int value) {
    m_animation->stop();
    m_animation->setStartValue(QProgressBar::value());
    m_animation->setEndValue(value);
    m_animation->setDuration(kSlideMs);
    m_animation->start();
}

}  // namespace Lyn
