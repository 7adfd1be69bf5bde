/*
 * Passes pictures from players to a sink through a shared link, whose mutex is held during each
 * delivery. Cutting the link therefore waits for a running delivery and turns later ones into
 * no-ops.
 */
#include "Common/media/MediaFrameSink.h"

#include <QMutexLocker>

namespace Lyn {

void MediaFrameSink::Link::deliver(const QImage& frame, qint64 positionMs) {
    QMutexLocker lock(&m_mutex);
    if (m_sink) m_sink->receiveFrame(frame, positionMs);
}

void MediaFrameSink::Link::clear() {
    QMutexLocker lock(&m_mutex);
    if (m_sink) m_sink->clearFrame();
}

// Must not be called from within receiveFrame or clearFrame: the mutex is not recursive.
void MediaFrameSink::Link::cut() {
    QMutexLocker lock(&m_mutex);
    m_sink = nullptr;
}

MediaFrameSink::MediaFrameSink() : m_link(std::make_shared<Link>(this)) {}

MediaFrameSink::~MediaFrameSink() { detachFromPlayers(); }

void MediaFrameSink::detachFromPlayers() { m_link->cut(); }

}  // namespace Lyn
