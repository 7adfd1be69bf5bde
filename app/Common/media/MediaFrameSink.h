#pragma once

#include <QImage>
#include <QMutex>
#include <memory>

namespace Lyn {

// Where a player puts its pictures. receiveFrame and clearFrame run on the player's thread; each frame is
// a QImage of its own, so a sink may keep it, hand it to another thread or paint it.
//
// Lifetime: a sink may go while a player still feeds it. A sink class must call detachFromPlayers() first
// thing in its own destructor: it waits for a delivery in progress and keeps every later one away.
class MediaFrameSink {
public:
    // The bond between one sink and the players that feed it (players hold it; the sink cuts it).
    class Link {
    public:
        explicit Link(MediaFrameSink* sink) : m_sink(sink) {}
        void deliver(const QImage& frame, qint64 positionMs);
        void clear();
        void cut();

    private:
        QMutex m_mutex;
        MediaFrameSink* m_sink;
    };

    MediaFrameSink();
    virtual ~MediaFrameSink();
    MediaFrameSink(const MediaFrameSink&) = delete;
    MediaFrameSink& operator=(const MediaFrameSink&) = delete;

    virtual void receiveFrame(const QImage& frame, qint64 positionMs) = 0;
    // The player stopped and does not keep its last picture.
    virtual void clearFrame() {}

    std::shared_ptr<Link> link() const { return m_link; }

protected:
    void detachFromPlayers();

private:
    std::shared_ptr<Link> m_link;
};

}  // namespace Lyn
