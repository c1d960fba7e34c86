#include "network/reactor/MinHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <vector>

using namespace Network;

namespace {

std::unique_ptr<SEventItem> MakeItem(time_t seconds, suseconds_t microseconds = 0)
{
    auto item = std::make_unique<SEventItem>(nullptr, 0);
    item->deadline = timeval{seconds, microseconds};
    return item;
}

void ExpectIndexInvariant(const MinHeap& heap)
{
    for (std::int32_t i = 0; i < heap.Size(); ++i) {
        ASSERT_EQ(heap.At(i)->heapIndex, i);
        if (i > 0) {
            ASSERT_FALSE(TimeIsEarlier(heap.At(i)->deadline, heap.At((i - 1) / 2)->deadline));
        }
    }
}

} // namespace

TEST(MinHeapTest, EqualDeadlinesNeverPassEachOther)
{
    MinHeap heap;
    auto a = MakeItem(5), b = MakeItem(5), c = MakeItem(5);
    heap.Push(a.get());
    heap.Push(b.get());
    heap.Push(c.get());
    // The last element refills the hole and ties go to the left child.
    EXPECT_EQ(heap.Pop(), a.get());
    EXPECT_EQ(heap.Pop(), c.get());
    EXPECT_EQ(heap.Pop(), b.get());
    EXPECT_EQ(heap.Pop(), nullptr);

    heap.Push(a.get());
    heap.Push(b.get());
    EXPECT_EQ(heap.Pop(), a.get());
    EXPECT_EQ(heap.Pop(), b.get());
    EXPECT_EQ(a->heapIndex, -1);
}

TEST(MinHeapTest, EraseLastOnlyAndAbsent)
{
    MinHeap heap;
    auto only = MakeItem(1);
    heap.Push(only.get());
    heap.Erase(only.get());
    EXPECT_EQ(heap.Size(), 0);
    EXPECT_EQ(only->heapIndex, -1);
    heap.Erase(only.get()); // not in the heap: nothing happens
    EXPECT_EQ(heap.Size(), 0);

    auto first = MakeItem(1), last = MakeItem(2);
    heap.Push(first.get());
    heap.Push(last.get());
    heap.Erase(last.get());
    EXPECT_EQ(heap.Size(), 1);
    EXPECT_EQ(heap.Top(), first.get());
    ExpectIndexInvariant(heap);
}

TEST(MinHeapTest, GrowsPastTheReservationAndKeepsEveryEntry)
{
    MinHeap heap;
    ASSERT_EQ(heap.Reserve(1024), 0);
    EXPECT_EQ(heap.Capacity(), 1024);
    // Latest first, so every push sifts all the way up through the grown array.
    std::vector<std::unique_ptr<SEventItem>> items;
    for (int i = 3000; i > 0; --i) {
        items.push_back(MakeItem(i));
        ASSERT_EQ(heap.Push(items.back().get()), 0);
    }
    EXPECT_GE(heap.Capacity(), 3000);
    ExpectIndexInvariant(heap);
    EXPECT_EQ(heap.Push(nullptr), -1);
    const std::int32_t capacity = heap.Capacity();
    EXPECT_EQ(heap.Reserve(10), 0);
    EXPECT_EQ(heap.Capacity(), capacity);
    for (int i = 1; i <= 3000; ++i)
        ASSERT_EQ(heap.Pop()->deadline.tv_sec, i);
    EXPECT_EQ(heap.Pop(), nullptr);
}

TEST(MinHeapTest, ShiftBorrowsOnceAndKeepsOrder)
{
    MinHeap heap;
    auto item = MakeItem(10, 200000), later = MakeItem(11, 0);
    heap.Push(later.get());
    heap.Push(item.get());
    heap.Shift(timeval{1, 500000});
    EXPECT_EQ(item->deadline.tv_sec, 8);
    EXPECT_EQ(item->deadline.tv_usec, 700000);
    EXPECT_EQ(heap.Top(), item.get());
    ExpectIndexInvariant(heap);
}

// Random operations against a reference model: the earliest deadline, first pushed among equals
// is not guaranteed by a heap, so the model only checks the deadline of what comes out.
TEST(MinHeapTest, MatchesAReferenceModelUnderRandomOperations)
{
    std::mt19937 random(12345);
    MinHeap heap;
    std::vector<std::unique_ptr<SEventItem>> pool;
    for (int i = 0; i < 300; ++i)
        pool.push_back(MakeItem(0));
    std::vector<SEventItem*> model;

    auto deadlineOf = [](const SEventItem* item) { return item->deadline; };
    for (int step = 0; step < 20000; ++step) {
        const int operation = static_cast<int>(random() % 5);
        SEventItem* item = pool[random() % pool.size()].get();
        const bool inHeap = item->heapIndex >= 0;
        switch (operation) {
        case 0: // push
            if (!inHeap) {
                item->deadline = timeval{static_cast<time_t>(random() % 50), static_cast<suseconds_t>(random() % 3)};
                ASSERT_EQ(heap.Push(item), 0);
                model.push_back(item);
            }
            break;
        case 1: { // pop
            SEventItem* popped = heap.Pop();
            if (model.empty()) {
                ASSERT_EQ(popped, nullptr);
                break;
            }
            auto earliest = std::min_element(model.begin(), model.end(), [&](auto* x, auto* y) {
                return TimeIsEarlier(deadlineOf(x), deadlineOf(y));
            });
            ASSERT_NE(popped, nullptr);
            ASSERT_FALSE(TimeIsEarlier((*earliest)->deadline, popped->deadline));
            model.erase(std::find(model.begin(), model.end(), popped));
            ASSERT_EQ(popped->heapIndex, -1);
            break;
        }
        case 2: // erase
            heap.Erase(item);
            if (inHeap)
                model.erase(std::find(model.begin(), model.end(), item));
            ASSERT_EQ(item->heapIndex, -1);
            break;
        case 3: // adjust
            if (inHeap) {
                item->deadline = timeval{static_cast<time_t>(random() % 50), 0};
                heap.Adjust(item);
            }
            break;
        case 4: // shift
            if (step % 50 == 0)
                heap.Shift(timeval{0, 1});
            break;
        }
        ASSERT_EQ(heap.Size(), static_cast<std::int32_t>(model.size()));
        ExpectIndexInvariant(heap);
    }
}
