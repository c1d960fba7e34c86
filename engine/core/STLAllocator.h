#pragma once

#include "engine/core/AllocPolicy.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <new>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace Tamsel {

// The standard allocator of the engine: standard containers and strings take their memory from an
// allocation policy (the pool by default). Stateless, so all instances compare equal.
template <class T, class AllocPolicy = GeneralAllocPolicy>
class STLAllocator {
public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    template <class U>
    struct rebind {
        using other = STLAllocator<U, AllocPolicy>;
    };

    STLAllocator() noexcept = default;
    template <class U>
    STLAllocator(const STLAllocator<U, AllocPolicy>&) noexcept
    {
    }

    T* allocate(size_type count, const void* hint = nullptr)
    {
        (void)hint;
        if (count > std::numeric_limits<size_type>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocPolicy::Allocate(count * sizeof(T)));
    }

    void deallocate(T* address, size_type) noexcept { AllocPolicy::Free(address); }

    template <class U>
    bool operator==(const STLAllocator<U, AllocPolicy>&) const noexcept
    {
        return true;
    }
};

using String = std::basic_string<char, std::char_traits<char>, STLAllocator<char>>;
// Wide text is UTF-16.
using WString = std::basic_string<char16_t, std::char_traits<char16_t>, STLAllocator<char16_t>>;

template <class T>
using Vector = std::vector<T, STLAllocator<T>>;
template <class T>
using List = std::list<T, STLAllocator<T>>;
template <class T>
using Deque = std::deque<T, STLAllocator<T>>;
template <class K, class V, class Compare = std::less<K>>
using Map = std::map<K, V, Compare, STLAllocator<std::pair<const K, V>>>;
template <class T, class Compare = std::less<T>>
using Set = std::set<T, Compare, STLAllocator<T>>;

} // namespace Tamsel
