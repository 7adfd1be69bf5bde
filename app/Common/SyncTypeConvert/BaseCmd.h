#pragma once

#include <QtGlobal>

namespace Lyn {

// Type numbers of the sync commands. 14-19, 25-29 and 31-39 are not assigned: the reader refuses them.
enum SyncCmdType : qint32 {
    kSyncCmdChat = 1,
    kSyncCmdHandup = 2,
    kSyncCmdWindowState = 3,
    kSyncCmdCWMeta = 4,
    kSyncCmdCWState = 5,
    kSyncCmdCWTotalState = 6,
    kSyncCmdPraise = 7,
    kSyncCmdReportEcho = 8,
    kSyncCmdUserCameraState = 9,
    kSyncCmdRotateStage = 10,
    kSyncCmdPraiseRanking = 11,
    kSyncCmdAnswerCard = 12,
    kSyncCmdScore = 13,
    kSyncCmdGadgetDestroy = 20,
    kSyncCmdDiceGadgetPlay = 21,
    kSyncCmdRaceGadgetStart = 22,
    kSyncCmdRaceGadgetFinish = 23,
    kSyncCmdTimerGadgetStart = 24,
    kSyncCmdPPTTrigger = 30,
    kSyncCmdAnswerSheetUser = 40,
    kSyncCmdAnswerSheetBoard = 41,
    kSyncCmdAnswerSheetAction = 42,
    kSyncCmdUserAFKStateChanged = 43,
    kSyncCmdPKMeta = 44,
    kSyncCmdUserDeviceAuthorizationState = 45,
    kSyncCmdPreOpenCamera = 46,
};

// One in-class command as the classroom clients exchange it (control messages, chat messages and room
// key-value values), written and read only by ConvertSyncCmdToJson / ConvertJsonToSyncCmd. A receiver
// dispatches on type (then on the sub-kind numbers of type 5) and down-casts with dynamic_cast, so an
// object is always of the class its numbers name.
class BaseCmd {
public:
    explicit BaseCmd(qint32 cmdType = 0) : type(cmdType) {}
    virtual ~BaseCmd();

    quint32 to_uid = 0;  // every sender leaves it 0: the session library carries the addressee
    qint32 ver = 1;      // every sender writes 1; no reader checks it
    qint32 type = 0;     // SyncCmdType
};

}  // namespace Lyn
