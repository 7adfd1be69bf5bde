#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/CWStateSyncCmd.h"

namespace Lyn {

// Position in a document.
class PDFSyncCommand : public CWStateSyncCmd {
public:
    PDFSyncCommand() : CWStateSyncCmd(kCWCmdPDF) {}

    qint32 page = 0;
    qint32 offset = 0;  // vertical offset within the page, standard units
};

}  // namespace Lyn
