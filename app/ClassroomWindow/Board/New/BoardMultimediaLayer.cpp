#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

BoardMultimediaLayer::BoardMultimediaLayer(BoardScene* scene) : BoardLayer(true, scene) {}

// No media item exists on a board yet: there is nothing to start, pause or speed up.
void BoardMultimediaLayer::activate() {}

void BoardMultimediaLayer::DoReplayPause(bool pause) {
    RUV_LOG_INFO(QStringLiteral("pause=%1").arg(RuvDebugString(pause)));
}

void BoardMultimediaLayer::SetSpeed(float speed) {
    RUV_LOG_INFO(QStringLiteral("speed=%1").arg(RuvDebugString(static_cast<double>(speed))));
}

}  // namespace Lyn
