#include "Base/ZefSystemCPU.h"

#include <mutex>
#include <sstream>
#include <string>

#include "Base/SystemInfo.h"

namespace Base {

namespace {
constexpr const char* kProcStat = "/proc/stat";

struct CpuTicks {
    uint64_t busy = 0;  // user + nice + system (+ interrupts and stolen time)
    uint64_t idle = 0;  // idle + waiting for I/O
};

std::mutex g_sample_mutex;
CpuTicks g_previous;

bool readTicks(CpuTicks& ticks) {
    std::string text;
    if (!SystemInfo::ReadSourceFile(kProcStat, text)) return false;
    std::istringstream in(text.substr(0, text.find('\n')));
    std::string label;
    uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    if (!(in >> label >> user >> nice >> system >> idle) || label != "cpu") return false;
    in >> iowait >> irq >> softirq >> steal;  // absent on old kernels: stay 0
    ticks.busy = user + nice + system + irq + softirq + steal;
    ticks.idle = idle + iowait;
    return true;
}
}  // namespace

int ZefSystemCPU::currentCpuUsage() {
    CpuTicks now;
    if (!readTicks(now)) return -1;
    std::lock_guard<std::mutex> lock(g_sample_mutex);
    // Counters never run backwards; a smaller value means a different source, measured from zero.
    uint64_t busy = now.busy >= g_previous.busy ? now.busy - g_previous.busy : now.busy;
    uint64_t idle = now.idle >= g_previous.idle ? now.idle - g_previous.idle : now.idle;
    g_previous = now;
    if (busy + idle == 0) return 0;
    return int(busy * 100 / (busy + idle));
}

}  // namespace Base
