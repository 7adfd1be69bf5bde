/*
 * Animates a tab's minimumWidth between a 30 pixel stub and its full width. Each start stops what
 * is running, freezes the tab's present size as its maximum, moves the one width animation into
 * the wanted group and runs that group. When a group finishes, afterAnimation fixes the width
 * reached and brings the title button back, and then the matching signal goes out.
 */
#include "ClassroomWindow/Canvas/Main/MainTabAnimation.h"

#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>

#include "ClassroomWindow/Canvas/Main/MainTabView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"

namespace Lyn {

MainTabAnimation::MainTabAnimation(MainTabView* tab)
    : QObject(tab),
      m_tab(tab),
      m_showGroup(new QSequentialAnimationGroup(this)),
      m_hideGroup(new QSequentialAnimationGroup(this)),
      m_widthAnimation(new QPropertyAnimation(tab, "minimumWidth", this)) {
    m_widthAnimation->setDuration(kDurationMs);
    m_widthAnimation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_showGroup, &QSequentialAnimationGroup::finished, this, [this] {
        afterAnimation();
        emit showAniFinished();
    });
    connect(m_hideGroup, &QSequentialAnimationGroup::finished, this, [this] {
        afterAnimation();
        // Hidden before the signal, so a listener finds the tab already gone from view.
        m_tab->hide();
        emit hideAniFinished();
    });
}

void MainTabAnimation::setDuration(int ms) { m_widthAnimation->setDuration(ms); }

void MainTabAnimation::moveInto(QSequentialAnimationGroup* group) {
    // takeAnimation hands ownership to the caller and addAnimation gives it to the new group, so
    // the animation has an owner again right after the move.
    QSequentialAnimationGroup* other = group == m_showGroup ? m_hideGroup : m_showGroup;
    if (other->indexOfAnimation(m_widthAnimation) >= 0) other->takeAnimation(other->indexOfAnimation(m_widthAnimation));
    if (group->indexOfAnimation(m_widthAnimation) < 0) group->addAnimation(m_widthAnimation);
}

// The maximum width keeps the full width while the minimum changes, so both starts can read it as
// their wide end. A normal tab grows from 30 to 142; a hide begun in mid-growth shrinks from the
// size the tab has at that moment.
void MainTabAnimation::prepareAnimation() {
    m_tab->setShadowEffect();
    m_tab->setMaximumSize(m_tab->size());
    m_tab->setMinimumSize(0, m_tab->height());
    m_tab->button()->hide();
    QPushButton* close = m_tab->closeButton();
    if (close && qobject_cast<MainTabbarView*>(m_tab->parentWidget())) close->hide();
}

void MainTabAnimation::startShowAni() {
    // A group that loses its running animation would report itself finished mid-way.
    stopAll();
    prepareAnimation();
    moveInto(m_showGroup);
    m_widthAnimation->setStartValue(kStubWidth);
    m_widthAnimation->setEndValue(m_tab->maximumWidth());
    m_showGroup->start();
}

void MainTabAnimation::startHideAni() {
    stopAll();
    prepareAnimation();
    moveInto(m_hideGroup);
    m_widthAnimation->setStartValue(m_tab->maximumWidth());
    m_widthAnimation->setEndValue(kStubWidth);
    m_hideGroup->start();
}

void MainTabAnimation::stopAll() {
    if (m_showGroup->state() == QAbstractAnimation::Running) m_showGroup->stop();
    if (m_hideGroup->state() == QAbstractAnimation::Running) m_hideGroup->stop();
}

void MainTabAnimation::afterAnimation() {
    // The minimum width is the animated value: 142 after a full show of a normal tab, 30 after a
    // hide.
    m_tab->setFixedWidth(m_tab->minimumWidth());
    m_tab->button()->show();
    QPushButton* close = m_tab->closeButton();
    if (!close) return;
    if (auto* bar = qobject_cast<MainTabbarView*>(m_tab->parentWidget())) close->setVisible(bar->operable());
}

}  // namespace Lyn
