#pragma once

#include "engine/core/Object.h"
#include "network/reactor/EventHandler.h"

#include <cstdint>

namespace Network {

// The timer heap: a binary min-heap of entries keyed by deadline. Every comparison is strict, so
// an element never moves past an equal one. Each element's heapIndex is its position; an element
// outside the heap has heapIndex -1.
class MinHeap : public Tamsel::Object {
public:
    MinHeap() = default;
    ~MinHeap() override;
    MinHeap(const MinHeap&) = delete;
    MinHeap& operator=(const MinHeap&) = delete;

    // Grows the array to exactly n entries when it is smaller; -1 when memory runs out.
    std::int32_t Reserve(std::int32_t n);
    // -1 for a null item or when the array cannot grow (it doubles when full).
    std::int32_t Push(SEventItem* item);
    SEventItem* Top() const { return _count > 0 ? _elements[0] : nullptr; }
    SEventItem* Pop();
    void Erase(SEventItem* item);
    // Restores the order after the item's deadline changed.
    void Adjust(SEventItem* item);
    // Moves every deadline earlier by the offset; the order stays as it is.
    void Shift(const timeval& offset);
    void Clear();

    std::int32_t Size() const { return _count; }
    std::int32_t Capacity() const { return _capacity; }
    SEventItem* At(std::int32_t index) const { return _elements[index]; }

private:
    void SiftUp(std::int32_t hole, SEventItem* item);
    void SiftDown(std::int32_t hole, SEventItem* item);
    void Place(std::int32_t index, SEventItem* item);
    void Reposition(std::int32_t index, SEventItem* item);

    SEventItem** _elements = nullptr;
    std::int32_t _count = 0;
    std::int32_t _capacity = 0;
};

} // namespace Network
