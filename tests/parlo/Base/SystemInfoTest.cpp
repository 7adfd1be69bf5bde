#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Base/SystemInfo.h"
#include "Base/SystemMetric.h"
#include "Base/ZefApplicationCPU.h"
#include "Base/ZefSystemCPU.h"
#include "Base/ZefSystemMemory.h"
#include "TempDir.h"

namespace {

// A fixture tree in the layout of the system files, and the queries pointed at it.
class SystemFiles : public ::testing::Test {
protected:
    void SetUp() override { Base::SystemInfo::SetSourceRoot(dir_.path()); }
    void TearDown() override { Base::SystemInfo::SetSourceRoot(""); }

    void Write(const std::string& absolute, const std::string& text) {
        std::filesystem::path p = dir_.path() + absolute;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void Remove(const std::string& absolute) { std::filesystem::remove(dir_.path() + absolute); }

    TempDir dir_;
};

const char* kCpuInfoTwoPackages =
    "processor\t: 0\nmodel name\t: Test CPU @ 3.00GHz\nphysical id\t: 0\ncpu cores\t: 4\n\n"
    "processor\t: 1\nmodel name\t: Test CPU @ 3.00GHz\nphysical id\t: 1\ncpu cores\t: 4\n\n";

TEST_F(SystemFiles, HostDescriptionFromFixtures) {
    Write("/sys/class/dmi/id/sys_vendor", "Acme Computers\n");
    Write("/sys/class/dmi/id/product_name", "Model 7 \n");
    Write("/etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                             "VERSION_ID=\"12\"\nID=debian\n");
    Write("/proc/cpuinfo", kCpuInfoTwoPackages);
    Write("/proc/meminfo", "MemTotal:       16384000 kB\nMemFree:         1000 kB\n");
    EXPECT_EQ(Base::SystemInfo::GetBrand(), "Acme Computers");
    EXPECT_EQ(Base::SystemInfo::GetModel(), "Model 7");
    EXPECT_EQ(Base::SystemInfo::GetSystemVersion(), 12);
    EXPECT_EQ(Base::SystemInfo::SystemVersionString(), "Debian GNU/Linux 12");
    EXPECT_EQ(Base::SystemInfo::GetCpuModel(), "Test CPU @ 3.00GHz");
    EXPECT_EQ(Base::SystemInfo::GetProcessorCount(), 8);
    // MiB, not a left shift of the byte count.
    EXPECT_EQ(Base::SystemInfo::GetPhysicalMemorySize(), 16000);
    Base::SystemVersionInfo v;
    v.major = 7;
    Base::SystemInfo::GetSystemVersionInfo(v);
    EXPECT_EQ(v.major, 7);
    Base::WifiInfo wifi;
    EXPECT_EQ(Base::SystemInfo::GetConnectedWifiInfo(&wifi), 0);
}

TEST_F(SystemFiles, ProcessorsCountedWithoutPackageInformation) {
    Write("/proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 50\n\nprocessor\t: 1\n\nprocessor\t: 2\n");
    EXPECT_EQ(Base::SystemInfo::GetProcessorCount(), 3);
    EXPECT_EQ(Base::SystemInfo::GetCpuModel(), "");
}

TEST_F(SystemFiles, MissingSourcesGiveEmptyAndZero) {
    EXPECT_EQ(Base::SystemInfo::GetBrand(), "");
    EXPECT_EQ(Base::SystemInfo::GetModel(), "");
    EXPECT_EQ(Base::SystemInfo::GetSystemVersion(), 0);
    EXPECT_EQ(Base::SystemInfo::SystemVersionString(), "");
    EXPECT_EQ(Base::SystemInfo::GetCpuModel(), "");
    EXPECT_EQ(Base::SystemInfo::GetProcessorCount(), 0);
    EXPECT_EQ(Base::SystemInfo::GetPhysicalMemorySize(), 0);
    auto metric = Base::GetSystemMetric();
    EXPECT_TRUE(metric->Start());
    EXPECT_EQ(metric->GetCurrentCpuUsage(), -1);
    EXPECT_EQ(metric->GetCurrentProcCpuUsage(), 0);
    EXPECT_EQ(metric->GetCurrentMemoryLoad(), 0);
    metric->Stop();
}

TEST_F(SystemFiles, SystemCpuLoadBetweenSamples) {
    auto metric = Base::GetSystemMetric();
    //             user nice system idle iowait irq softirq steal
    Write("/proc/stat", "cpu  100 0 50 800 50 0 0 0\ncpu0 1 2 3 4\n");
    ASSERT_TRUE(metric->Start());
    struct {
        const char* stat;
        int percent;
    } steps[] = {
        {"cpu  160 10 80 880 70 0 0 0\n", 50},    // busy 100 of 200 ticks
        {"cpu  160 10 80 880 70 0 0 0\n", 0},     // no tick since the previous reading
        {"cpu  190 10 80 970 70 0 0 0\n", 25},    // 30 of 120
        {"cpu  290 10 80 970 70 0 0 0\n", 100},
        {"cpu  290 10 80 970 70 0 0 0\n", 0},
    };
    for (const auto& s : steps) {
        Write("/proc/stat", s.stat);
        EXPECT_EQ(metric->GetCurrentCpuUsage(), s.percent) << s.stat;
    }
    Write("/proc/stat", "intr 0\n");
    EXPECT_EQ(metric->GetCurrentCpuUsage(), -1);
}

TEST_F(SystemFiles, ProcessCpuLoadFromSelfStatAndUptime) {
    // Fields after the name: state, then utime at 14, stime at 15, starttime at 22 (in ticks of 1/100 s).
    auto self_stat = [](int utime, int stime) {
        return "4242 (a (strange) name) S 1 1 1 0 -1 0 0 0 0 0 " + std::to_string(utime) + " " +
               std::to_string(stime) + " 0 0 20 0 1 0 100000000000 0 0\n";
    };
    // Started 10^9 s after boot (later than any real uptime); 10 s later it has used 5 s: 50 %.
    Write("/proc/self/stat", self_stat(300, 200));
    Write("/proc/uptime", "1000000010.00 900.00\n");
    EXPECT_EQ(Base::ZefApplicationCPU::currentUsage(), 50);
    // 2 more seconds of processor in 1 s of time: two busy threads.
    Write("/proc/self/stat", self_stat(400, 300));
    Write("/proc/uptime", "1000000011.00 900.00\n");
    EXPECT_EQ(Base::ZefApplicationCPU::currentUsage(), 200);
    // No time passed.
    EXPECT_EQ(Base::ZefApplicationCPU::currentUsage(), 0);
    Write("/proc/self/stat", "garbage\n");
    EXPECT_EQ(Base::ZefApplicationCPU::currentUsage(), 0);
}

TEST_F(SystemFiles, MemoryLoadAndStatus) {
    Write("/proc/meminfo",
          "MemTotal:       1000 kB\nMemFree:         100 kB\nMemAvailable:    250 kB\nActive:          400 kB\n"
          "Inactive:        200 kB\nUnevictable:      10 kB\nZswap:             5 kB\n");
    EXPECT_EQ(Base::ZefSystemMemory::currentMemoryUsage(), 75);
    Base::ZefSystemMemory::MemoryStatus st;
    ASSERT_TRUE(Base::ZefSystemMemory::currentMemoryStatus(st));
    EXPECT_EQ(st.free_bytes, 100u * 1024);
    EXPECT_EQ(st.wired_bytes, 10u * 1024);
    EXPECT_EQ(st.active_bytes, 400u * 1024);
    EXPECT_EQ(st.inactive_bytes, 200u * 1024);
    EXPECT_EQ(st.compressed_bytes, 5u * 1024);
    EXPECT_EQ(st.physical_bytes, 1000u * 1024);
    Write("/proc/meminfo", "MemTotal:       1000 kB\n");  // no available count: unknown
    EXPECT_EQ(Base::ZefSystemMemory::currentMemoryUsage(), 0);
}

TEST(SystemInfoReal, ReadsThisMachine) {
    Base::SystemInfo::SetSourceRoot("");
    EXPECT_GT(Base::SystemInfo::GetPhysicalMemorySize(), 0);
    EXPECT_GT(Base::SystemInfo::GetProcessorCount(), 0);
#if defined(__x86_64__)
    EXPECT_TRUE(Base::SystemInfo::Is64BitsSystem());
#endif
    auto metric = Base::GetSystemMetric();
    ASSERT_TRUE(metric->Start());
    int cpu = metric->GetCurrentCpuUsage();
    EXPECT_GE(cpu, 0);
    EXPECT_LE(cpu, 100);
    EXPECT_GE(metric->GetCurrentProcCpuUsage(), 0);
    int mem = metric->GetCurrentMemoryLoad();
    EXPECT_GT(mem, 0);
    EXPECT_LE(mem, 100);
}

}  // namespace
