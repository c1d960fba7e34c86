#pragma once

#include "engine/core/AllocPolicy.h"

#include <cstddef>
#include <new>

namespace Tamsel {

// Empty base whose class-level new and delete take memory from an allocation policy.
template <class AllocPolicy>
class AllocatedObject {
public:
    AllocatedObject() = default;
    ~AllocatedObject() = default;

    static void* operator new(std::size_t bytes) { return AllocPolicy::Allocate(bytes); }
    static void* operator new[](std::size_t bytes) { return AllocPolicy::Allocate(bytes); }
    static void operator delete(void* address) noexcept { AllocPolicy::Free(address); }
    static void operator delete[](void* address) noexcept { AllocPolicy::Free(address); }

    // Placement forms, so that objects can still be built in caller-provided storage.
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
};

using GeneralAllocatedObject = AllocatedObject<GeneralAllocPolicy>;

// Root of the engine's class hierarchy: pooled allocation and a virtual destructor.
class Object : public GeneralAllocatedObject {
public:
    Object() = default;
    Object(const Object&) = default;
    virtual ~Object() = default;

    // Objects carry no state of their own to copy.
    Object& operator=(const Object&) { return *this; }
};

} // namespace Tamsel
