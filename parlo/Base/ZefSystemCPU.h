#pragma once
// Whole-system processor load from the tick counters of /proc/stat. The previous sample is kept for the
// whole process, so each reading measures from the reading before it.
#include <cstdint>

namespace Base {

class ZefSystemCPU {
public:
    // Percent of the ticks since the previous sample that were busy; 0 when no tick passed, -1 when the
    // counters cannot be read.
    static int currentCpuUsage();
};

}  // namespace Base
