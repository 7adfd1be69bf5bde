#pragma once
// Memory load from /proc/meminfo.
#include <cstdint>

namespace Base {

class ZefSystemMemory {
public:
    // Byte counts, in this order: free, wired (unevictable), active, inactive, compressed (zswap) and
    // the machine's physical memory.
    struct MemoryStatus {
        uint64_t free_bytes = 0;
        uint64_t wired_bytes = 0;
        uint64_t active_bytes = 0;
        uint64_t inactive_bytes = 0;
        uint64_t compressed_bytes = 0;
        uint64_t physical_bytes = 0;
    };

    static bool currentMemoryStatus(MemoryStatus& status);
    // Percent of the physical memory in use and not reclaimable; 0 when unavailable.
    static int currentMemoryUsage();
};

}  // namespace Base
