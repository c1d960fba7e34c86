#include "engine/crash/CrashNames.h"

#include <csignal>
#include <cstring>

namespace Tamsel::Crash {

namespace {

const char* FloatingPointName(int code)
{
    switch (code) {
    case FPE_INTDIV: return "INT_DIVIDE_BY_ZERO";
    case FPE_INTOVF: return "INT_OVERFLOW";
    case FPE_FLTDIV: return "FLT_DIVIDE_BY_ZERO";
    case FPE_FLTOVF: return "FLT_OVERFLOW";
    case FPE_FLTUND: return "FLT_UNDERFLOW";
    case FPE_FLTRES: return "FLT_INEXACT_RESULT";
    case FPE_FLTINV: return "FLT_INVALID_OPERATION";
    case FPE_FLTSUB: return "ARRAY_BOUNDS_EXCEEDED";
    default: return nullptr;
    }
}

} // namespace

const char* ExceptionNameOf(int signal, int code, bool nearStackPointer)
{
    // Codes of 0 and below mean the signal was sent (kill, raise, abort), not raised by a fault.
    const bool fault = code > 0;
    switch (signal) {
    case SIGSEGV:
        if (fault)
            return nearStackPointer ? "STACK_OVERFLOW" : "ACCESS_VIOLATION";
        break;
    case SIGBUS:
        if (fault)
            return code == BUS_ADRALN ? "DATATYPE_MISALIGNMENT" : "IN_PAGE_ERROR";
        break;
    case SIGFPE:
        if (const char* name = fault ? FloatingPointName(code) : nullptr)
            return name;
        break;
    case SIGILL:
        if (fault)
            return code == ILL_PRVOPC || code == ILL_PRVREG ? "PRIV_INSTRUCTION" : "ILLEGAL_INSTRUCTION";
        break;
    default:
        break;
    }
    const char* description = ::sigdescr_np(signal);
    return description ? description : "";
}

bool IsNearStackPointer(std::uintptr_t faultAddress, std::uintptr_t stackPointer)
{
    constexpr std::uintptr_t kReach = 64 * 1024;
    const std::uintptr_t distance =
        faultAddress <= stackPointer ? stackPointer - faultAddress : faultAddress - stackPointer;
    return distance <= kReach;
}

SCivilTime CivilTimeOf(std::int64_t seconds)
{
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    SCivilTime time;
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest / 60 % 60);
    time.second = static_cast<int>(rest % 60);

    // Days since 1970-01-01 to a date, counting in 400-year eras that start on 0000-03-01.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    time.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    time.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    time.year = yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0);
    return time;
}

} // namespace Tamsel::Crash
