#pragma once
// The system metric over the samplers; it keeps no state of its own. (The name is the one the session
// library has always used for its metric; the samplers read the Linux system files.)
#include "Base/SystemMetric.h"

namespace Base {

class SystemMetricMac : public SystemMetric {
public:
    bool Start() override;
    void Stop() override;
    int GetCurrentCpuUsage() override;
    int GetCurrentProcCpuUsage() override;
    int GetCurrentMemoryLoad() override;
};

}  // namespace Base
