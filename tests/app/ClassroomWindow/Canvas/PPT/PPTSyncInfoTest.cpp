/*
 * Checks how the sync record picks the latest known slide position out of the sent, received and
 * initial commands, and what it returns when there is none. Arrival order decides, not the kind of
 * command, and a command lacking a slide or a step leaves the earlier answer standing. No view or
 * page is needed, as the record is a plain value.
 */
#include <gtest/gtest.h>

#include <QPair>
#include <QVector>

#include "ClassroomWindow/Canvas/PPT/PPTSyncInfo.h"

namespace {

// Sets only the position and leaves the other members at their defaults; a negative slide or step
// stands for a missing one.
Lyn::PPTSyncCommand at(int slide, int step) {
    Lyn::PPTSyncCommand cmd;
    cmd.slide = slide;
    cmd.step = step;
    return cmd;
}

TEST(PPTSyncInfoTest, TheLatestKnownPositionIsTheLastToArrive) {
    enum Kind { Sent, Received, Init };
    // Arrivals are replayed from left to right. In {Received (5,0), Sent (6,-1)} the second has no
    // step, so the answer stays (5,0).
    const struct {
        QVector<QPair<Kind, Lyn::PPTSyncCommand>> arrivals;
        int slide, step;
    } cases[] = {
        // A position received after the one sent is newer: the room moved on since.
        {{{Sent, at(2, 1)}, {Received, at(5, 0)}}, 5, 0},
        {{{Received, at(5, 0)}, {Sent, at(2, 1)}}, 2, 1},
        {{{Received, at(5, 0)}}, 5, 0},
        {{{Init, at(3, 2)}}, 3, 2},
        {{{Init, at(3, 2)}, {Received, at(4, 1)}}, 4, 1},
        {{{Sent, at(4, 1)}, {Init, at(3, 2)}}, 3, 2},
        // A command without a whole position is skipped.
        {{{Received, at(5, 0)}, {Sent, at(6, -1)}}, 5, 0},
        {{{Init, at(-1, 3)}}, -1, -1},
        {{}, -1, -1},
    };
    for (const auto& c : cases) {
        // A fresh record for each case, since positions from an earlier one would otherwise still
        // count.
        Lyn::PPTSyncInfo info;
        for (const auto& arrival : c.arrivals) {
            if (arrival.first == Sent) info.setLastSendCmd(arrival.second);
            if (arrival.first == Received) info.setLastRecivedCmd(arrival.second);
            if (arrival.first == Init) info.setInitCmd(arrival.second);
        }
        const Lyn::PPTSyncCommand last = info.lastSyncCmd();
        EXPECT_EQ(last.slide, c.slide) << c.arrivals.size();
        EXPECT_EQ(last.step, c.step) << c.arrivals.size();
    }
}

TEST(PPTSyncInfoTest, MembersAndTheDefaultCommand) {
    Lyn::PPTSyncInfo info;
    // With nothing set, the result is a default command that hasPosition rejects, so callers can
    // tell it from a real position.
    const Lyn::PPTSyncCommand none = info.lastSyncCmd();
    EXPECT_EQ(none.to_uid, 0u);
    EXPECT_EQ(none.ver, 1);
    EXPECT_EQ(none.type, 5);
    EXPECT_EQ(none.cw_cmd_type, 3);
    EXPECT_EQ(none.cw_id, 0);
    EXPECT_EQ(none.cw_zorder, 0);
    EXPECT_EQ(none.cw_sync_type, 0);
    EXPECT_EQ(none.flag, 0);
    EXPECT_FALSE(Lyn::PPTSyncInfo::hasPosition(none));
    Lyn::PPTTriggerSyncCommand trigger;
    trigger.cw_id = 12;
    trigger.element_id = QStringLiteral("shape-3");
    info.setMediaCommand(trigger);
    // Three different slides, so a getter that returned another setter's command would show.
    info.setInitCmd(at(1, 0));
    info.setLastSendCmd(at(2, 0));
    info.setLastRecivedCmd(at(3, 0));
    const Lyn::PPTSyncInfo copy = info;  // a plain value
    EXPECT_EQ(copy.lastMediaCommand().element_id, QStringLiteral("shape-3"));
    EXPECT_EQ(copy.initCmd().slide, 1);
    EXPECT_EQ(copy.lastSendCmd().slide, 2);
    EXPECT_EQ(copy.lastRecivedCmd().slide, 3);
}

}  // namespace
