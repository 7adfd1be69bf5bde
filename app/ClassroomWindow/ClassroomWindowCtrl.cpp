// Control messages of the room: decoded and routed to the session bridge, the canvas and the class tools.
#include "ClassroomWindow/ClassroomWindow.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

void ClassroomWindow::OnCtrlMessage(uint sender_id, uint reciver_id, uchar pri, const QByteArray& data) {
    RUV_LOG_INFO(QStringLiteral("ctrl message not dispatched yet: sender_id=%1, reciver_id=%2, pri=%3, bytes=%4")
                     .arg(sender_id)
                     .arg(reciver_id)
                     .arg(pri)
                     .arg(data.size()));
}

}  // namespace Lyn
