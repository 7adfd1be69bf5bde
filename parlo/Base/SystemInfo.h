#pragma once
// Description of the host for configuration requests and tracking data, read from the Linux system files
// (/proc, /sys/class/dmi/id, /etc/os-release). Every query gives an empty text or 0 when its source is
// missing.
#include <cstdint>
#include <string>

#include "Base/BaseExport.h"

namespace Base {

struct SystemVersionInfo {
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;
};

// What a Wi-Fi query would fill; this platform layer fills nothing.
struct WifiInfo {
    std::string ssid;
    int signal = 0;
};

class SystemInfo {
public:
    // The program's request headers carry these two.
    PARLO_BASE_API static std::string GetBrand();
    PARLO_BASE_API static std::string GetModel();
    // Major version of the operating system release (Debian 12 gives 12).
    static int GetSystemVersion();
    static std::string SystemVersionString();
    // Leaves the record as the caller initialised it.
    static void GetSystemVersionInfo(SystemVersionInfo& info);
    static std::string GetCpuModel();
    // Physical cores; 0 when unknown.
    static int GetProcessorCount();
    // Physical memory in MiB.
    static int64_t GetPhysicalMemorySize();
    static bool Is64BitsSystem();
    static int GetConnectedWifiInfo(WifiInfo* info);

    // The system files are read below this root (empty: the real root), so tests can point the queries
    // at a fixture tree. Set it before any sampler runs.
    static void SetSourceRoot(const std::string& root);
    static std::string SourcePath(const char* absolute_path);
    // The whole text of a system file below the root; false when it cannot be read.
    static bool ReadSourceFile(const char* absolute_path, std::string& text);
};

}  // namespace Base
