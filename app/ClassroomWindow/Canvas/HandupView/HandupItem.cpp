#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"

#include <QGraphicsOpacityEffect>
#include <QTimer>

#include "ClassroomWindow/Canvas/HandupView/HandupItemAnimations.h"

namespace Lyn {

HandupItem::HandupItem(QWidget* parent) : QFrame(parent) {
    setFixedWidth(itemSize().width());
    setMinimumHeight(0);
    setMaximumHeight(itemSize().height());
    m_opacityEffect = new QGraphicsOpacityEffect(this);
    m_opacityEffect->setOpacity(0.0);
    setGraphicsEffect(m_opacityEffect);
    m_animations = new HandupItemAnimations(this);
    connect(m_animations, &HandupItemAnimations::showAnimationFinished, this, &HandupItem::onShowFinished);
    connect(m_animations, &HandupItemAnimations::hideAnimationFinished, this, &HandupItem::onHideFinished);
    m_displayTimer = new QTimer(this);
    m_displayTimer->setSingleShot(true);
    m_displayTimer->setInterval(kDisplayMs);
    connect(m_displayTimer, &QTimer::timeout, this, &HandupItem::applyHideAnimation);
}

void HandupItem::setDisplayMs(int ms) { m_displayTimer->setInterval(ms); }

void HandupItem::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    applyShowAnimation();
}

void HandupItem::applyShowAnimation() {
    m_animations->shouldStartShowAnimation();
    emit applyStartShow(this);
}

void HandupItem::applyHideAnimation() {
    m_animations->shouldStartHideAnimation();
    emit applyStartHide(this);
}

void HandupItem::startAnimation() { m_animations->start(); }

bool HandupItem::waitForStartHideAnimation() const { return m_animations->state() == HandupItemAnimations::HideState; }

void HandupItem::onShowFinished() {
    emit animationFinished(this);
    m_displayTimer->start();
}

void HandupItem::onHideFinished() {
    emit animationFinished(this);
    close();
}

}  // namespace Lyn
