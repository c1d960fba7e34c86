#include "engine/system/SysInfo.h"

#include "engine/core/Clock.h"
#include "engine/text/StringUtil.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Tamsel {

namespace {

constexpr std::uint64_t kMB = 1024 * 1024;
constexpr std::uint64_t kGB = 1024 * kMB;

String Trim(const std::string& text)
{
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return String();
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return String(text.data() + begin, end - begin + 1);
}

// Reads "key<separator>value" lines; the first occurrence of a key wins.
Vector<std::pair<String, String>> ReadKeyValues(const String& path, char separator)
{
    Vector<std::pair<String, String>> entries;
    std::ifstream file(path.c_str());
    std::string line;
    while (std::getline(file, line)) {
        std::size_t at = line.find(separator);
        if (at == std::string::npos)
            continue;
        entries.emplace_back(Trim(line.substr(0, at)), Trim(line.substr(at + 1)));
    }
    return entries;
}

const String* Find(const Vector<std::pair<String, String>>& entries, const char* key)
{
    for (const auto& entry : entries)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

String ReadFirstLine(const String& path)
{
    std::ifstream file(path.c_str());
    std::string line;
    std::getline(file, line);
    return Trim(line);
}

String Unquote(const String& text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

// Sizes in "/proc/self/status" and "/proc/meminfo" such as "123456 kB", in kB.
std::uint64_t KilobytesOf(const String* text)
{
    return text ? std::strtoull(text->c_str(), nullptr, 10) : 0;
}

// /proc/mounts writes blanks, tabs, newlines and backslashes in octal ("\040").
String DecodeMountField(const std::string& field)
{
    String decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 2])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 3]))) {
            decoded += static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

bool UnderSystemFolder(const String& mountPoint)
{
    for (const char* folder : {"/dev", "/run", "/sys", "/proc"}) {
        std::size_t length = std::char_traits<char>::length(folder);
        if (mountPoint.compare(0, length, folder) == 0 && (mountPoint.size() == length || mountPoint[length] == '/'))
            return true;
    }
    return false;
}

String Number(std::uint64_t value)
{
    return String(std::to_string(value).c_str());
}

} // namespace

GetSysInfo::GetSysInfo(String root) : m_root(std::move(root)) {}

String GetSysInfo::_Path(const char* path) const
{
    return m_root + path;
}

void GetSysInfo::GetOSVersion(String& osText, String& servicePack) const
{
    auto release = ReadKeyValues(_Path("/etc/os-release"), '=');
    const String* pretty = Find(release, "PRETTY_NAME");
    const String* name = pretty ? pretty : Find(release, "NAME");
    struct utsname system {};
    bool haveUname = ::uname(&system) == 0;
    if (!name && !haveUname)
        return;
    osText.clear();
    if (name)
        osText = Unquote(*name);
    if (haveUname) {
        if (!osText.empty())
            osText += " ";
        osText += String(system.sysname) + " " + system.release + " (" + system.machine + ")";
        servicePack = system.version;
    }
    osText += "\n";
}

bool GetSysInfo::IsWow64() const
{
    if constexpr (sizeof(void*) == 4) {
        struct utsname system {};
        return ::uname(&system) == 0 && String(system.machine) == "x86_64";
    }
    return false;
}

String GetSysInfo::ProcessorTypeName(const String& machine)
{
    if (machine == "i386")
        return "Intel 386 processor";
    if (machine == "i486")
        return "Intel 486 Processor";
    if (machine == "i586" || machine == "i686")
        return "Intel Pentium Processor";
    if (machine == "ia64")
        return "Intel IA64 Processor";
    if (machine == "x86_64")
        return "AMD X8664 Processor";
    return "UnKnown";
}

