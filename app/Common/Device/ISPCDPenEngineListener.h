#pragma once

#include <string>

#include "Common/Device/PenData.h"

namespace Lyn {

// The second smart-pen listener: a pen family that reports its own connection; no engine of this program
// raises these events, the class window still answers them. Calls may come on any thread.
class ISPCDPenEngineListener {
public:
    virtual ~ISPCDPenEngineListener() = default;
    virtual void OnSPCDPenConnected(const std::string& name, int type, unsigned long long id,
                                    const std::string& address, unsigned short version) = 0;
    virtual void OnSPCDPenDisconnected(const std::string& name, int type, unsigned long long id) = 0;
    virtual void OnSPCDPenData(const PenData& data) = 0;
    virtual void OnSPCDPenUp() = 0;
    virtual void OnSPCDPenDown() = 0;
};

}  // namespace Lyn
