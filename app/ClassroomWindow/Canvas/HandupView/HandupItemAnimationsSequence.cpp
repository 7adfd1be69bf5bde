/*
 * Queues rows that ask to animate and starts the next when one finishes or vanishes. Unlocked, the
 * front row is the one playing and the queue advances from there; locked, rows waiting to collapse
 * keep their places and the first one that still has to fade in plays. m_queue keeps the order and
 * m_members the same rows for lookup, so both must change together.
 */
#include "ClassroomWindow/Canvas/HandupView/HandupItemAnimationsSequence.h"

#include <QParallelAnimationGroup>

#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItemAnimations.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"

namespace Lyn {

HandupItemAnimationsSequence::HandupItemAnimationsSequence(HandupView* view) : QObject(view) {}

// Must run before the row is appended, since an empty queue means that nothing is playing. While
// locked, only a fade-in with no other fade-in queued may start at once.
bool HandupItemAnimationsSequence::isShouldDirectPlay(const HandupItem* item) const {
    if (!m_locked) return m_queue.isEmpty();
    for (const HandupItem* queued : m_queue) {
        if (!queued->waitForStartHideAnimation()) return false;
    }
    return !item->waitForStartHideAnimation();
}

void HandupItemAnimationsSequence::enqueue(HandupItem* item) {
    if (!item) return;
    const bool direct = isShouldDirectPlay(item);
    if (m_members.contains(item)) {
        if (direct) playNext();
        return;
    }
    m_members.insert(item);
    m_queue.append(item);
    // The row's pointer is only compared after it is gone, never followed.
    connect(item, &QObject::destroyed, this, [this, item] { removeItem(item); });
    connect(item, &HandupItem::animationFinished, this, &HandupItemAnimationsSequence::onItemPlayFinished,
            Qt::UniqueConnection);
    if (direct) playNext();
}

void HandupItemAnimationsSequence::playNext() {
    if (m_locked) {
        playNextShowAnimation();
        return;
    }
    if (!m_queue.isEmpty()) m_queue.first()->startAnimation();
}

void HandupItemAnimationsSequence::playNextShowAnimation() {
    for (HandupItem* item : qAsConst(m_queue)) {
        if (!item->waitForStartHideAnimation()) {
            item->startAnimation();
            return;
        }
    }
}

void HandupItemAnimationsSequence::onItemPlayFinished(HandupItem* item) {
    if (m_locked) {
        // Taken out by pointer, as it need not be first: with A waiting to collapse and B fading
        // in, B leaves and A stays.
        removeItem(item);
        playNext();
        return;
    }
    if (m_queue.isEmpty()) return;
    m_members.remove(m_queue.takeFirst());
    playNext();
}

void HandupItemAnimationsSequence::removeItem(HandupItem* item) {
    if (!m_members.contains(item)) return;
    const bool wasPlaying = !m_locked && !m_queue.isEmpty() && m_queue.first() == item;
    m_members.remove(item);
    m_queue.removeOne(item);
    // A row gone while it played never reports its end: the next one must not wait for it. Started
    // from the event loop, not from inside the row's destruction.
    if (!wasPlaying) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_locked || m_queue.isEmpty()) return;
            // A row enqueued into the emptied queue meanwhile has already started itself; a second
            // start would restart it.
            if (m_queue.first()->animations()->group()->state() != QAbstractAnimation::Running) playNext();
        },
        Qt::QueuedConnection);
}

void HandupItemAnimationsSequence::clear() {
    // Cleared rows may still live for a while; their later signals must not touch a queue filled
    // anew.
    for (HandupItem* item : qAsConst(m_members)) disconnect(item, nullptr, this, nullptr);
    m_members.clear();
    m_queue.clear();
    m_locked = false;
}

}  // namespace Lyn
