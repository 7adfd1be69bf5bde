/*
 * Parses /proc/meminfo into a map on each call, keeping nothing between calls, and picks the
 * status fields or the load from it.
 */
#include "Base/ZefSystemMemory.h"

#include <map>
#include <sstream>
#include <string>

#include "Base/SystemInfo.h"

namespace Base {

namespace {
constexpr const char* kMemInfo = "/proc/meminfo";
constexpr uint64_t kBytesPerKib = 1024;

// "Key:   value kB" lines, values in bytes.
bool readMemInfo(std::map<std::string, uint64_t>& values) {
    std::string text;
    if (!SystemInfo::ReadSourceFile(kMemInfo, text)) return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        unsigned long long value = 0;
        // A line whose second field is no number, or whose first lacks the colon, is skipped and
        // does not fail the read.
        if (!(fields >> key >> value) || key.empty() || key.back() != ':') continue;
        key.pop_back();
        values[key] = uint64_t(value) * kBytesPerKib;
    }
    return values.count("MemTotal") != 0;
}
}  // namespace

bool ZefSystemMemory::currentMemoryStatus(MemoryStatus& status) {
    std::map<std::string, uint64_t> v;
    if (!readMemInfo(v)) return false;
    // operator[] gives 0 for a key the kernel did not list, so an absent Zswap reads as 0.
    status.free_bytes = v["MemFree"];
    status.wired_bytes = v["Unevictable"];
    status.active_bytes = v["Active"];
    status.inactive_bytes = v["Inactive"];
    status.compressed_bytes = v["Zswap"];
    status.physical_bytes = v["MemTotal"];
    return true;
}

int ZefSystemMemory::currentMemoryUsage() {
    std::map<std::string, uint64_t> v;
    if (!readMemInfo(v)) return 0;
    uint64_t total = v["MemTotal"];
    if (total == 0 || v.count("MemAvailable") == 0) return 0;
    uint64_t available = v["MemAvailable"];
    // Stops the unsigned subtraction from wrapping. With 16000 total and 4000 available the result
    // is 12000 * 100 / 16000 = 75.
    if (available >= total) return 0;
    return int((total - available) * 100 / total);
}

}  // namespace Base