void GetSysInfo::GetCPUInfo(String& processorName, String& processorType, std::uint32_t& processorCount,
                            std::uint32_t& clockMHz) const
{
    auto cpuinfo = ReadKeyValues(_Path("/proc/cpuinfo"), ':');
    if (const String* model = Find(cpuinfo, "model name"))
        processorName = *model;
    if (const String* mhz = Find(cpuinfo, "cpu MHz"))
        clockMHz = static_cast<std::uint32_t>(std::strtod(mhz->c_str(), nullptr));
    std::uint32_t processors = static_cast<std::uint32_t>(
        std::count_if(cpuinfo.begin(), cpuinfo.end(), [](const auto& entry) { return entry.first == "processor"; }));
    if (processors == 0 && m_root.empty()) {
        long online = ::sysconf(_SC_NPROCESSORS_ONLN);
        processors = online > 0 ? static_cast<std::uint32_t>(online) : 0;
    }
    if (processors > 0)
        processorCount = processors;
    struct utsname system {};
    if (::uname(&system) == 0)
        processorType = ProcessorTypeName(system.machine);
}

void GetSysInfo::GetDiskInfo(std::uint32_t& driveCount, Vector<String>& drives) const
{
    std::ifstream mounts(_Path("/proc/mounts").c_str());
    if (!mounts)
        return;
    Vector<String> entries;
    Vector<String> devicesSeen;
    std::string line;
    while (std::getline(mounts, line)) {
        char device[512], mountPoint[512], type[64];
        if (std::sscanf(line.c_str(), "%511s %511s %63s", device, mountPoint, type) != 3)
            continue;
        String source = DecodeMountField(device);
        String point = DecodeMountField(mountPoint);
        String fsType = type;
        const char* kind = nullptr;
        if (fsType == "nfs" || fsType == "nfs4" || fsType == "cifs" || fsType == "smb3" || fsType == "smbfs" ||
            fsType == "fuse.sshfs" || fsType == "9p")
            kind = "Remote driver";
        else if (fsType == "iso9660" || fsType == "udf")
            kind = "DVD driver ";
        else if ((fsType == "tmpfs" || fsType == "ramfs") && !UnderSystemFolder(point))
            kind = "RAM disk ";
        else if (source.compare(0, 5, "/dev/") == 0) {
            String name = source.substr(source.rfind('/') + 1);
            String removable = ReadFirstLine(_Path("/sys/class/block/") + name + "/removable");
            if (removable.empty())
                removable = ReadFirstLine(_Path("/sys/class/block/") + name + "/../removable");
            kind = removable == "1" ? "Removable driver " : "Local driver ";
        } else if (fsType == "overlay" && point == "/")
            kind = "Local driver ";
        if (!kind)
            continue;
        // Bind mounts show one device several times.
        if (source.compare(0, 5, "/dev/") == 0) {
            if (std::find(devicesSeen.begin(), devicesSeen.end(), source) != devicesSeen.end())
                continue;
            devicesSeen.push_back(source);
        }
        String entry = String(kind) + "(" + point + "):";
        struct statvfs space {};
        if (::statvfs((m_root + point).c_str(), &space) == 0) {
            std::uint64_t total = static_cast<std::uint64_t>(space.f_blocks) * space.f_frsize;
            std::uint64_t available = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
            entry += "Total Space: " + Number(total / kGB) + " GB, Free Space: " + Number(available / kGB) + " GB";
        }
        entries.push_back(entry);
    }
    driveCount = static_cast<std::uint32_t>(entries.size());
    drives = entries;
}

