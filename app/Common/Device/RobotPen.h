#pragma once

#include <string>
#include <vector>

namespace Lyn {

class IRobotPenEngineListener;

// The smart-pen engine the class window drives (GUI thread): search, list, connect and disconnect pens;
// the reports go to the listener.
class RobotPen {
public:
    virtual ~RobotPen() = default;
    // Null unregisters; the owner of the listener does so before the listener goes.
    virtual void SetEventCb(IRobotPenEngineListener* listener) = 0;
    virtual void SearchDev() = 0;
    virtual void StopSearch() = 0;
    // Appends the names of the pens found, in order, to `names` (not cleared first).
    virtual void GetDevList(std::vector<std::string>& names) = 0;
    // True when a pen stands at `index`; the outcome arrives at the listener.
    virtual bool ConnectDev(int index) = 0;
    virtual void Disconnect() = 0;
};

}  // namespace Lyn
