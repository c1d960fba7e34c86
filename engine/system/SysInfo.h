#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// Memory of the current process, in MB.
struct SProcessMemory {
    std::uint32_t workingSet = 0;
    std::uint32_t peakWorkingSet = 0;
    std::uint32_t pagefileUsage = 0;
    std::uint32_t peakPagefileUsage = 0;
};

// Facts about the operating system, processor, memory, disks, display adapters, network interfaces
// and the running process, read afresh on every call. Sources that cannot be read leave their
// outputs untouched. The system files are read below a root folder ("" for the real system), so
// that a prepared tree can stand in for them.
class GetSysInfo {
public:
    struct SNetcardInfo {
        String name;
        std::uint64_t bandwidth = 0; // bits per second, 0 when unknown
    };

    explicit GetSysInfo(String root = String());

    // The distribution and kernel ("Debian GNU/Linux 12 (bookworm) Linux 6.1.0 (x86_64)" and a line
    // feed), and the kernel's build text.
    void GetOSVersion(String& osText, String& servicePack) const;
    // True for a 32-bit build running on a 64-bit kernel.
    bool IsWow64() const;
    void GetCPUInfo(String& processorName, String& processorType, std::uint32_t& processorCount,
                    std::uint32_t& clockMHz) const;
    // Mounted file systems that hold data (one entry per device).
    void GetDiskInfo(std::uint32_t& driveCount, Vector<String>& drives) const;
    void GetDisplayInfo(std::uint32_t& adapterCount, Vector<String>& adapters) const;
    // Fills the network interface list; its size, or 0 when none could be read.
    std::uint32_t EnumNetcards();
    const Vector<SNetcardInfo>& GetNetcards() const { return m_netcards; }
    // Bytes; the memory load in percent, or 0 (outputs untouched) when it cannot be read.
    std::uint32_t GetMemoryStatus(std::uint64_t& totalPhys, std::uint64_t& availPhys, std::uint64_t& totalVirtual,
                                  std::uint64_t& availVirtual, std::uint64_t& totalPageFile,
                                  std::uint64_t& availPageFile) const;
    std::uint32_t GetMemoryLoad() const;
    // All 0 when it cannot be read.
    SProcessMemory GetProcessMemory() const;
    std::uint32_t GetWorkingSetMB() const;
    // The process's share of all processors in percent since the previous call, or -1 on the
    // first call and when no time has passed. Process-wide.
    static std::int32_t GetCpuUsage();
    // Bytes read and written by the process; each output is written only when it is not 0 on
    // entry. 0, or -1 when the counters cannot be read.
    std::int32_t GetIoBytes(std::uint64_t& bytesRead, std::uint64_t& bytesWritten) const;
    // The multi-line summary logged at start-up.
    String GetSummary() const;

    // The processor type text for a machine name from uname.
    static String ProcessorTypeName(const String& machine);

private:
    String _Path(const char* path) const;

    String m_root;
    Vector<SNetcardInfo> m_netcards;
};

} // namespace Tamsel
