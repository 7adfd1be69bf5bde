/*
 * Keeps waiting tasks in a sorted multimap and hands them out from its front, with a blocked flag
 * that holds them back without dropping them.
 */
#include "MainWindow/Schedule/Cache/CourseCacheQueue.h"

namespace Lyn {

void CourseCacheQueue::enqueue(qint64 key, const QSharedPointer<CourseCacheTask>& task) { m_entries.insert(key, task); }

// With keys 30, 10 and 20 the task under 10 leaves first. The result is null when empty or
// blocked.
QSharedPointer<CourseCacheTask> CourseCacheQueue::dequeue() {
    if (m_entries.isEmpty() || m_blocked) return {};
    auto it = m_entries.begin();
    QSharedPointer<CourseCacheTask> task = it.value();
    m_entries.erase(it);
    return task;
}

bool CourseCacheQueue::empty() const { return m_entries.isEmpty() ? true : m_blocked; }

void CourseCacheQueue::setBlocked(bool blocked) { m_blocked = blocked; }

bool CourseCacheQueue::isBlocked() const { return m_blocked; }

void CourseCacheQueue::clear() { m_entries.clear(); }

// Compares each task's current path, and erase() supplies the next iterator because the erased one
// is invalid.
void CourseCacheQueue::removeIf(const QString& filePath) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it.value() && it.value()->getDownloadFilePath() == filePath) {
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Lyn
