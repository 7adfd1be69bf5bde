#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipAnimationSequence.h"

#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipWidget.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

PGiveLikesTipAnimationSequence::PGiveLikesTipAnimationSequence(QObject* parent) : QObject(parent) {}

void PGiveLikesTipAnimationSequence::enqueue(PGiveLikesTipWidget* tip) {
    if (!tip) return;
    const bool startNow = m_queue.isEmpty();
    if (!m_queued.contains(tip)) {
        m_queue.append(tip);
        m_queued.insert(tip);
        // Only the pointer is kept for the removal: the toast is no longer one when destroyed fires.
        connect(tip, &QObject::destroyed, this, [this, tip] { removeItem(tip); });
        connect(tip, &PGiveLikesTipWidget::animationFinished, this, &PGiveLikesTipAnimationSequence::onItemPlayFinished,
                Qt::UniqueConnection);
    }
    if (startNow) playNext();
}

void PGiveLikesTipAnimationSequence::playNext() {
    if (m_queue.isEmpty()) return;
    m_queue.first()->startAnimation();
}

void PGiveLikesTipAnimationSequence::onItemPlayFinished(PGiveLikesTipWidget* tip) {
    if (m_queue.isEmpty()) return;
    // The head is the one playing; a toast that finished out of turn only leaves its own place.
    if (m_queue.first() != tip) {
        RUV_LOG_WARNING(QStringLiteral("a queued toast finished out of turn"));
        removeItem(tip);
        return;
    }
    m_queued.remove(m_queue.takeFirst());
    // A later request of the same toast connects anew.
    disconnect(tip, nullptr, this, nullptr);
    playNext();
}

void PGiveLikesTipAnimationSequence::removeItem(PGiveLikesTipWidget* tip) {
    const bool wasPlaying = !m_queue.isEmpty() && m_queue.first() == tip;
    m_queued.remove(tip);
    m_queue.removeAll(tip);
    // A toast gone in the middle of its animation never reports its end: the next one starts now, or
    // the queue would wait for good.
    if (wasPlaying) playNext();
}

void PGiveLikesTipAnimationSequence::clear() {
    for (PGiveLikesTipWidget* tip : qAsConst(m_queue)) disconnect(tip, nullptr, this, nullptr);
    m_queue.clear();
    m_queued.clear();
}
