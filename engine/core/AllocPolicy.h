#pragma once

#include <cstddef>

namespace Tamsel {

// The allocation policy of the engine: small requests come from the pooled allocator, large ones
// from the C runtime heap. Every block is aligned for any fundamental type. Allocation failure
// throws std::bad_alloc; nothing is ever handed out as null.
class GeneralAllocPolicy {
public:
    static void* Allocate(std::size_t bytes);
    static void Free(void* address);

    // Forms that take a context argument (file, line or type tag) for call sites that pass one.
    static void* Allocate(const void* ignored, std::size_t bytes) { (void)ignored; return Allocate(bytes); }
    static void Free(const void* ignored, void* address) { (void)ignored; Free(address); }

    // Blocks at a larger alignment (a power of two up to 128), from the C runtime heap.
    static void* AllocateAligned(std::size_t bytes, std::size_t alignment = 16);
    static void FreeAligned(void* address);
};

} // namespace Tamsel
