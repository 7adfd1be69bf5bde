/*
 * Runs the tile's geometry moves and its fades on Qt property animations, each created at first
 * use and kept for later runs. Fall, raise and move share the flag m_started, so one that is asked
 * for while another runs is dropped, not queued. Hiding is a chain: fade out, collapse along the
 * strip's direction, then hideAniFinished. The fades do not look at m_started, and stopAll leaves
 * them running.
 */
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

#include "Common/Camera/PeerView.h"

namespace Lyn {

PeerView::PeerViewAnimation::PeerViewAnimation(PeerView* tile) : QObject(tile), m_tile(tile) {}

QPropertyAnimation* PeerView::PeerViewAnimation::geometryAni(QPointer<QPropertyAnimation>& slot,
                                                             void (PeerViewAnimation::*finished)()) {
    // The slot is one of the three geometry pointers, passed by reference so that the new
    // animation is stored in the member itself. The finished signal is connected only on creation;
    // connecting at each start would emit it several times per run.
    if (!slot) {
        slot = new QPropertyAnimation(m_tile, "geometry", this);
        slot->setDuration(kGeometryMs);
        connect(slot.data(), &QPropertyAnimation::finished, this, [this, finished] {
            // Cleared before the signal goes out, so that a handler can start the next move at
            // once; the guard would otherwise drop it.
            m_started = false;
            emit(this->*finished)();
        });
    }
    return slot;
}

QPropertyAnimation* PeerView::PeerViewAnimation::getFallAni() {
    return geometryAni(m_fall, &PeerViewAnimation::fallAniFinished);
}

QPropertyAnimation* PeerView::PeerViewAnimation::getRaiseAni() {
    return geometryAni(m_raise, &PeerViewAnimation::raiseAniFinished);
}

QPropertyAnimation* PeerView::PeerViewAnimation::getMoveAni() {
    return geometryAni(m_move, &PeerViewAnimation::moveAniFinished);
}

void PeerView::PeerViewAnimation::startFallAni(const QRect& end) {
    // A dropped request gets no finished signal of its own; only the move already running reports
    // its end.
    if (m_started) return;
    m_started = true;
    QPropertyAnimation* ani = getFallAni();
    ani->setStartValue(m_tile->geometry());
    ani->setEndValue(end);
    ani->start();
}

// Works on a fall in progress too: the rest of the move then heads for the new rectangle.
void PeerView::PeerViewAnimation::setFallAniEndRect(const QRect& end) { getFallAni()->setEndValue(end); }

// Only remembered here and read when the raise starts, so it must be set before startRaiseAni; a
// raise already running keeps its old end.
void PeerView::PeerViewAnimation::setRaiseEndRect(const QRect& end) { m_raiseEnd = end; }

void PeerView::PeerViewAnimation::startRaiseAni() {
    if (m_started) return;
    m_started = true;
    QPropertyAnimation* ani = getRaiseAni();
    const QRect from = m_tile->geometry();
    ani->setStartValue(from);
    // Without a seat to go to the tile stays where it is for the length of the move.
    ani->setEndValue(m_raiseEnd.isValid() ? m_raiseEnd : from);
    ani->start();
}

void PeerView::PeerViewAnimation::startMoveAni(const QRect& end) {
    if (m_started) return;
    m_started = true;
    QPropertyAnimation* ani = getMoveAni();
    ani->setStartValue(m_tile->geometry());
    ani->setEndValue(end);
    ani->start();
}

void PeerView::PeerViewAnimation::stopAll() {
    // An animation stopped short of its end does not emit finished, so the flag has to be cleared
    // here or each later move would be dropped. The tile stays where the last step left it, and no
    // finished signal of this class follows.
    m_started = false;
    for (QPropertyAnimation* ani : {m_fall.data(), m_move.data(), m_raise.data()}) {
        if (ani && ani->state() == QAbstractAnimation::Running) ani->stop();
    }
}

QPropertyAnimation* PeerView::PeerViewAnimation::getHorizontalAppearedAni() {
    if (!m_appear) {
        m_appear = new QPropertyAnimation(m_tile->opacityEffect(), "opacity", this);
        m_appear->setDuration(kAppearMs);
        m_appear->setStartValue(0.0);
        m_appear->setEndValue(1.0);
        connect(m_appear.data(), &QPropertyAnimation::finished, this, [this] {
            // The effect is switched on only for a fade; once the tile is fully opaque it is drawn
            // without it.
            if (m_tile->opacityEffect()) m_tile->opacityEffect()->setEnabled(false);
            emit appearedAniFinished();
        });
    }
    return m_appear;
}

QPropertyAnimation* PeerView::PeerViewAnimation::getHidingOpacityAni() {
    if (!m_hideOpacity) {
        m_hideOpacity = new QPropertyAnimation(m_tile->opacityEffect(), "opacity", this);
        m_hideOpacity->setDuration(kHideOpacityMs);
        m_hideOpacity->setStartValue(0.99);
        m_hideOpacity->setEndValue(0.0);
        connect(m_hideOpacity.data(), &QPropertyAnimation::finished, this, &PeerViewAnimation::startCollapse);
    }
    return m_hideOpacity;
}

QPropertyAnimation* PeerView::PeerViewAnimation::getHidingWidthAni() {
    if (!m_hideWidth) {
        m_hideWidth = new QPropertyAnimation(m_tile, "minimumWidth", this);
        m_hideWidth->setDuration(kCollapseMs);
        connect(m_hideWidth.data(), &QPropertyAnimation::finished, this, &PeerViewAnimation::endFade);
    }
    return m_hideWidth;
}

QPropertyAnimation* PeerView::PeerViewAnimation::getHidingHeightAni() {
    if (!m_hideHeight) {
        m_hideHeight = new QPropertyAnimation(m_tile, "minimumHeight", this);
        m_hideHeight->setDuration(kCollapseMs);
        connect(m_hideHeight.data(), &QPropertyAnimation::finished, this, &PeerViewAnimation::endFade);
    }
    return m_hideHeight;
}

void PeerView::PeerViewAnimation::startAppearedAni() {
    if (m_tile->opacityEffect()) m_tile->opacityEffect()->setEnabled(true);
    getHorizontalAppearedAni()->start();
}

void PeerView::PeerViewAnimation::startHideAni() {
    if (m_tile->opacityEffect()) m_tile->opacityEffect()->setEnabled(true);
    getHidingOpacityAni()->start();
}

void PeerView::PeerViewAnimation::startCollapse() {
    // Direction 1 is the vertical strip, where the height collapses; otherwise the width does.
    // Only one of the two runs per hide, so endFade comes once.
    if (m_tile->direction() == 1) {
        m_tile->setMinimumHeight(0);
        QPropertyAnimation* ani = getHidingHeightAni();
        ani->setStartValue(m_tile->maximumHeight());
        ani->setEndValue(0);
        ani->start();
    } else {
        // Pins the maximum to the present size so that the collapse starts from the real width: a
        // tile of 180 by 135 has its minimum width run from 180 to 0 while its minimum height
        // stays 135.
        m_tile->setMaximumSize(m_tile->size());
        m_tile->setMinimumSize(0, m_tile->height());
        QPropertyAnimation* ani = getHidingWidthAni();
        ani->setStartValue(m_tile->maximumWidth());
        ani->setEndValue(0);
        ani->start();
    }
}

// The effect stays on through the collapse, as switching it off earlier would show the faded tile
// again.
void PeerView::PeerViewAnimation::endFade() {
    if (m_tile->opacityEffect()) m_tile->opacityEffect()->setEnabled(false);
    emit hideAniFinished();
}

}  // namespace Lyn
