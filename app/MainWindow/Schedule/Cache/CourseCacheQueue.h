#pragma once

#include <QMultiMap>
#include <QSharedPointer>
#include <QString>

#include "MainWindow/Schedule/Cache/CourseCacheTask.h"

namespace Lyn {

// Cache tasks waiting their turn, earliest time key first and, among equal keys, the one enqueued last.
// A blocked queue keeps its tasks but looks empty and hands none out. GUI thread only.
class CourseCacheQueue {
public:
    void enqueue(qint64 key, const QSharedPointer<CourseCacheTask>& task);
    QSharedPointer<CourseCacheTask> dequeue();
    bool empty() const;
    void setBlocked(bool blocked);
    bool isBlocked() const;
    void clear();
    void removeIf(const QString& filePath);
    int size() const { return m_entries.size(); }

private:
    // QMultiMap puts a new value before the ones already under its key.
    QMultiMap<qint64, QSharedPointer<CourseCacheTask>> m_entries;
    bool m_blocked = false;
};

}  // namespace Lyn
