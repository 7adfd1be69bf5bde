/*
 * Stores the deck's positions and stamps each with a shared, rising arrival number, by which
 * lastSyncCmd picks the newest usable one.
 */
#include "ClassroomWindow/Canvas/PPT/PPTSyncInfo.h"

namespace Lyn {

void PPTSyncInfo::setInitCmd(const PPTSyncCommand& cmd) {
    m_init = cmd;
    m_initAt = ++m_arrivals;
}

void PPTSyncInfo::setLastSendCmd(const PPTSyncCommand& cmd) {
    m_lastSent = cmd;
    m_sentAt = ++m_arrivals;
}

void PPTSyncInfo::setLastRecivedCmd(const PPTSyncCommand& cmd) {
    m_lastReceived = cmd;
    m_receivedAt = ++m_arrivals;
}

void PPTSyncInfo::setMediaCommand(const PPTTriggerSyncCommand& cmd) { m_media = cmd; }

PPTSyncCommand PPTSyncInfo::lastSyncCmd() const {
    const PPTSyncCommand* latest = nullptr;
    quint64 latestAt = 0;
    const struct {
        const PPTSyncCommand* cmd;
        quint64 at;
    } candidates[] = {{&m_lastSent, m_sentAt}, {&m_lastReceived, m_receivedAt}, {&m_init, m_initAt}};
    for (const auto& c : candidates) {
        // With init at 1, sent at 3 and received at 5, the received one wins. If that one has no
        // position, the sent one does.
        if (c.at > latestAt && hasPosition(*c.cmd)) {
            latest = c.cmd;
            latestAt = c.at;
        }
    }
    if (latest) return *latest;
    PPTSyncCommand none;
    none.to_uid = 0;
    return none;
}

}  // namespace Lyn
