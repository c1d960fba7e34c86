#include "network/reactor/MinHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Network {

namespace {

bool IsLater(const SEventItem* a, const SEventItem* b)
{
    return TimeIsEarlier(b->deadline, a->deadline);
}

} // namespace

MinHeap::~MinHeap()
{
    Clear();
}

std::int32_t MinHeap::Reserve(std::int32_t n)
{
    if (_capacity >= n)
        return 0;
    auto* grown = static_cast<SEventItem**>(
        std::realloc(_elements, static_cast<std::size_t>(n) * sizeof(SEventItem*)));
    if (!grown)
        return -1;
    std::memset(grown + _capacity, 0, static_cast<std::size_t>(n - _capacity) * sizeof(SEventItem*));
    _elements = grown;
    _capacity = n;
    return 0;
}

std::int32_t MinHeap::Push(SEventItem* item)
{
    if (!item)
        return -1;
    // Past the reservation the array doubles, so arming n timers copies it O(log n) times rather
    // than n times; a failed growth leaves the heap as it was.
    if (_count == _capacity && Reserve(_capacity > 0 ? std::max(_capacity * 2, _count + 1) : 1) != 0)
        return -1;
    SiftUp(_count, item);
    ++_count;
    return 0;
}

SEventItem* MinHeap::Pop()
{
    if (_count == 0)
        return nullptr;
    SEventItem* top = _elements[0];
    SiftDown(0, _elements[_count - 1]);
    --_count;
    top->heapIndex = -1;
    return top;
}

void MinHeap::Erase(SEventItem* item)
{
    if (!item || item->heapIndex < 0)
        return;
    const std::int32_t index = item->heapIndex;
    Reposition(index, _elements[_count - 1]);
    --_count;
    item->heapIndex = -1;
}

void MinHeap::Adjust(SEventItem* item)
{
    if (!item || item->heapIndex < 0)
        return;
    Reposition(item->heapIndex, item);
}

void MinHeap::Shift(const timeval& offset)
{
    for (std::int32_t i = 0; i < _count; ++i)
        _elements[i]->deadline = TimeSubtract(_elements[i]->deadline, offset);
}

// The entries may already be gone (the reactor clears its tables first), so they are not touched.
void MinHeap::Clear()
{
    std::free(_elements);
    _elements = nullptr;
    _count = 0;
    _capacity = 0;
}

// Puts the item into the hole at index, up when its parent is strictly later, else down.
void MinHeap::Reposition(std::int32_t index, SEventItem* item)
{
    if (index > 0 && IsLater(_elements[(index - 1) / 2], item))
        SiftUp(index, item);
    else
        SiftDown(index, item);
}

void MinHeap::Place(std::int32_t index, SEventItem* item)
{
    _elements[index] = item;
    item->heapIndex = index;
}

void MinHeap::SiftUp(std::int32_t hole, SEventItem* item)
{
    while (hole > 0) {
        const std::int32_t parent = (hole - 1) / 2;
        if (!IsLater(_elements[parent], item))
            break;
        Place(hole, _elements[parent]);
        hole = parent;
    }
    Place(hole, item);
}

// The caller decrements _count only afterwards, so the moved element's own old slot still
// counts; an element is never strictly later than itself, so it stays put there.
void MinHeap::SiftDown(std::int32_t hole, SEventItem* item)
{
    std::int32_t child = 2 * hole + 1;
    while (child < _count) {
        if (child + 1 < _count && IsLater(_elements[child], _elements[child + 1]))
            ++child;
        if (!IsLater(item, _elements[child]))
            break;
        Place(hole, _elements[child]);
        hole = child;
        child = 2 * hole + 1;
    }
    Place(hole, item);
}

} // namespace Network
