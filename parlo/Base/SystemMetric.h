#pragma once
// Processor and memory load of the host and this process, sampled from one thread.
#include <memory>

namespace Base {

class SystemMetric {
public:
    virtual ~SystemMetric() = default;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Whole-system load in percent since the previous reading; -1 when unavailable.
    virtual int GetCurrentCpuUsage() = 0;
    // This process's load in percent of one processor.
    virtual int GetCurrentProcCpuUsage() = 0;
    // Memory load in percent; 0 when unavailable.
    virtual int GetCurrentMemoryLoad() = 0;
};

std::shared_ptr<SystemMetric> GetSystemMetric();

}  // namespace Base
