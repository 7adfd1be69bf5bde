#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// Sub-kinds of a courseware state (cw_cmd_type).
enum CWCmdType : qint32 {
    kCWCmdBoard = 1,     // one whiteboard object (BoardSyncEvent)
    kCWCmdMainView = 2,  // MainViewSyncCommand
    kCWCmdPPT = 3,       // PPTSyncCommand
    kCWCmdPDF = 4,       // PDFSyncCommand
    kCWCmdMedia = 5,     // MediaSyncCommand
    kCWCmdH5 = 6,        // H5CWSyncCommand
};

// The state of one open courseware (type 5); its sub-kind's class adds the state's own fields.
class CWStateSyncCmd : public BaseCmd {
public:
    explicit CWStateSyncCmd(qint32 cmdType = 0) : BaseCmd(kSyncCmdCWState), cw_cmd_type(cmdType) {}

    qint32 cw_cmd_type = 0;   // CWCmdType
    qint32 cw_id = 0;         // courseware the state belongs to
    qint32 cw_zorder = 0;     // above the highest z-order a receiver knows: it brings the courseware to the front
    qint32 cw_sync_type = 0;  // kind of the change, set by the sender
};

}  // namespace Lyn
