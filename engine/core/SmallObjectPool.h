#pragma once

#include <array>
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

    explicit FixedBlockPool(std::size_t blockSize);
    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;
    ~FixedBlockPool();

    // A free block (header included), or null when no memory could be had for a new chunk.
    void* Acquire();
    void Release(void* block);

    std::size_t GetBlockSize() const { return m_blockSize; }
    // The number of chunks taken so far.
    std::size_t GetChunkCount() const;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct ChunkNode {
        void* chunk;
        ChunkNode* next;
    };

    bool _Grow();

    const std::size_t m_blockSize;
    FreeBlock* m_freeList = nullptr;
    mutable std::mutex m_mutex;
    ChunkNode* m_chunks = nullptr;
    std::size_t m_chunkCount = 0;
};

// The fourteen size classes. Class c < 13 serves requests below 2^(c + 4) bytes; class 13 serves
// 65,536 to 102,399 bytes; larger requests go to the C runtime heap.
class SmallObjectPool {
public:
    static constexpr int kClassCount = 14;
    static constexpr std::size_t kLargeThreshold = 102400;

    static SmallObjectPool& Instance();

    void* Allocate(std::size_t bytes);
    void Free(void* address);

    // The class serving a request of this many bytes, or -1 for the C runtime heap.
    static int ClassOf(std::size_t bytes);
    // The largest request a class serves (its usable bytes).
    static std::size_t UsableBytesOf(int sizeClass);
    FixedBlockPool& GetPool(int sizeClass) { return *m_pools[static_cast<std::size_t>(sizeClass)]; }
    // The pool a live block came from, or null for a heap block.
    static FixedBlockPool* OwnerOf(const void* address);

private:
    SmallObjectPool();

    std::array<FixedBlockPool*, kClassCount> m_pools{};
};

} // namespace Tamsel
