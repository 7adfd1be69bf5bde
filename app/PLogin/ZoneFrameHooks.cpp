#include "PLogin/ZoneFrameHooks.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

std::function<bool(const QString&)> ZoneFrameHooks::Init;
std::function<ZoneFrameHooks::ZoneFrame*()> ZoneFrameHooks::GetZoneFrameInterface;

ZoneFrameHooks::ZoneFrame::~ZoneFrame() = default;

bool ZoneFrameHooks::callInit(const QString& path) {
    if (Init) return Init(path);
    RUV_LOG_INFO(QStringLiteral("no session bridge: the session facade is not created"));
    return false;
}

ZoneFrameHooks::ZoneFrame* ZoneFrameHooks::callGetZoneFrameInterface() {
    return GetZoneFrameInterface ? GetZoneFrameInterface() : nullptr;
}

void ZoneFrameHooks::reset() {
    Init = nullptr;
    GetZoneFrameInterface = nullptr;
}

}  // namespace Lyn