void GetSysInfo::GetDisplayInfo(std::uint32_t& adapterCount, Vector<String>& adapters) const
{
    std::error_code error;
    std::filesystem::directory_iterator folder(_Path("/sys/class/drm").c_str(), error);
    if (error)
        return;
    Vector<String> cards;
    for (const auto& entry : folder) {
        std::string name = entry.path().filename().string();
        // "card0" is an adapter; "card0-HDMI-A-1" is one of its connectors.
        if (name.compare(0, 4, "card") == 0 && name.size() > 4 &&
            std::all_of(name.begin() + 4, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            cards.push_back(name.c_str());
    }
    std::sort(cards.begin(), cards.end());
    Vector<String> entries;
    for (const String& card : cards) {
        String device = _Path("/sys/class/drm/") + card + "/device/";
        // A label names the adapter when the firmware gives one; else its driver and PCI id.
        String text = ReadFirstLine(device + "label");
        if (text.empty()) {
            auto uevent = ReadKeyValues(device + "uevent", '=');
            const String* driver = Find(uevent, "DRIVER");
            const String* pciId = Find(uevent, "PCI_ID");
            text = driver ? *driver : card;
            if (pciId)
                text += " (" + *pciId + ")";
        }
        entries.push_back(text);
    }
    adapterCount = static_cast<std::uint32_t>(entries.size());
    adapters = entries;
}

std::uint32_t GetSysInfo::EnumNetcards()
{
    std::error_code error;
    std::filesystem::directory_iterator folder(_Path("/sys/class/net").c_str(), error);
    if (error)
        return 0;
    Vector<SNetcardInfo> cards;
    for (const auto& entry : folder) {
        SNetcardInfo card;
        card.name = String(entry.path().filename().string().c_str()).substr(0, 255);
        long long megabits = std::atoll(ReadFirstLine(String(entry.path().string().c_str()) + "/speed").c_str());
        card.bandwidth = megabits > 0 ? static_cast<std::uint64_t>(megabits) * 1000000u : 0;
        cards.push_back(card);
    }
    std::sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    m_netcards = cards;
    return static_cast<std::uint32_t>(m_netcards.size());
}

std::uint32_t GetSysInfo::GetMemoryStatus(std::uint64_t& totalPhys, std::uint64_t& availPhys,
                                          std::uint64_t& totalVirtual, std::uint64_t& availVirtual,
                                          std::uint64_t& totalPageFile, std::uint64_t& availPageFile) const
{
    // MemAvailable is the kernel's own estimate of what can be had without swapping: free memory
    // and buffers alone leave out the page cache and reclaimable memory.
    const auto memory = ReadKeyValues(_Path("/proc/meminfo"), ':');
    const String* total = Find(memory, "MemTotal");
    const String* available = Find(memory, "MemAvailable");
    if (!total || !available || KilobytesOf(total) == 0)
        return 0;
    totalPhys = KilobytesOf(total) * 1024;
    availPhys = KilobytesOf(available) * 1024;
    // The commit limit: memory and swap together, as the page file counts on Windows.
    totalPageFile = totalPhys + KilobytesOf(Find(memory, "SwapTotal")) * 1024;
    availPageFile = availPhys + KilobytesOf(Find(memory, "SwapFree")) * 1024;
    // The user address space of the process, and what it has not taken yet.
    totalVirtual = sizeof(void*) == 8 ? (std::uint64_t{1} << 47) : (std::uint64_t{3} << 30);
    std::uint64_t used = KilobytesOf(Find(ReadKeyValues(_Path("/proc/self/status"), ':'), "VmSize")) * 1024;
    availVirtual = used < totalVirtual ? totalVirtual - used : 0;
    return static_cast<std::uint32_t>((totalPhys - std::min(availPhys, totalPhys)) * 100 / totalPhys);
}

std::uint32_t GetSysInfo::GetMemoryLoad() const
{
    std::uint64_t values[6] = {};
    return GetMemoryStatus(values[0], values[1], values[2], values[3], values[4], values[5]);
}

SProcessMemory GetSysInfo::GetProcessMemory() const
{
    auto status = ReadKeyValues(_Path("/proc/self/status"), ':');
    auto megabytes = [&](const char* key) { return static_cast<std::uint32_t>(KilobytesOf(Find(status, key)) >> 10); };
    SProcessMemory memory;
    memory.workingSet = megabytes("VmRSS");
    memory.peakWorkingSet = megabytes("VmHWM");
    memory.pagefileUsage = megabytes("VmSize");
    memory.peakPagefileUsage = megabytes("VmPeak");
    return memory;
}

std::uint32_t GetSysInfo::GetWorkingSetMB() const
{
    return GetProcessMemory().workingSet;
}

std::int32_t GetSysInfo::GetCpuUsage()
{
    // In 100 ns units, like the counters this measure was defined on.
    static std::atomic<std::int64_t> lastProcessTime{0};
    static std::atomic<std::int64_t> lastWallTime{0};
    static const long processors = std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L);

    timespec cpu{};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu) != 0)
        return -1;
    std::int64_t processTime = (static_cast<std::int64_t>(cpu.tv_sec) * 10000000 + cpu.tv_nsec / 100) / processors;
    // Offset by one so that a clock reading of 0 still counts as a reading.
    std::int64_t wallTime = std::chrono::duration_cast<std::chrono::nanoseconds>(GetClock().Monotonic()).count() / 100 + 1;

    std::int64_t lastProcess = lastProcessTime.load();
    std::int64_t lastWall = lastWallTime.load();
    if (lastProcess == 0 || lastWall == 0) {
        lastProcessTime = processTime ? processTime : 1;
        lastWallTime = wallTime;
        return -1;
    }
    std::int64_t wallDelta = wallTime - lastWall;
    if (wallDelta <= 0)
        return -1;
    lastProcessTime = processTime;
    lastWallTime = wallTime;
    return static_cast<std::int32_t>(((processTime - lastProcess) * 100 + wallDelta / 2) / wallDelta);
}

