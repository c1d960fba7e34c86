#pragma once

#include <cstdint>

namespace Tamsel::Crash {

// The exception name a report gives a fatal signal, from the signal and its si_code: SIGSEGV is
// ACCESS_VIOLATION (STACK_OVERFLOW when the faulting access lies just below the stack pointer),
// SIGBUS DATATYPE_MISALIGNMENT or IN_PAGE_ERROR, SIGFPE the integer or floating-point case,
// SIGILL ILLEGAL_INSTRUCTION or PRIV_INSTRUCTION; any other case the system's description of
// the signal ("Aborted"), or "" for a number that is no signal. Signal-safe.
const char* ExceptionNameOf(int signal, int code, bool nearStackPointer);

// Whether a faulting data address lies where a stack that has run over its end would touch:
// within 64 KiB of the stack pointer (a frame's accesses reach both sides of it).
bool IsNearStackPointer(std::uintptr_t faultAddress, std::uintptr_t stackPointer);

// Calendar fields of a count of seconds since 1970-01-01 00:00:00 (proleptic Gregorian).
struct SCivilTime {
    std::int64_t year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
SCivilTime CivilTimeOf(std::int64_t seconds);

} // namespace Tamsel::Crash
