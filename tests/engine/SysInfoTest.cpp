#include "engine/system/SysInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Tamsel;
namespace fs = std::filesystem;

namespace {

// A small system tree: two disks (one removable), bind mounts, pseudo file systems, two display
// adapters and two network interfaces.
class SysInfoTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("quillfern-sysinfo-" + std::to_string(::getpid()));
        Write("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        Write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Test CPU @ 3.00GHz\ncpu MHz\t\t: 2999.998\n\n"
                              "processor\t: 1\nmodel name\t: Test CPU @ 3.00GHz\ncpu MHz\t\t: 1200.000\n");
        Write("proc/mounts", "/dev/sda1 / ext4 rw 0 0\n"
                             "proc /proc proc rw 0 0\n"
                             "tmpfs /dev/shm tmpfs rw 0 0\n"
                             "/dev/sdb1 /media/my\\040stick vfat rw 0 0\n"
                             "/dev/sda1 /etc/hosts ext4 rw 0 0\n"
                             "tmpfs /scratch tmpfs rw 0 0\n"
                             "server:/share /net nfs4 rw 0 0\n");
        Write("sys/class/block/sda1/removable", "0\n");
        Write("sys/class/block/sdb1/removable", "1\n");
        Write("sys/class/drm/card0/device/uevent", "DRIVER=i915\nPCI_ID=8086:3E9B\n");
        Write("sys/class/drm/card0-HDMI-A-1/status", "connected\n");
        Write("sys/class/drm/card1/device/label", "Onboard Graphics\n");
        Write("sys/class/drm/renderD128/dev", "226:128\n");
        Write("sys/class/net/eth0/speed", "1000\n");
        Write("sys/class/net/lo/mtu", "65536\n");
        Write("proc/self/status", "Name:\ttest\nVmPeak:\t  409600 kB\nVmSize:\t  307200 kB\n"
                                  "VmHWM:\t   20480 kB\nVmRSS:\t   10240 kB\n");
        Write("proc/self/io", "rchar: 1234\nwchar: 5678\n");
        for (const char* folder : {"media/my stick", "scratch", "net"})
            fs::create_directories(m_root / folder);
    }
    void TearDown() override { fs::remove_all(m_root); }

    void Write(const char* relative, const char* text)
    {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << text;
    }

    String Root() const { return m_root.string().c_str(); }

    fs::path m_root;
};

} // namespace

TEST_F(SysInfoTree, ReadsProcessorDisksDisplaysAndNetworkFromTheTree)
{
    GetSysInfo info(Root());
    String name, type;
    std::uint32_t count = 0, mhz = 0;
    info.GetCPUInfo(name, type, count, mhz);
    EXPECT_EQ(name, "Test CPU @ 3.00GHz");
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(mhz, 2999u);
    EXPECT_FALSE(type.empty());

    std::uint32_t drives = 0;
    Vector<String> entries;
    info.GetDiskInfo(drives, entries);
    ASSERT_EQ(drives, 4u);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].rfind("Local driver (/):Total Space: ", 0), 0u) << entries[0];
    EXPECT_EQ(entries[1].rfind("Removable driver (/media/my stick):Total Space: ", 0), 0u) << entries[1];
    EXPECT_EQ(entries[2].rfind("RAM disk (/scratch):", 0), 0u) << entries[2];
    EXPECT_EQ(entries[3].rfind("Remote driver(/net):", 0), 0u) << entries[3];
    EXPECT_NE(entries[0].find(" GB, Free Space: "), String::npos);

    std::uint32_t adapters = 0;
    Vector<String> cards;
    info.GetDisplayInfo(adapters, cards);
    ASSERT_EQ(adapters, 2u);
    EXPECT_EQ(cards[0], "i915 (8086:3E9B)");
    EXPECT_EQ(cards[1], "Onboard Graphics");

    ASSERT_EQ(info.EnumNetcards(), 2u);
    ASSERT_EQ(info.EnumNetcards(), 2u); // refills rather than appends
    EXPECT_EQ(info.GetNetcards()[0].name, "eth0");
    EXPECT_EQ(info.GetNetcards()[0].bandwidth, 1000000000u);
    EXPECT_EQ(info.GetNetcards()[1].name, "lo");
    EXPECT_EQ(info.GetNetcards()[1].bandwidth, 0u);
}

