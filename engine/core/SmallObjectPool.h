#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Tamsel {

// Every block starts with this header; the caller's bytes follow it. Its size keeps the caller's
// bytes aligned like the block itself (malloc alignment).
struct BlockHeader {
    // The pool the block belongs to, or null for a block taken from the C runtime heap.
    class FixedBlockPool* owner;
    std::uint64_t padding;
};
static_assert(sizeof(BlockHeader) % alignof(std::max_align_t) == 0);

// One size class: a free list of equal blocks, refilled a chunk of 32 blocks at a time. Chunks stay
// with the pool for the life of the process.
class FixedBlockPool {
public:
    static constexpr int kBlocksPerChunk = 32;

    // A free block links to the next one through its first word.
    struct FreeBlock {
        FreeBlock* next;
    };

    explicit FixedBlockPool(std::size_t blockSize, int sizeClass = -1);
    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;
    ~FixedBlockPool();

    // A free block (header included), or null when no memory could be had for a new chunk.
    void* Acquire();
    void Release(void* block);
    // Takes up to count free blocks as one chain under one lock (growing when none is free); the
    // number taken, 0 when no memory could be had.
    std::size_t AcquireBatch(FreeBlock*& head, std::size_t count);
    // Gives back a chain of blocks from head to tail under one lock.
    void ReleaseBatch(FreeBlock* head, FreeBlock* tail);

    std::size_t GetBlockSize() const { return m_blockSize; }
    int GetSizeClass() const { return m_sizeClass; }
    // The number of chunks taken so far.
    std::size_t GetChunkCount() const;

private:
    struct ChunkNode {
        void* chunk;
        ChunkNode* next;
    };

    bool _Grow();

    const std::size_t m_blockSize;
    const int m_sizeClass;
    FreeBlock* m_freeList = nullptr;
    mutable std::mutex m_mutex;
    ChunkNode* m_chunks = nullptr;
    std::size_t m_chunkCount = 0;
};

// The fourteen size classes. Class c < 13 serves requests below 2^(c + 4) bytes; class 13 serves
// 65,536 to 102,399 bytes; larger requests go to the C runtime heap. Each thread keeps a few free
// blocks of every class in front of the shared free lists and moves them to and from the pools in
// batches, so that the common allocation takes no lock; a thread's blocks go back to the pools
// when it ends.
class SmallObjectPool {
public:
    static constexpr int kClassCount = 14;
    static constexpr std::size_t kLargeThreshold = 102400;
    // In sanitizer builds every request goes to the C runtime heap, so that the sanitizers see
    // each block with its own bounds; the size classes are still computed.
#if defined(QUILLFERN_SANITIZE)
    static constexpr bool kPooling = false;
#else
    static constexpr bool kPooling = true;
#endif

    static SmallObjectPool& Instance();

    void* Allocate(std::size_t bytes);
    void Free(void* address);

    // The class serving a request of this many bytes, or -1 for the C runtime heap.
    static constexpr int ClassOf(std::size_t bytes)
    {
        if (bytes >= kLargeThreshold)
            return -1;
        if (bytes >= 65536)
            return kClassCount - 1;
        // Below 16 bytes: class 0; then one class per power of two.
        const int width = static_cast<int>(std::bit_width(bytes));
        return width <= 4 ? 0 : width - 4;
    }
    // The largest request a class serves (its usable bytes).
    static constexpr std::size_t UsableBytesOf(int sizeClass)
    {
        return sizeClass == kClassCount - 1 ? kLargeThreshold : (std::size_t{16} << sizeClass);
    }
    FixedBlockPool& GetPool(int sizeClass) { return *m_pools[static_cast<std::size_t>(sizeClass)]; }
    // The pool a live block came from, or null for a heap block.
    static FixedBlockPool* OwnerOf(const void* address);
    // How many free blocks of a class one thread keeps at most: about 128 KB per class, between
    // 2 and 64 blocks.
    static constexpr std::size_t ThreadCacheCapacity(int sizeClass)
    {
        const std::size_t blocks = (std::size_t{128} * 1024) / (UsableBytesOf(sizeClass) + sizeof(BlockHeader));
        return std::clamp<std::size_t>(blocks, 2, 64);
    }

private:
    SmallObjectPool();

    std::array<FixedBlockPool*, kClassCount> m_pools{};
};

} // namespace Tamsel
