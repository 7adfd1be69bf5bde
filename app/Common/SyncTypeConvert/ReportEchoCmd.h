#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// Asks one member to report the result of its echo test; a control message to that member.
class ReportEchoCmd : public BaseCmd {
public:
    ReportEchoCmd() : BaseCmd(kSyncCmdReportEcho) {}

    quint32 uid = 0;  // member asked to report
};

}  // namespace Lyn
