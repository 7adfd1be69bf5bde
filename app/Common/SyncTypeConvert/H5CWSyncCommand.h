/*
 * Holds three page values of courseware sub-kind 6, with 0 as both initial value and reader
 * default.
 */
#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/CWStateSyncCmd.h"

namespace Lyn {

// Position in web-page courseware.
class H5CWSyncCommand : public CWStateSyncCmd {
public:
    H5CWSyncCommand() : CWStateSyncCmd(kCWCmdH5) {}

    qint32 total_page = 0;
    qint32 curr_page = 0;
    qint32 flag = 0;
};

}  // namespace Lyn
