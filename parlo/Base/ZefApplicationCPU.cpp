/*
 * Computes the load as a difference between two samples: readSelfStat and readUptime fetch the
 * process ticks and the host clock, and currentUsage compares them with the sample the last call
 * left in g_previous. That sample is shared by the whole process, so two callers shorten each
 * other's interval. The mutex guards the sample, not the file reads.
 */
#include "Base/ZefApplicationCPU.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>

#include "Base/SystemInfo.h"

namespace Base {

namespace {
constexpr const char* kSelfStat = "/proc/self/stat";
constexpr const char* kUptime = "/proc/uptime";
// Fields of /proc/self/stat counted from the one after the command name (the state is field 3).
constexpr int kFirstFieldAfterName = 3;
constexpr int kUtimeField = 14;
constexpr int kStimeField = 15;
constexpr int kStartTimeField = 22;

struct ProcSample {
    bool valid = false;
    uint64_t start_ticks = 0;  // names the process the sample belongs to
    uint64_t cpu_ticks = 0;
    double uptime_s = 0;
};

std::mutex g_sample_mutex;
ProcSample g_previous;

long ticksPerSecond() {
    long hz = sysconf(_SC_CLK_TCK);
    // sysconf gives -1 on failure; the fallback keeps the divisor positive.
    return hz > 0 ? hz : 100;
}

// Process ticks used and its start time in ticks after boot.
bool readSelfStat(uint64_t& cpu_ticks, uint64_t& start_ticks) {
    std::string text;
    if (!SystemInfo::ReadSourceFile(kSelfStat, text)) return false;
    // The command name is in parentheses and may hold blanks and parentheses itself.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream in(text.substr(close + 1));
    std::string field;
    uint64_t utime = 0, stime = 0;
    bool have_start = false;
    // The text after the last ')' begins with field 3, so counting from there lands on the user,
    // system and start times.
    for (int index = kFirstFieldAfterName; in >> field; ++index) {
        if (index == kUtimeField) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (index == kStimeField) stime = std::strtoull(field.c_str(), nullptr, 10);
        if (index == kStartTimeField) {
            start_ticks = std::strtoull(field.c_str(), nullptr, 10);
            have_start = true;
            break;
        }
    }
    if (!have_start) return false;
    cpu_ticks = utime + stime;
    return true;
}

bool readUptime(double& uptime_s) {
    std::string text;
    if (!SystemInfo::ReadSourceFile(kUptime, text)) return false;
    char* end = nullptr;
    uptime_s = std::strtod(text.c_str(), &end);
    // strtod leaves end at the start when it finds no number.
    return end != text.c_str();
}
}  // namespace

int ZefApplicationCPU::currentUsage() {
    uint64_t cpu_ticks = 0, start_ticks = 0;
    double uptime_s = 0;
    if (!readSelfStat(cpu_ticks, start_ticks) || !readUptime(uptime_s)) return 0;
    const double hz = double(ticksPerSecond());
    std::lock_guard<std::mutex> lock(g_sample_mutex);
    ProcSample from = g_previous;
    // Without a usable earlier sample the interval starts with the process: 5000 start ticks at
    // 100 Hz put it 50 s after boot, and at uptime 60 s the elapsed time is 10 s. The backward
    // checks also keep the unsigned subtraction below from wrapping.
    if (!from.valid || from.start_ticks != start_ticks || cpu_ticks < from.cpu_ticks || uptime_s < from.uptime_s) {
        from.cpu_ticks = 0;
        from.uptime_s = double(start_ticks) / hz;
    }
    g_previous = ProcSample{true, start_ticks, cpu_ticks, uptime_s};
    double elapsed_s = uptime_s - from.uptime_s;
    if (elapsed_s <= 0) return 0;
    // 250 ticks at 100 Hz are 2.5 s of processor time; over 2 s elapsed this gives 125.
    return int(double(cpu_ticks - from.cpu_ticks) / hz / elapsed_s * 100.0);
}

}  // namespace Base