std::int32_t GetSysInfo::GetIoBytes(std::uint64_t& bytesRead, std::uint64_t& bytesWritten) const
{
    auto io = ReadKeyValues(_Path("/proc/self/io"), ':');
    const String* read = Find(io, "rchar");
    const String* written = Find(io, "wchar");
    if (!read || !written)
        return -1;
    if (bytesRead != 0)
        bytesRead = std::strtoull(read->c_str(), nullptr, 10);
    if (bytesWritten != 0)
        bytesWritten = std::strtoull(written->c_str(), nullptr, 10);
    return 0;
}

String GetSysInfo::GetSummary() const
{
    String osText, servicePack, processorName, processorType;
    std::uint32_t processorCount = 0, clockMHz = 0, driveCount = 0, adapterCount = 0;
    std::uint64_t totalPhys = 0, availPhys = 0, totalVirtual = 0, availVirtual = 0, totalPageFile = 0,
                  availPageFile = 0;
    Vector<String> drives, adapters;
    GetOSVersion(osText, servicePack);
    GetCPUInfo(processorName, processorType, processorCount, clockMHz);
    GetMemoryStatus(totalPhys, availPhys, totalVirtual, availVirtual, totalPageFile, availPageFile);
    GetDiskInfo(driveCount, drives);
    GetDisplayInfo(adapterCount, adapters);

    String summary;
    summary += "OS: \n";
    summary += osText + "\n";
    summary += "CPU: \n";
    summary += processorName + " Processors: " + Number(processorCount) + ", Clock: " + Number(clockMHz) + " MHz\n";
    summary += "\n";
    summary += "Memory: \n";
    summary += "totalPhys: " + Number(totalPhys / kMB) + "MB\n";
    summary += "totalVirtual: " + Number(totalVirtual / kMB) + "MB\n";
    summary += "totalPageFile: " + Number(totalPageFile / kMB) + "MB\n";
    summary += "\n";
    summary += "Disk(" + Number(driveCount) + "): \n";
    summary += StringUtil::Join(drives, "\n") + "\n";
    summary += "\n";
    summary += "Display(" + Number(adapterCount) + "): \n";
    summary += StringUtil::Join(adapters, "; ") + "\n";
    return summary;
}

} // namespace Tamsel
