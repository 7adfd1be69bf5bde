#pragma once

#include <QObject>

class QParallelAnimationGroup;
class QPropertyAnimation;

class PGiveLikesTipWidget;

// One likes toast's animations: the fade-in at full height, and the fold (height to 0) with the
// fade-out. Which one start() plays is chosen beforehand, so the queue can start it later.
class PGiveLikesTipAnimations : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 200;
    enum State : int { ShowState = 0, HideState = 1 };

    explicit PGiveLikesTipAnimations(PGiveLikesTipWidget* tip);

    void start();
    void startShowAnimation();
    void startHideAnimation();
    void shouldStartShowAnimation() { m_state = ShowState; }
    void shouldStartHideAnimation() { m_state = HideState; }
    int state() const { return m_state; }
    bool isRunning() const;

signals:
    void showAnimationFinished();
    void hideAnimationFinished();

private:
    // Stops a running group and points its end at the one signal of the animation about to run.
    void restartWith(void (PGiveLikesTipAnimations::*finishedSignal)());

    PGiveLikesTipWidget* m_tip;
    QPropertyAnimation* m_heightAnimation = nullptr;
    QPropertyAnimation* m_opacityAnimation = nullptr;
    QParallelAnimationGroup* m_group = nullptr;
    int m_state = ShowState;
};
