/*
 * Adapts the samplers to the SystemMetric interface. The previous processor samples live in the
 * samplers, so metrics from separate GetSystemMetric calls measure against the same earlier
 * readings.
 */
#include "Base/SystemMetricMac.h"

#include "Base/ZefApplicationCPU.h"
#include "Base/ZefSystemCPU.h"
#include "Base/ZefSystemMemory.h"

namespace Base {

// Process load needs no such sample: its first reading measures from the start of the process.
bool SystemMetricMac::Start() {
    // One sample now, so the next reading measures from here.
    ZefSystemCPU::currentCpuUsage();
    return true;
}

void SystemMetricMac::Stop() {}

int SystemMetricMac::GetCurrentCpuUsage() { return ZefSystemCPU::currentCpuUsage(); }

int SystemMetricMac::GetCurrentProcCpuUsage() { return ZefApplicationCPU::currentUsage(); }

int SystemMetricMac::GetCurrentMemoryLoad() { return ZefSystemMemory::currentMemoryUsage(); }

std::shared_ptr<SystemMetric> GetSystemMetric() { return std::make_shared<SystemMetricMac>(); }

}  // namespace Base
