#pragma once

#include <QtGlobal>
#include <deque>

struct AVPacket;

namespace Lyn {

// The packets of one stream between the demuxer and its decoder. Not locked: its owner (MediaDemuxer)
// guards it.
class MediaPacketQueue {
public:
    MediaPacketQueue() = default;
    ~MediaPacketQueue();
    MediaPacketQueue(const MediaPacketQueue&) = delete;
    MediaPacketQueue& operator=(const MediaPacketQueue&) = delete;

    // Takes the packet's data (the caller's packet is left empty).
    void push(AVPacket* packet);
    // The oldest packet, owned by the caller (av_packet_free), or null.
    AVPacket* pop();
    void clear();

    bool isEmpty() const { return m_packets.empty(); }
    int count() const { return static_cast<int>(m_packets.size()); }
    qint64 bytes() const { return m_bytes; }
    // Sum of the packets' durations in the stream's time base.
    qint64 duration() const { return m_duration; }

private:
    std::deque<AVPacket*> m_packets;
    qint64 m_bytes = 0;
    qint64 m_duration = 0;
};

}  // namespace Lyn
