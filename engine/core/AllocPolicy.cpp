#include "engine/core/AllocPolicy.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace Tamsel {

// Allocate and Free are defined with the pool's fast paths (SmallObjectPool.cpp).

void* GeneralAllocPolicy::AllocateAligned(std::size_t bytes, std::size_t alignment)
{
    // The offset to the aligned address is kept in the byte below it, so it must fit a byte.
    if (alignment == 0 || alignment > 128 || (alignment & (alignment - 1)) != 0)
        throw std::bad_alloc();
    if (bytes > SIZE_MAX - alignment)
        throw std::bad_alloc();
    auto* raw = static_cast<unsigned char*>(std::malloc(bytes + alignment));
    if (!raw)
        throw std::bad_alloc();
    std::size_t offset = alignment - reinterpret_cast<std::uintptr_t>(raw) % alignment;
    unsigned char* aligned = raw + offset;
    aligned[-1] = static_cast<unsigned char>(offset);
    return aligned;
}

void GeneralAllocPolicy::FreeAligned(void* address)
{
    if (!address)
        return;
    auto* aligned = static_cast<unsigned char*>(address);
    std::free(aligned - aligned[-1]);
}

} // namespace Tamsel
