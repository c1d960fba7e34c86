#include "engine/core/AllocPolicy.h"
#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/SmallObjectPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

using namespace Tamsel;

namespace {

bool IsMaxAligned(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t) == 0;
}

// The pool a request of this size is served from: none for large requests, and none at all in
// sanitizer builds.
FixedBlockPool* ExpectedOwner(std::size_t bytes)
{
    const int sizeClass = SmallObjectPool::ClassOf(bytes);
    if (!SmallObjectPool::kPooling || sizeClass < 0)
        return nullptr;
    return &SmallObjectPool::Instance().GetPool(sizeClass);
}

} // namespace

TEST(SmallObjectPool, RequestsGoToTheirSizeClassAlignedAndUsable)
{
    struct Case {
        std::size_t bytes;
        int sizeClass;
    };
    const Case cases[] = {
        {0, 0}, {15, 0}, {16, 1}, {31, 1}, {32, 2}, {1000, 6}, {4095, 8}, {4096, 9},
        {65535, 12}, {65536, 13}, {102399, 13}, {102400, -1}, {1 << 20, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(SmallObjectPool::ClassOf(c.bytes), c.sizeClass);
        void* p = GeneralAllocPolicy::Allocate(c.bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(IsMaxAligned(p));
        EXPECT_EQ(SmallObjectPool::OwnerOf(p), ExpectedOwner(c.bytes));
        if (c.sizeClass >= 0) {
            EXPECT_GE(SmallObjectPool::UsableBytesOf(c.sizeClass), std::max<std::size_t>(c.bytes, 16));
        }
        // A pool block holds at least 16 bytes; a heap block exactly what was asked for.
        std::memset(p, 0xAB, SmallObjectPool::kPooling ? std::max<std::size_t>(c.bytes, 16) : c.bytes);
        GeneralAllocPolicy::Free(p);
    }
    GeneralAllocPolicy::Free(nullptr);
}

TEST(SmallObjectPool, FreshChunksHandOutHighestAddressFirstAndReuseIsLastInFirstOut)
{
    FixedBlockPool pool(64 + sizeof(BlockHeader));
    EXPECT_EQ(pool.GetChunkCount(), 1u);

    std::vector<char*> blocks;
    for (int i = 0; i < FixedBlockPool::kBlocksPerChunk; ++i)
        blocks.push_back(static_cast<char*>(pool.Acquire()));
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i - 1] - blocks[i], static_cast<std::ptrdiff_t>(pool.GetBlockSize()));
    EXPECT_EQ(pool.GetChunkCount(), 1u);

    // The 33rd block needs a second chunk.
    void* extra = pool.Acquire();
    EXPECT_EQ(pool.GetChunkCount(), 2u);

    pool.Release(blocks[3]);
    pool.Release(blocks[7]);
    EXPECT_EQ(pool.Acquire(), blocks[7]);
    EXPECT_EQ(pool.Acquire(), blocks[3]);
    pool.Release(extra);
    for (char* block : blocks)
        pool.Release(block);
}

TEST(SmallObjectPool, TheBlockFreedLastIsTheNextHandedOut)
{
    if (!SmallObjectPool::kPooling)
        GTEST_SKIP() << "requests go to the C runtime heap in sanitizer builds";
    void* first = GeneralAllocPolicy::Allocate(200);
    void* second = GeneralAllocPolicy::Allocate(200);
    GeneralAllocPolicy::Free(first);
    GeneralAllocPolicy::Free(second);
    EXPECT_EQ(GeneralAllocPolicy::Allocate(200), second);
    EXPECT_EQ(GeneralAllocPolicy::Allocate(200), first);
    GeneralAllocPolicy::Free(first);
    GeneralAllocPolicy::Free(second);
}

TEST(SmallObjectPool, LargeRequestsThatCannotBeServedThrowBadAlloc)
{
    EXPECT_THROW(GeneralAllocPolicy::Allocate(SIZE_MAX - 8), std::bad_alloc);
    STLAllocator<std::uint64_t> allocator;
    EXPECT_THROW(allocator.allocate(SIZE_MAX / 4), std::bad_alloc);
}

