#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// One chat line; travels as a chat message.
class ChatEvent : public BaseCmd {
public:
    // Buffer size, and the longest text a reader copies into it.
    static constexpr int kMsgBytes = 260;
    static constexpr int kMaxMsgBytes = 256;

    ChatEvent() : BaseCmd(kSyncCmdChat) {}

    quint32 uid = 0;  // sender of the line
    char msg[kMsgBytes]{};  // NUL-terminated UTF-8 text; the reader keeps at most kMaxMsgBytes, so it is always terminated
};

}  // namespace Lyn
