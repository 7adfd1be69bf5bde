/*
 * Drives a row's fade-in and its fade-out with collapse through one parallel group that both runs
 * reuse. start() picks the run from the stored state, prepare() resets the group and the row's
 * height limits, and the run then sets its start and end values and decides whether the height
 * animation takes part. The end of the group is passed on as the signal that belongs to that run.
 */
#include "ClassroomWindow/Canvas/HandupView/HandupItemAnimations.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"
#include "Common/Log/RuvLogFuncHelper.h"

namespace Lyn {

HandupItemAnimations::HandupItemAnimations(HandupItem* item) : QObject(item), m_item(item) {
    m_height = new QPropertyAnimation(item, "maximumHeight", this);
    m_height->setDuration(kDurationMs);
    m_opacity = new QPropertyAnimation(item->opacityEffect(), "opacity", this);
    m_opacity->setDuration(kDurationMs);
    m_group = new QParallelAnimationGroup(this);
    m_group->addAnimation(m_height);
    m_group->addAnimation(m_opacity);
}

void HandupItemAnimations::start() {
    if (m_state == HideState) {
        startHideAnimation();
    } else if (m_state == ShowState) {
        startShowAnimation();
    }
}

// Dropping the earlier connection matters because the group is shared: without it a hide that
// follows a show would emit showAnimationFinished as well as hideAnimationFinished.
void HandupItemAnimations::prepare(void (HandupItemAnimations::*finished)()) {
    if (m_group->state() == QAbstractAnimation::Running) m_group->stop();
    disconnect(m_group, &QParallelAnimationGroup::finished, this, nullptr);
    connect(m_group, &QParallelAnimationGroup::finished, this, finished);
    const int height = HandupItem::itemSize().height();
    m_item->setMaximumHeight(height);
    // A minimum above zero would stop the collapse short, as Qt lets the minimum win over the
    // maximum.
    m_item->setMinimumHeight(0);
}

void HandupItemAnimations::startShowAnimation() {
    Ruv::RuvLogFuncHelper logger(QString::fromLatin1(Q_FUNC_INFO), QString::fromLatin1(__FILE__),
                                 QString::number(__LINE__));
    prepare(&HandupItemAnimations::showAnimationFinished);
    m_opacity->setStartValue(0.0);
    m_opacity->setEndValue(1.0);
    // Only the fade: the row stands at its full height at once.
    if (m_group->indexOfAnimation(m_height) >= 0) {
        // Taken out of the group it would belong to nobody.
        m_group->takeAnimation(m_group->indexOfAnimation(m_height));
        m_height->setParent(this);
    }
    m_group->start(QAbstractAnimation::KeepWhenStopped);
}

void HandupItemAnimations::startHideAnimation() {
    Ruv::RuvLogFuncHelper logger(QString::fromLatin1(Q_FUNC_INFO), QString::fromLatin1(__FILE__),
                                 QString::number(__LINE__));
    prepare(&HandupItemAnimations::hideAnimationFinished);
    m_height->setStartValue(HandupItem::itemSize().height());
    m_height->setEndValue(0);
    m_opacity->setStartValue(1.0);
    m_opacity->setEndValue(0.0);
    // An earlier fade-in took the height animation out; without it the row would fade but keep its
    // height.
    if (m_group->indexOfAnimation(m_height) < 0) m_group->addAnimation(m_height);
    m_group->start(QAbstractAnimation::KeepWhenStopped);
}

}  // namespace Lyn
