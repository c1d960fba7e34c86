#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

namespace Tamsel::Crash {

// The file mapping that holds a code address.
struct SModuleOfAddress {
    char path[PATH_MAX] = {};
    // Where the module was loaded: the start of its mapping at file offset 0.
    std::uintptr_t base = 0;
};

// Finds the mapped file that holds the address by reading /proc/self/maps, so it works inside a
// signal handler (the loader's own look-ups take locks). False for anonymous memory, the vDSO or
// an address that nothing maps.
bool FindModuleOfAddress(std::uintptr_t address, SModuleOfAddress& module);

// Names the function that holds the address from the module file's symbol table (the full table
// when the file has one, else its dynamic symbols), reading the file with plain system calls.
// The name is the linker's (mangled) name; the displacement is the distance from its start.
// False when the file cannot be read or no function symbol covers the address. Not reentrant:
// callers serialise.
bool FindFunctionSymbol(const SModuleOfAddress& module, std::uintptr_t address, char* name, std::size_t capacity,
                        std::uintptr_t& displacement);

} // namespace Tamsel::Crash
