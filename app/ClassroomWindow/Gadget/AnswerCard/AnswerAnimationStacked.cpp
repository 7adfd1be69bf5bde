/*
 * Slides pages sideways when the current index changes. The base class switches first, then two
 * position animations run in one group, one bringing the new page in and one moving its neighbour
 * out, which is hidden at the end.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace Lyn {

AnswerAnimationStacked::AnswerAnimationStacked(QWidget* parent) : QStackedWidget(parent) {
    m_group = new QParallelAnimationGroup(this);
    m_inAni = new QPropertyAnimation(this);
    m_outAni = new QPropertyAnimation(this);
    for (QPropertyAnimation* ani : {m_inAni, m_outAni}) {
        ani->setPropertyName("pos");
        ani->setDuration(kDurationMs);
        m_group->addAnimation(ani);
    }
    // The group took the animations as its children; they still go with the stack.
    connect(m_outAni, &QPropertyAnimation::finished, this, &AnswerAnimationStacked::onHideAniFinished);
    connect(m_group, &QParallelAnimationGroup::finished, this, [this] { m_state = Idle; });
}

// The base class method is not virtual: a call through a QStackedWidget pointer switches the page
// without sliding.
void AnswerAnimationStacked::setCurrentIndex(int index) {
    const int before = currentIndex();
    if (index == before || index < 0 || index >= count()) return;
    QStackedWidget::setCurrentIndex(index);
    startScroll(index > before ? ScrollLeft : ScrollRight);
}

void AnswerAnimationStacked::setCurrentWidget(QWidget* widget) {
    const int index = indexOf(widget);
    if (index < 0) return;
    setCurrentIndex(index);
}

void AnswerAnimationStacked::startScroll(ScrollState state) {
    if (m_state != Idle) {
        // Stopping midway emits no finished signal, so the page still sliding out is hidden here
        // by hand, unless it has just become the current one.
        auto* target = qobject_cast<QWidget*>(m_outAni->targetObject());
        if (target && target != currentWidget()) target->hide();
        m_group->stop();
    }
    m_state = state;
    QWidget* incoming = currentWidget();
    QWidget* outgoing = widget(currentIndex() + (state == ScrollLeft ? -1 : 1));
    if (!incoming || !outgoing) return;
    // The base class hid this page during the switch; it must be visible to be seen sliding out.
    outgoing->show();
    m_inAni->setTargetObject(incoming);
    m_outAni->setTargetObject(outgoing);
    // With pages 400 wide, ScrollLeft moves the new page from x = 400 to 0 and the other from 0 to
    // -400.
    if (state == ScrollLeft) {
        m_inAni->setStartValue(QPoint(incoming->width(), 0));
        m_outAni->setEndValue(QPoint(-outgoing->width(), 0));
    } else {
        m_inAni->setStartValue(QPoint(-incoming->width(), 0));
        m_outAni->setEndValue(QPoint(outgoing->width(), 0));
    }
    m_inAni->setEndValue(QPoint(0, 0));
    m_outAni->setStartValue(QPoint(0, 0));
    m_group->start();
}

void AnswerAnimationStacked::onHideAniFinished() {
    auto* target = qobject_cast<QWidget*>(m_outAni->targetObject());
    if (target && target != currentWidget()) target->hide();
}

}  // namespace Lyn
