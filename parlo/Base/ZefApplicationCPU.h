#pragma once
// Processor load of this process from /proc/self/stat against /proc/uptime: the processor time used
// since the previous reading (the first reading: since the process started) per elapsed time, in percent
// of one processor, so a busy process with several threads can pass 100.
namespace Base {

class ZefApplicationCPU {
public:
    // 0 when the sources cannot be read or no time has passed.
    static int currentUsage();
};

}  // namespace Base
