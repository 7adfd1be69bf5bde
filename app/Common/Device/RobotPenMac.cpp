/*
 * Forwards the engine calls to the one pen bridge, whose first use also configures the kit
 * installed at that moment.
 */
#include "Common/Device/RobotPenMac.h"

#include "Common/Device/RobotPenMacBridge.h"

namespace Lyn {

void RobotPenMac::SetEventCb(IRobotPenEngineListener* listener) { RobotPenMacBridge::sharedInstance().setEventCb(listener); }

void RobotPenMac::SearchDev() { RobotPenMacBridge::sharedInstance().searchDev(); }

void RobotPenMac::StopSearch() { RobotPenMacBridge::sharedInstance().stopSearch(); }

void RobotPenMac::GetDevList(std::vector<std::string>& names) {
    for (const std::string& name : RobotPenMacBridge::sharedInstance().getDevList()) names.push_back(name);
}

// The index counts in GetDevList's order; a new search empties that list, so indexes from before
// it no longer hold.
bool RobotPenMac::ConnectDev(int index) { return RobotPenMacBridge::sharedInstance().connectDev(index); }

void RobotPenMac::Disconnect() { RobotPenMacBridge::sharedInstance().disconnectDev(); }

}  // namespace Lyn
