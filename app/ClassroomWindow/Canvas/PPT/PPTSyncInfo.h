#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/PPTSyncCommand.h"
#include "Common/SyncTypeConvert/PPTTriggerSyncCommand.h"

namespace Lyn {

// What a slide deck view knows of the deck's position in the room: the last position it sent, the last
// it received, the one it started from (the room state at join, or a position that came before the deck
// had loaded), and the last media trigger. A plain value.
struct PPTSyncInfo {
    void setInitCmd(const PPTSyncCommand& cmd);
    void setLastSendCmd(const PPTSyncCommand& cmd);
    void setLastRecivedCmd(const PPTSyncCommand& cmd);
    void setMediaCommand(const PPTTriggerSyncCommand& cmd);

    PPTSyncCommand initCmd() const { return m_init; }
    PPTSyncCommand lastSendCmd() const { return m_lastSent; }
    PPTSyncCommand lastRecivedCmd() const { return m_lastReceived; }
    PPTTriggerSyncCommand lastMediaCommand() const { return m_media; }
    // The latest known position: of the three positions above, the one that came last; a default
    // command (step and slide -1) when none has one. Going back to an older one after a reload would move
    // the deck, and after a switch in every member, back in time.
    PPTSyncCommand lastSyncCmd() const;

    static bool hasPosition(const PPTSyncCommand& cmd) { return cmd.step != -1 && cmd.slide != -1; }

private:
    PPTSyncCommand m_lastSent;
    PPTSyncCommand m_lastReceived;
    PPTSyncCommand m_init;
    PPTTriggerSyncCommand m_media;
    // Arrival order of the three positions (0: never set).
    quint64 m_sentAt = 0;
    quint64 m_receivedAt = 0;
    quint64 m_initAt = 0;
    quint64 m_arrivals = 0;
};

}  // namespace Lyn
