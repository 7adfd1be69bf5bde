/*
 * Plays a toast's fade-in and its fold through one parallel group, whose end is pointed at a
 * different signal for each run. The queue's call arrives in start(), which plays the state set
 * beforehand. Both ways pass through restartWith() first, then set their values and settle whether
 * the height animation belongs to the group.
 */
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipAnimations.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipWidget.h"

PGiveLikesTipAnimations::PGiveLikesTipAnimations(PGiveLikesTipWidget* tip) : QObject(tip), m_tip(tip) {
    m_group = new QParallelAnimationGroup(this);
    m_heightAnimation = new QPropertyAnimation(tip, "maximumHeight", m_group);
    m_heightAnimation->setDuration(kDurationMs);
    // The toast must have its opacity effect by now, because the animation takes it as its target
    // here.
    m_opacityAnimation = new QPropertyAnimation(tip->opacityEffect(), "opacity", m_group);
    m_opacityAnimation->setDuration(kDurationMs);
    m_group->addAnimation(m_heightAnimation);
    m_group->addAnimation(m_opacityAnimation);
}

bool PGiveLikesTipAnimations::isRunning() const { return m_group->state() == QAbstractAnimation::Running; }

void PGiveLikesTipAnimations::start() {
    if (m_state == HideState) {
        startHideAnimation();
    } else {
        startShowAnimation();
    }
}

void PGiveLikesTipAnimations::restartWith(void (PGiveLikesTipAnimations::*finishedSignal)()) {
    if (isRunning()) m_group->stop();
    // Without this each run would add a connection, and the end of a fold would also report the
    // end of a fade-in.
    disconnect(m_group, &QAbstractAnimation::finished, this, nullptr);
    connect(m_group, &QAbstractAnimation::finished, this, finishedSignal);
    m_tip->setMaximumHeight(PGiveLikesTipWidget::itemSize().height());
    // The toast's fixed size has set this to 40, which would keep the layout from folding it any
    // lower.
    m_tip->setMinimumHeight(0);
}

void PGiveLikesTipAnimations::startShowAnimation() {
    restartWith(&PGiveLikesTipAnimations::showAnimationFinished);
    m_opacityAnimation->setStartValue(0.0);
    m_opacityAnimation->setEndValue(1.0);
    // The toast stands at full height at once; only the fade runs. Out of the group the height
    // animation stays this object's child.
    const int at = m_group->indexOfAnimation(m_heightAnimation);
    if (at >= 0) {
        m_group->takeAnimation(at);
        m_heightAnimation->setParent(this);
    }
    m_group->start();
}

void PGiveLikesTipAnimations::startHideAnimation() {
    restartWith(&PGiveLikesTipAnimations::hideAnimationFinished);
    m_heightAnimation->setStartValue(PGiveLikesTipWidget::itemSize().height());
    m_heightAnimation->setEndValue(0);
    m_opacityAnimation->setStartValue(1.0);
    m_opacityAnimation->setEndValue(0.0);
    // An earlier fade-in has taken the height animation out. Halfway, at 100 ms, the toast is 20
    // high at opacity 0.5.
    if (m_group->indexOfAnimation(m_heightAnimation) < 0) m_group->addAnimation(m_heightAnimation);
    m_group->start();
}
