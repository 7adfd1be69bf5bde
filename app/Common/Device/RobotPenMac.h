#pragma once

#include "Common/Device/RobotPen.h"

namespace Lyn {

// The pen engine over the process-wide pen bridge; it holds nothing itself, so engines share the bridge's
// pens, scan and connection.
class RobotPenMac : public RobotPen {
public:
    void SetEventCb(IRobotPenEngineListener* listener) override;
    void SearchDev() override;
    void StopSearch() override;
    void GetDevList(std::vector<std::string>& names) override;
    bool ConnectDev(int index) override;
    void Disconnect() override;
};

}  // namespace Lyn
