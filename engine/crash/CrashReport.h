#pragma once

#include "engine/crash/CrashNames.h"

#include <csignal>
#include <cstdint>
#include <ucontext.h>

namespace Tamsel::Crash {

// What the report says about the machine beyond its memory, gathered while the handler is
// installed because reading it needs allocation.
struct SCrashMachine {
    char processor[1024] = {};   // empty when unknown
    char system[1024] = {};      // distribution and kernel, empty when unknown
    std::int32_t processors = 0;
};
void GatherCrashMachine(SCrashMachine& machine);

// What ended the process: a fatal signal with its information and the interrupted thread's
// context, or an exception that nothing caught.
struct SCrashCause {
    int signal = 0;
    const siginfo_t* info = nullptr;
    const ucontext_t* context = nullptr;
    const char* exceptionText = nullptr; // "type: message" of an uncaught exception
    // Without a context: the return address of the handler's entry, where the call stack starts.
    std::uintptr_t callerAddress = 0;
};

// Writes the text report to the file: date, machine, the exception and its signal, the fault
// address, the registers of the interrupted thread and its call stack. Nothing of the process's
// memory is written (no variables, no stack contents): they can hold passwords, digests and keys.
// Uses only signal-safe calls and static buffers: callers serialise.
void WriteCrashReport(int fd, const SCrashCause& cause, const SCrashMachine& machine, const SCivilTime& now);

// Loads and runs the unwinder once, so that its first use inside a signal handler neither loads a
// library nor allocates.
void PrepareStackWalk();

} // namespace Tamsel::Crash
