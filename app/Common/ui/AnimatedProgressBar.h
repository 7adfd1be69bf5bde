#pragma once

#include <QProgressBar>

class QPropertyAnimation;

namespace Lyn {

// A standard progress bar whose value slides to each new value.
class AnimatedProgressBar : public QProgressBar {
public:
    static constexpr int kSlideMs = 300;

    explicit AnimatedProgressBar(QWidget* parent = nullptr);

    // Hides QProgressBar::setValue: animates from the current value to this one.
    void setValue(int value);
    QPropertyAnimation* animation() const { return m_animation; }

private:
    QPropertyAnimation* m_animation = nullptr;
};

}  // namespace Lyn
