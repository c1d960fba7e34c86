#include "engine/crash/CrashReport.h"

#include "engine/crash/CrashModules.h"
#include "engine/crash/FixedText.h"
#include "engine/system/SysInfo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <unwind.h>

namespace Tamsel::Crash {

namespace {

constexpr const char* kRule = "//=====================================================\r\n";
constexpr int kMaxFrames = 64;

struct SStackFrame {
    std::uintptr_t ip = 0;
    std::uintptr_t cfa = 0;
    bool ipIsReturnAddress = true;
};

struct SStackWalk {
    SStackFrame frames[kMaxFrames];
    int count = 0;
};

_Unwind_Reason_Code CollectFrame(struct _Unwind_Context* context, void* argument)
{
    auto* walk = static_cast<SStackWalk*>(argument);
    if (walk->count >= kMaxFrames)
        return _URC_END_OF_STACK;
    int beforeInstruction = 0;
    const std::uintptr_t ip = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (ip == 0)
        return _URC_END_OF_STACK;
    SStackFrame& frame = walk->frames[walk->count++];
    frame.ip = ip;
    frame.cfa = _Unwind_GetCFA(context);
    frame.ipIsReturnAddress = beforeInstruction == 0;
    return _URC_NO_REASON;
}

// Memory figures of /proc/meminfo in KiB; untouched when missing.
struct SMemory {
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    std::uint64_t commitLimit = 0;
};

std::uint64_t NumberAfter(const char* text, const char* key)
{
    const char* at = std::strstr(text, key);
    if (!at)
        return 0;
    at += std::strlen(key);
    while (*at == ' ')
        ++at;
    std::uint64_t value = 0;
    while (*at >= '0' && *at <= '9')
        value = value * 10 + static_cast<std::uint64_t>(*at++ - '0');
    return value;
}

SMemory ReadMemory()
{
    static char text[8192];
    SMemory memory;
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return memory;
    std::size_t size = 0;
    for (;;) {
        const ssize_t got = ::read(fd, text + size, sizeof(text) - 1 - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text[size] = '\0';
    memory.total = NumberAfter(text, "MemTotal:");
    memory.available = NumberAfter(text, "MemAvailable:");
    memory.commitLimit = NumberAfter(text, "CommitLimit:");
    return memory;
}

void WriteMachine(int fd, const SCrashMachine& machine)
{
    const SMemory memory = ReadMemory();
    ReportLine line;
    line.Add(kRule).Add("*** Hardware ***\r\nProcessor: ").Add(machine.processor[0] ? machine.processor : "<unknown>");
    line.Add("\r\nNumber Of Processors: ").Dec(machine.processors);
    line.Add("\r\nPhysical Memory: ").Dec(static_cast<std::int64_t>(memory.total));
    line.Add(" KB (Available: ").Dec(static_cast<std::int64_t>(memory.available)).Add(" KB)\r\n");
    line.Add("Commit Charge Limit: ").Dec(static_cast<std::int64_t>(memory.commitLimit)).Add(" KB\r\n");
    line.WriteTo(fd);
    line.Clear();
    if (machine.system[0])
        line.Add("\r\n*** Operation System ***\r\n").Add(machine.system).Add("\r\n");
    else
        line.Add("\r\n*** Operation System:\r\n<unknown>\r\n");
    line.Add("\r\n").Add(kRule);
    line.WriteTo(fd);
}

std::uintptr_t InstructionPointerOf(const ucontext_t* context)
{
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(context->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

std::uintptr_t StackPointerOf(const ucontext_t* context)
{
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(context->uc_mcontext.sp);
#else
    (void)context;
    return 0;
#endif
}

// "<module>+<offset>", or "??" when no file holds the address; with the module found.
bool AddModuleOffset(ReportLine& line, std::uintptr_t address, SModuleOfAddress& module)
{
    if (!FindModuleOfAddress(address, module)) {
        line.Add("??");
        return false;
    }
    line.Add(module.path).Add('+').Hex(address - module.base, 1);
    return true;
}

void WriteException(int fd, const SCrashCause& cause)
{
    ReportLine line;
    if (!cause.info) {
        line.Add("Exception code: ").Hex(0, 8).Add(" UNCAUGHT_EXCEPTION\r\n");
        line.Add("Exception: ").Add(cause.exceptionText ? cause.exceptionText : "unknown").Add("\r\n");
        line.WriteTo(fd);
        return;
    }
    const siginfo_t& info = *cause.info;
    const auto faultAddress = reinterpret_cast<std::uintptr_t>(info.si_addr);
    const bool nearStack = cause.context && IsNearStackPointer(faultAddress, StackPointerOf(cause.context));
    line.Add("Exception code: ").Hex(static_cast<std::uint32_t>(cause.signal), 8).Add(' ');
    line.Add(ExceptionNameOf(cause.signal, info.si_code, nearStack)).Add("\r\n");

    const char* abbreviation = ::sigabbrev_np(cause.signal);
    line.Add("Signal: ").Dec(cause.signal).Add(" SIG").Add(abbreviation ? abbreviation : "?");
    line.Add(", code ").Dec(info.si_code);
    if (info.si_code > 0)
        line.Add(", address ").Hex(faultAddress, 16);
    else
        line.Add(", sent by process ").Dec(info.si_pid);
    line.Add("\r\n");

    if (cause.context) {
        const std::uintptr_t ip = InstructionPointerOf(cause.context);
        line.Add("Fault address:  ").Hex(ip, 16).Add(' ');
        SModuleOfAddress module;
        AddModuleOffset(line, ip, module);
        line.Add("\r\n");
    }
    line.WriteTo(fd);
}

void WriteRegisters(int fd, const ucontext_t* context)
{
    ReportLine line;
    line.Add("\r\nRegisters:\r\n");
#if defined(__x86_64__)
    const greg_t* r = context->uc_mcontext.gregs;
    struct SNamed {
        const char* name;
        int index;
    };
    static const SNamed kRows[][4] = {
        {{"RAX:", REG_RAX}, {"  RBX:", REG_RBX}, {"  RCX:", REG_RCX}, {"  RDX:", REG_RDX}},
        {{"RSI:", REG_RSI}, {"  RDI:", REG_RDI}, {"  RBP:", REG_RBP}, {"  RSP:", REG_RSP}},
        {{"R8: ", REG_R8}, {"  R9: ", REG_R9}, {"  R10:", REG_R10}, {"  R11:", REG_R11}},
        {{"R12:", REG_R12}, {"  R13:", REG_R13}, {"  R14:", REG_R14}, {"  R15:", REG_R15}},
    };
    for (const auto& row : kRows) {
        for (const SNamed& cell : row)
            line.Add(cell.name).Hex(static_cast<std::uint64_t>(r[cell.index]), 16);
        line.Add("\r\n");
    }
    const auto segments = static_cast<std::uint64_t>(r[REG_CSGSFS]);
    line.Add("RIP:").Hex(static_cast<std::uint64_t>(r[REG_RIP]), 16);
    line.Add("  Flags:").Hex(static_cast<std::uint64_t>(r[REG_EFL]), 8).Add("\r\n");
    line.Add("CS:").Hex(segments & 0xFFFF, 4).Add("  GS:").Hex((segments >> 16) & 0xFFFF, 4);
    line.Add("  FS:").Hex((segments >> 32) & 0xFFFF, 4);
    line.Add("  Trap:").Hex(static_cast<std::uint64_t>(r[REG_TRAPNO]), 2);
    line.Add("  Error:").Hex(static_cast<std::uint64_t>(r[REG_ERR]), 4).Add("\r\n");
#elif defined(__aarch64__)
    const mcontext_t& m = context->uc_mcontext;
    for (int i = 0; i < 31; ++i)
        line.Add('X').Dec(i, 2).Add(':').Hex(m.regs[i], 16).Add(i % 4 == 3 ? "\r\n" : "  ");
    line.Add("  SP:").Hex(m.sp, 16).Add("\r\nPC:").Hex(m.pc, 16).Add("  PSTATE:").Hex(m.pstate, 8).Add("\r\n");
#else
    (void)context;
    line.Add("(not recorded on this processor)\r\n");
#endif
    line.WriteTo(fd);
}

// The crashing thread's frames, from the one that faulted (or that called the terminate
// handler) outwards.
void WriteCallStack(int fd, const SCrashCause& cause)
{
    static SStackWalk walk;
    walk.count = 0;
    _Unwind_Backtrace(CollectFrame, &walk);

    // The first frames are the handler's own; with a signal context the walk passes through the
    // signal frame into the frame that faulted.
    const std::uintptr_t firstIp = cause.context ? InstructionPointerOf(cause.context) : cause.callerAddress;
    int first = 0;
    for (int i = 0; i < walk.count && firstIp != 0; ++i) {
        if (walk.frames[i].ip == firstIp) {
            first = i;
            break;
        }
    }

    ReportLine line;
    line.Add("\r\nCall stack:\r\nAddress           Frame             Function\t\tModule\r\n");
    line.WriteTo(fd);
    static char symbol[512];
    for (int i = first; i < walk.count; ++i) {
        const SStackFrame& frame = walk.frames[i];
        // A return address points after the call; the call itself belongs to the caller's line.
        const std::uintptr_t lookup = frame.ipIsReturnAddress ? frame.ip - 1 : frame.ip;
        line.Clear();
        line.Hex(frame.ip, 16).Add("  ").Hex(frame.cfa, 16).Add("  ");
        SModuleOfAddress module;
        ReportLine place;
        const bool inModule = AddModuleOffset(place, lookup, module);
        std::uintptr_t displacement = 0;
        if (inModule && FindFunctionSymbol(module, lookup, symbol, sizeof(symbol), displacement))
            line.Add(symbol).Add('+').Hex(displacement, 1).Add("\t\t");
        line.Add(place.Data()).Add("\r\n");
        line.WriteTo(fd);
    }
}

} // namespace

void GatherCrashMachine(SCrashMachine& machine)
{
    GetSysInfo info;
    String processorName, processorType, osText, servicePack;
    std::uint32_t processors = 0, clockMHz = 0;
    info.GetCPUInfo(processorName, processorType, processors, clockMHz);
    info.GetOSVersion(osText, servicePack);
    while (!osText.empty() && (osText.back() == '\n' || osText.back() == '\r'))
        osText.pop_back();
    const std::size_t firstVisible = processorName.find_first_not_of(" \t");
    CopyText(machine.processor, sizeof(machine.processor),
             firstVisible == String::npos ? "" : processorName.c_str() + firstVisible);
    CopyText(machine.system, sizeof(machine.system), osText.c_str());
    machine.processors = static_cast<std::int32_t>(processors);
}

void PrepareStackWalk()
{
    static SStackWalk warmUp;
    warmUp.count = 0;
    _Unwind_Backtrace(CollectFrame, &warmUp);
}

void WriteCrashReport(int fd, const SCrashCause& cause, const SCrashMachine& machine, const SCivilTime& now)
{
    ReportLine line;
    line.Add("Date ").Dec(now.year, 4).Add('-').Dec(now.month, 2).Add('-').Dec(now.day, 2);
    line.Add(" Time ").Dec(now.hour, 2).Add(':').Dec(now.minute, 2).Add(':').Dec(now.second, 2).Add(" \r\n");
    line.WriteTo(fd);
    WriteMachine(fd, machine);
    WriteException(fd, cause);
    if (cause.context)
        WriteRegisters(fd, cause.context);
    WriteCallStack(fd, cause);
    WriteAll(fd, "\r\n", 2);
}

} // namespace Tamsel::Crash
