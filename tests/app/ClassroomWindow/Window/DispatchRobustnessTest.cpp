// Room traffic from outside, mutated: whatever a member or the room sends, the class window logs and goes
// on. A fixed seed walks mutations of well-formed control messages, store entries and graph records, and
// raw bytes, through the control, key-value and graph entry points from every kind of sender.
#include <gtest/gtest.h>

#include <QMap>
#include <QMultiMap>
#include <array>
#include <random>

#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "DispatchTestSupport.h"

namespace DispatchTest {
namespace {

class DispatchRobustnessTest : public DispatchFixture {};

// Works on its own copy and makes one to four edits, each on the result of the one before. The
// loop ends early once nothing is left, since the modulo by the size would otherwise divide by
// zero.
QByteArray mutate(QByteArray bytes, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
        const int at = static_cast<int>(rng() % static_cast<unsigned>(bytes.size()));
        switch (rng() % 6) {
            case 0: bytes[at] = static_cast<char>(rng()); break;
            case 1: bytes.remove(at, 1 + static_cast<int>(rng() % 8)); break;
            // The cast through qint32 makes about half of the numbers negative: 4294967295 goes in
            // as -1.
            case 2: bytes.insert(at, QByteArray::number(static_cast<qint64>(static_cast<qint32>(rng())))); break;
            case 3: bytes.insert(at, "\"uid\":2001,"); break;
            case 4: bytes.replace(at, 1, "-"); break;
            // Cuts the tail off; with at = 0 the array is empty and the edits end.
            default: bytes = bytes.left(at); break;
        }
    }
    return bytes;
}

// A size below 3 gives a cut-off header: size 2 holds type and version only, size 0 nothing.
QByteArray graphRecord(quint8 type, quint8 version, int size) {
    QByteArray bytes(size, '\0');
    if (size > 0) bytes[0] = static_cast<char>(type);
    if (size > 1) bytes[1] = static_cast<char>(version);
    if (size > 2) bytes[2] = 7;
    return bytes;
}

// Courseware records would open web views, which these offscreen tests do not run; the canvas's own
// robustness test walks them.
bool opensCourseware(const QByteArray& body) {
    // Asks the real converter, because a mutation can change the type digits and turn a harmless
    // body into a courseware one. A body that can't be parsed counts as no courseware and goes on
    // to the store.
    const std::shared_ptr<Lyn::BaseCmd> cmd = Lyn::ConvertJsonToSyncCmd(body);
    return cmd && (cmd->type == Lyn::kSyncCmdCWMeta || cmd->type == Lyn::kSyncCmdCWState ||
                   cmd->type == Lyn::kSyncCmdCWTotalState);
}

TEST_F(DispatchRobustnessTest, MutatedTrafficNeverBreaksTheWindow) {
    Lyn::HandupCmd handup;
    handup.uid = kStudentUid;
    Lyn::RaceGadgetStartCmd race;
    race.uid = kStudentUid;
    race.student = 1;
    Lyn::AnswerCardSyncCmd card;
    card.options = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    card.type = 1;
    Lyn::PPTTriggerSyncCommand trigger;
    trigger.cw_id = 3;
    trigger.element_id = QStringLiteral("shape\"); alert(1); (\"");
    Lyn::RotateStageData rotate;
    rotate.is_on = true;
    Lyn::AnswerSheetUserCmd sheetUser;
    sheetUser.id = kStudentUid;
    const QList<QByteArray> bodies = {
        json(handup), json(race), json(card), json(trigger), json(Lyn::PraiseCmd()), json(Lyn::ReportEchoCmd()),
        json(Lyn::ScoreSyncCmd()), json(Lyn::PreOpenCameraCmd()), json(rotate), json(Lyn::PraiseRankingData()),
        json(sheetUser), json(Lyn::AnswerSheetActionCmd()), json(Lyn::PKMetaSyncCmd()), json(Lyn::UserCameraStateCmd()),
        QByteArray(R"({"data":{"state_bits":5},"to_uid":0,"type":45,"ver":1})"),
        QByteArray(R"({"data":{"state":1,"uid":2001},"to_uid":0,"type":43,"ver":1})")};
    const unsigned int senders[] = {kTeacherUid, kAdminUid, kStudentUid, kAuthorisedUid, kStrangerUid, 0};
    const unsigned int keys[] = {0x05000000, 0x06000000, 0x07000000, 0x08000001, 0x080003E8, 0x09000000,
                                 0x0A000001, 0x0AFFFFFF, 0x64000005, 0xFFFFFFFF};
    // The generator's sequence is fixed by the C++ standard, and the plain modulo keeps the picks
    // equal everywhere, which the library's distributions would not. One more or one fewer draw
    // anywhere changes all rounds after it.
    std::mt19937 rng(20261227);
    QMap<unsigned int, QByteArray> store;
    for (int round = 0; round < 1500; ++round) {
        // Starts from a well-formed body again in each round, so damage doesn't pile up.
        QByteArray body = mutate(bodies.at(static_cast<int>(rng() % static_cast<unsigned>(bodies.size()))), rng);
        const unsigned int sender = senders[rng() % (sizeof senders / sizeof *senders)];
        const unsigned int key = keys[rng() % (sizeof keys / sizeof *keys)];
        window()->OnCtrlMessage(sender, 0, static_cast<uchar>(rng() % 3), body);
        if (!opensCourseware(body)) {
            window()->OnKVOpNotify(1 + rng() % 3, key, body);
            // A key drawn again replaces its body, so the full sync below carries at most ten
            // entries, one per key.
            store.insert(key, body);
        }
        const quint8 type = static_cast<quint8>(std::array<int, 5>{1, 11, 12, 0, 99}[rng() % 5]);
        // About one round in four takes an arbitrary byte, the others 0 to 2.
        const quint8 version = static_cast<quint8>(rng() % 4 == 0 ? rng() : rng() % 3);
        QByteArray graph = graphRecord(type, version, static_cast<int>(rng() % 40));
        for (int i = 3; i < graph.size(); ++i) graph[i] = static_cast<char>(rng());
        window()->OnGraphData(sender, graph);
        // True in rounds 299, 599, 899, 1199 and 1499, so the last sync comes after all other
        // traffic.
        if (round % 300 == 299) {
            window()->OnKVSyncNotify(store);
            QMultiMap<qint32, QByteArray> graphs;
            graphs.insert(static_cast<qint32>(sender), graph);
            window()->OnGraphSyncData(graphs);
        }
    }
    // Getting here without a crash is the main result. The latch matters too: a closing window
    // ignores traffic, so the rounds after a latch would have tested nothing.
    EXPECT_FALSE(window()->IsClosingLatched());
}

}  // namespace
}  // namespace DispatchTest
