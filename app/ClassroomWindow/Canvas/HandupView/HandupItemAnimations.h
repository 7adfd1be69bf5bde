/*
 * Holds a row's pending animation state apart from its playback: a caller marks show or hide
 * first, start() plays the marked one later, and a separate signal reports the end of each.
 */
#pragma once

#include <QObject>

class QParallelAnimationGroup;
class QPropertyAnimation;

namespace Lyn {

class HandupItem;

// A hand-up row's two animations: the fade-in at full height and the fade-out while the row collapses.
class HandupItemAnimations : public QObject {
    Q_OBJECT
public:
    // Used for both the height and the opacity, so the two end together.
    static constexpr int kDurationMs = 200;
    enum State : int { ShowState = 0, HideState = 1 };

    explicit HandupItemAnimations(HandupItem* item);

    void shouldStartShowAnimation() { m_state = ShowState; }
    void shouldStartHideAnimation() { m_state = HideState; }
    int state() const { return m_state; }
    void start();
    void startShowAnimation();
    void startHideAnimation();

    QPropertyAnimation* heightAnimation() const { return m_height; }
    QPropertyAnimation* opacityAnimation() const { return m_opacity; }
    QParallelAnimationGroup* group() const { return m_group; }

signals:
    void showAnimationFinished();
    void hideAnimationFinished();

private:
    void prepare(void (HandupItemAnimations::*finished)());

    HandupItem* m_item;
    // A child of the group while it takes part, else of this object, so it has an owner either
    // way.
    QPropertyAnimation* m_height = nullptr;
    QPropertyAnimation* m_opacity = nullptr;
    QParallelAnimationGroup* m_group = nullptr;
    int m_state = ShowState;
};

}  // namespace Lyn
