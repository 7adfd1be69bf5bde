/*
 * Keeps packets in arrival order together with running totals of their bytes and durations.
 */
#include "Common/media/MediaPacketQueue.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace Lyn {

MediaPacketQueue::~MediaPacketQueue() { clear(); }

void MediaPacketQueue::push(AVPacket* packet) {
    AVPacket* held = av_packet_alloc();
    if (!held) {
        // The caller's packet ends up empty on this path too, so it can be reused either way.
        av_packet_unref(packet);
        return;
    }
    av_packet_move_ref(held, packet);
    m_bytes += held->size;
    m_duration += held->duration > 0 ? held->duration : 0;
    m_packets.push_back(held);
}

AVPacket* MediaPacketQueue::pop() {
    if (m_packets.empty()) return nullptr;
    AVPacket* packet = m_packets.front();
    m_packets.pop_front();
    m_bytes -= packet->size;
    // Mirrors the rule in push(): a duration of zero or less was not added, so it is not
    // subtracted.
    m_duration -= packet->duration > 0 ? packet->duration : 0;
    return packet;
}

void MediaPacketQueue::clear() {
    for (AVPacket* packet : m_packets) av_packet_free(&packet);
    m_packets.clear();
    m_bytes = 0;
    m_duration = 0;
}

}  // namespace Lyn