TEST(SmallObjectPool, AlignedBlocksHonourTheirAlignment)
{
    for (std::size_t alignment : {1u, 2u, 16u, 64u, 128u}) {
        void* p = GeneralAllocPolicy::AllocateAligned(100, alignment);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u);
        std::memset(p, 1, 100);
        GeneralAllocPolicy::FreeAligned(p);
    }
    EXPECT_THROW(GeneralAllocPolicy::AllocateAligned(8, 256), std::bad_alloc);
    EXPECT_THROW(GeneralAllocPolicy::AllocateAligned(8, 24), std::bad_alloc);
    GeneralAllocPolicy::FreeAligned(nullptr);
}

TEST(SmallObjectPool, BlocksFreedOnOtherThreadsReturnToTheirOwnClass)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::atomic<void*>> mailbox(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> bad{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                std::size_t bytes = static_cast<std::size_t>(16 + (i * 37 + t * 101) % 4000);
                auto* mine = static_cast<unsigned char*>(GeneralAllocPolicy::Allocate(bytes));
                std::memset(mine, t, bytes);
                if (SmallObjectPool::OwnerOf(mine) != ExpectedOwner(bytes))
                    ++bad;
                // Hand the block to the next thread and free whatever the previous one left.
                void* theirs = mailbox[(t + 1) % kThreads].exchange(mine);
                GeneralAllocPolicy::Free(theirs);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (auto& slot : mailbox)
        GeneralAllocPolicy::Free(slot.exchange(nullptr));
    EXPECT_EQ(bad.load(), 0);
}

TEST(SmallObjectPool, ObjectsAndContainersUseThePool)
{
    struct Sample : Object {
        int value = 7;
    };
    Object* object = new Sample;
    EXPECT_EQ(SmallObjectPool::OwnerOf(object), ExpectedOwner(sizeof(Sample)));
    delete object;

    String text(100, 'x');
    EXPECT_EQ(SmallObjectPool::OwnerOf(text.data()), ExpectedOwner(101));
    WString wide = u"wide";
    Vector<int> numbers{1, 2, 3};
    Map<String, int> byName{{"a", 1}};
    EXPECT_EQ(wide.size(), 4u);
    EXPECT_EQ(numbers[2] + byName["a"], 4);
}

#if defined(__SANITIZE_ADDRESS__)
// A write just past a small request is inside its pool block; ASan must still see it.
TEST(SmallObjectPoolDeathTest, OverrunsOfSmallRequestsAreSeenByAddressSanitizer)
{
    EXPECT_DEATH(
        {
            Vector<int> numbers(8, 1);
            volatile int* past = numbers.data() + numbers.size();
            *past = 2;
        },
        "heap-buffer-overflow");
}
#endif

// Blocks a thread keeps at hand go back to their pool when it ends, also when the thread only ever
// freed (its cache started with that free); the pool hands out the block given back last first.
TEST(SmallObjectPool, AThreadsCachedBlocksReturnToThePoolWhenItEnds)
{
    if (!SmallObjectPool::kPooling)
        GTEST_SKIP() << "requests go to the C runtime heap in sanitizer builds";
    constexpr std::size_t kBytes = 3000;
    FixedBlockPool& pool = SmallObjectPool::Instance().GetPool(SmallObjectPool::ClassOf(kBytes));
    void* fromMain = GeneralAllocPolicy::Allocate(kBytes);
    struct Case {
        const char* name;
        bool allocatesItself;
    };
    for (const Case& c : {Case{"allocates and frees", true}, Case{"only frees", false}}) {
        SCOPED_TRACE(c.name);
        void* freed = nullptr;
        std::thread([&] {
            freed = c.allocatesItself ? GeneralAllocPolicy::Allocate(kBytes) : fromMain;
            GeneralAllocPolicy::Free(freed);
        }).join();
        void* block = pool.Acquire();
        EXPECT_EQ(static_cast<char*>(block) + sizeof(BlockHeader), freed);
        pool.Release(block);
    }
}