TEST_F(SysInfoTree, ReadsProcessMemoryAndIoCounters)
{
    GetSysInfo info(Root());
    SProcessMemory memory = info.GetProcessMemory();
    EXPECT_EQ(memory.workingSet, 10u);
    EXPECT_EQ(memory.peakWorkingSet, 20u);
    EXPECT_EQ(memory.pagefileUsage, 300u);
    EXPECT_EQ(memory.peakPagefileUsage, 400u);
    EXPECT_EQ(info.GetWorkingSetMB(), 10u);

    std::uint64_t read = 1, written = 0;
    EXPECT_EQ(info.GetIoBytes(read, written), 0);
    EXPECT_EQ(read, 1234u);
    EXPECT_EQ(written, 0u); // only outputs that hold a value on entry are written

    GetSysInfo missing(Root() + "/nothing");
    EXPECT_EQ(missing.GetIoBytes(read, written), -1);
    EXPECT_EQ(missing.GetProcessMemory().workingSet, 0u);
    String name = "untouched";
    std::uint32_t count = 9, mhz = 9;
    String type;
    missing.GetCPUInfo(name, type, count, mhz);
    EXPECT_EQ(name, "untouched");
    EXPECT_EQ(count, 9u);
    std::uint32_t drives = 9;
    Vector<String> entries;
    missing.GetDiskInfo(drives, entries);
    EXPECT_EQ(drives, 9u);
}

// Free memory and buffers come to 17 % of the memory here, what the kernel counts as available
// to 6 %.
TEST_F(SysInfoTree, MemoryLoadCountsWhatTheKernelReportsAsAvailable)
{
    Write("proc/meminfo", "MemTotal:       16000000 kB\nMemFree:         1600000 kB\nMemAvailable:     960000 kB\n"
                          "Buffers:         1120000 kB\nCached:          5000000 kB\nSwapTotal:       2000000 kB\n"
                          "SwapFree:        1000000 kB\n");
    GetSysInfo info(Root());
    std::uint64_t totalPhys = 0, availPhys = 0, totalVirtual = 0, availVirtual = 0, totalPage = 0, availPage = 0;
    EXPECT_EQ(info.GetMemoryStatus(totalPhys, availPhys, totalVirtual, availVirtual, totalPage, availPage), 94u);
    EXPECT_EQ(totalPhys, 16000000ull * 1024);
    EXPECT_EQ(availPhys, 960000ull * 1024);
    EXPECT_EQ(totalPage, 18000000ull * 1024);
    EXPECT_EQ(availPage, 1960000ull * 1024);
    EXPECT_EQ(availVirtual, totalVirtual - 307200ull * 1024);
    EXPECT_EQ(info.GetMemoryLoad(), 94u);

    std::uint64_t untouched = 7;
    EXPECT_EQ(GetSysInfo(Root() + "/nothing").GetMemoryStatus(untouched, untouched, untouched, untouched, untouched,
                                                              untouched),
              0u);
    EXPECT_EQ(untouched, 7u);
}

TEST_F(SysInfoTree, SummaryListsEachPartOnItsLines)
{
    String summary = GetSysInfo(Root()).GetSummary();
    EXPECT_EQ(summary.rfind("OS: \nDebian GNU/Linux 12 (bookworm) Linux ", 0), 0u) << summary;
    EXPECT_NE(summary.find("\n\nCPU: \nTest CPU @ 3.00GHz Processors: 2, Clock: 2999 MHz\n\nMemory: \ntotalPhys: "),
              String::npos) << summary;
    EXPECT_NE(summary.find("\nDisk(4): \nLocal driver (/):"), String::npos) << summary;
    EXPECT_NE(summary.find("GB\nRemovable driver (/media/my stick):"), String::npos) << summary;
    EXPECT_NE(summary.find("\n\nDisplay(2): \ni915 (8086:3E9B); Onboard Graphics\n"), String::npos) << summary;
}

TEST(SysInfo, LiveSystemGivesPlausibleValues)
{
    GetSysInfo info;
    std::uint64_t totalPhys = 0, availPhys = 0, totalVirtual = 0, availVirtual = 0, totalPage = 0, availPage = 0;
    std::uint32_t load = info.GetMemoryStatus(totalPhys, availPhys, totalVirtual, availVirtual, totalPage, availPage);
    EXPECT_GT(totalPhys, 0u);
    EXPECT_LE(availPhys, totalPhys);
    EXPECT_LE(load, 100u);
    EXPECT_GE(totalPage, totalPhys);
    EXPECT_GT(info.GetWorkingSetMB(), 0u);
    EXPECT_FALSE(info.IsWow64());
    EXPECT_EQ(GetSysInfo::ProcessorTypeName("x86_64"), "AMD X8664 Processor");
    EXPECT_EQ(GetSysInfo::ProcessorTypeName("riscv64"), "UnKnown");

    EXPECT_EQ(GetSysInfo::GetCpuUsage(), -1); // the first call only starts the measure
    volatile double spin = 0;
    for (int i = 0; i < 2000000; ++i)
        spin = spin + i;
    std::int32_t usage = GetSysInfo::GetCpuUsage();
    EXPECT_GE(usage, 0);
    EXPECT_LE(usage, 100);
}
