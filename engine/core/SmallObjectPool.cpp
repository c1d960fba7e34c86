#include "engine/core/SmallObjectPool.h"

#include "engine/core/AllocPolicy.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QF_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define QF_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define QF_POISON(address, size) ((void)(address), (void)(size))
#define QF_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace Tamsel {

namespace {

constexpr std::size_t kHeader = sizeof(BlockHeader);

BlockHeader* HeaderOf(const void* address)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(const_cast<void*>(address)) - kHeader);
}

// The caller's bytes of a free block are poisoned under ASan, so a use after free that lands in
// the pool is still caught.
void PoisonPayload(void* block, std::size_t blockSize)
{
    QF_POISON(static_cast<char*>(block) + kHeader, blockSize - kHeader);
}

void UnpoisonPayload(void* block, std::size_t blockSize)
{
    QF_UNPOISON(static_cast<char*>(block) + kHeader, blockSize - kHeader);
}

using FreeBlock = FixedBlockPool::FreeBlock;
constexpr int kClassCount = SmallObjectPool::kClassCount;

constexpr auto kCacheCapacity = [] {
    std::array<std::uint32_t, kClassCount> capacity{};
    for (int c = 0; c < kClassCount; ++c)
        capacity[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(SmallObjectPool::ThreadCacheCapacity(c));
    return capacity;
}();

// The pools by class, set when the pool manager is made: a block can only be cached, and so
// handed out by the fast path, once they exist.
constinit FixedBlockPool* g_classPools[kClassCount] = {};

enum ECacheState : unsigned char { kCacheUnused, kCacheLive, kCacheRetired };

// The free blocks a thread keeps per class. Constant-initialised and trivially destructible, so it
// stays usable while the thread's other thread-local objects are destroyed; the retirer below hands
// its blocks back when the thread ends, after which frees go straight to the pools. An unused or
// retired cache has no blocks, so taking a block needs no look at the state.
struct ThreadCache {
    FreeBlock* head[kClassCount];
    std::uint32_t count[kClassCount];
    ECacheState state;
};
// The engine is linked statically into executables, so the fast TLS model is safe.
__attribute__((tls_model("initial-exec"))) constinit thread_local ThreadCache t_cache{};

FreeBlock* TailOf(FreeBlock* head)
{
    while (head->next)
        head = head->next;
    return head;
}

struct ThreadCacheRetirer {
    ~ThreadCacheRetirer()
    {
        t_cache.state = kCacheRetired;
        for (int c = 0; c < kClassCount; ++c) {
            if (FreeBlock* head = t_cache.head[c])
                g_classPools[c]->ReleaseBatch(head, TailOf(head));
            t_cache.head[c] = nullptr;
            t_cache.count[c] = 0;
        }
    }
};
thread_local ThreadCacheRetirer t_retirer;

// This thread's cache, with its retirer registered on first use; null once the thread is ending.
ThreadCache* LiveCache()
{
    ThreadCache& cache = t_cache;
    if (cache.state == kCacheRetired)
        return nullptr;
    if (cache.state == kCacheUnused) {
        cache.state = kCacheLive;
        // Constructs the retirer, which registers its destructor for this thread's end.
        (void)&t_retirer;
    }
    return &cache;
}

void* WithOwner(void* block, FixedBlockPool* owner)
{
    static_cast<BlockHeader*>(block)->owner = owner;
    return static_cast<char*>(block) + kHeader;
}

// The thread has no block of the class at hand: a batch from the pool (the pool made on the very
// first allocation), or a single block once the thread is ending.
__attribute__((noinline)) void* RefillAndTake(int sizeClass)
{
    FixedBlockPool& pool = SmallObjectPool::Instance().GetPool(sizeClass);
    void* block = nullptr;
    if (ThreadCache* cache = LiveCache()) {
        FreeBlock*& head = cache->head[sizeClass];
        const std::size_t batch = std::max<std::size_t>(kCacheCapacity[static_cast<std::size_t>(sizeClass)] / 2, 1);
        cache->count[sizeClass] = static_cast<std::uint32_t>(pool.AcquireBatch(head, batch));
        if (head) {
            block = head;
            head = head->next;
            --cache->count[sizeClass];
            UnpoisonPayload(block, pool.GetBlockSize());
        }
    } else {
        block = pool.Acquire();
    }
    if (!block)
        throw std::bad_alloc();
    return WithOwner(block, &pool);
}

__attribute__((noinline)) void* AllocateLarge(std::size_t bytes)
{
    void* block = bytes <= SIZE_MAX - kHeader ? std::malloc(bytes + kHeader) : nullptr;
    if (!block)
        throw std::bad_alloc();
    return WithOwner(block, nullptr);
}

inline void* AllocateBlock(std::size_t bytes)
{
    const int sizeClass = SmallObjectPool::kPooling ? SmallObjectPool::ClassOf(bytes) : -1;
    if (sizeClass < 0) [[unlikely]]
        return AllocateLarge(bytes);
    ThreadCache& cache = t_cache;
    FreeBlock* block = cache.head[sizeClass];
    if (!block) [[unlikely]]
        return RefillAndTake(sizeClass);
    cache.head[sizeClass] = block->next;
    --cache.count[sizeClass];
    FixedBlockPool* owner = g_classPools[sizeClass];
    UnpoisonPayload(block, owner->GetBlockSize());
    return WithOwner(block, owner);
}

// Past the cache's capacity, keeps the most recently freed half and gives the rest back in one
// batch.
__attribute__((noinline)) void TrimCache(ThreadCache& cache, FixedBlockPool& pool, int sizeClass)
{
    const std::size_t keep = kCacheCapacity[static_cast<std::size_t>(sizeClass)] / 2;
    FreeBlock*& head = cache.head[sizeClass];
    FreeBlock* last = head;
    for (std::size_t i = 1; i < keep; ++i)
        last = last->next;
    FreeBlock* rest = keep ? last->next : head;
    if (keep)
        last->next = nullptr;
    else
        head = nullptr;
    pool.ReleaseBatch(rest, TailOf(rest));
    cache.count[sizeClass] = static_cast<std::uint32_t>(keep);
}

inline void PushCached(ThreadCache& cache, FixedBlockPool& pool, int sizeClass, void* block)
{
    PoisonPayload(block, pool.GetBlockSize());
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = cache.head[sizeClass];
    cache.head[sizeClass] = freed;
    if (++cache.count[sizeClass] > kCacheCapacity[static_cast<std::size_t>(sizeClass)]) [[unlikely]]
        TrimCache(cache, pool, sizeClass);
}

// A block of a pool outside the classes, or freed by a thread whose cache is not live yet or no
// longer.
__attribute__((noinline)) void FreeSlow(FixedBlockPool& owner, int sizeClass, void* block)
{
    if (sizeClass >= 0) {
        if (ThreadCache* cache = LiveCache()) {
            PushCached(*cache, owner, sizeClass, block);
            return;
        }
    }
    owner.Release(block);
}

inline void FreeBlockAt(void* address)
{
    if (!address)
        return;
    BlockHeader* header = HeaderOf(address);
    FixedBlockPool* owner = header->owner;
    if (!owner) {
        std::free(header);
        return;
    }
    const int sizeClass = owner->GetSizeClass();
    ThreadCache& cache = t_cache;
    if (sizeClass >= 0 && cache.state == kCacheLive) [[likely]]
        PushCached(cache, *owner, sizeClass, header);
    else
        FreeSlow(*owner, sizeClass, header);
}

} // namespace

FixedBlockPool::FixedBlockPool(std::size_t blockSize, int sizeClass) : m_blockSize(blockSize), m_sizeClass(sizeClass)
{
    std::lock_guard lock(m_mutex);
    _Grow();
}

FixedBlockPool::~FixedBlockPool()
{
    while (m_chunks) {
        ChunkNode* node = m_chunks;
        m_chunks = node->next;
        QF_UNPOISON(node->chunk, m_blockSize * kBlocksPerChunk);
        std::free(node->chunk);
        std::free(node);
    }
}

void* FixedBlockPool::Acquire()
{
    std::lock_guard lock(m_mutex);
    if (!m_freeList && !_Grow())
        return nullptr;
    FreeBlock* block = m_freeList;
    m_freeList = block->next;
    UnpoisonPayload(block, m_blockSize);
    return block;
}

void FixedBlockPool::Release(void* block)
{
    PoisonPayload(block, m_blockSize);
    std::lock_guard lock(m_mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = m_freeList;
    m_freeList = freed;
}

std::size_t FixedBlockPool::AcquireBatch(FreeBlock*& head, std::size_t count)
{
    std::lock_guard lock(m_mutex);
    head = nullptr;
    if (!m_freeList && !_Grow())
        return 0;
    head = m_freeList;
    FreeBlock* last = m_freeList;
    std::size_t taken = 1;
    while (taken < count && last->next) {
        last = last->next;
        ++taken;
    }
    m_freeList = last->next;
    last->next = nullptr;
    return taken;
}

void FixedBlockPool::ReleaseBatch(FreeBlock* head, FreeBlock* tail)
{
    std::lock_guard lock(m_mutex);
    tail->next = m_freeList;
    m_freeList = head;
}

std::size_t FixedBlockPool::GetChunkCount() const
{
    std::lock_guard lock(m_mutex);
    return m_chunkCount;
}

bool FixedBlockPool::_Grow()
{
    char* chunk = static_cast<char*>(std::malloc(m_blockSize * kBlocksPerChunk));
    if (!chunk)
        return false;
    auto* node = static_cast<ChunkNode*>(std::malloc(sizeof(ChunkNode)));
    if (!node) {
        std::free(chunk);
        return false;
    }
    node->chunk = chunk;
    node->next = m_chunks;
    m_chunks = node;
    ++m_chunkCount;

    // Blocks of a fresh chunk are handed out from the highest address down.
    FreeBlock* below = m_freeList;
    for (int i = 0; i < kBlocksPerChunk; ++i) {
        char* block = chunk + static_cast<std::size_t>(i) * m_blockSize;
        auto* freeBlock = reinterpret_cast<FreeBlock*>(block);
        freeBlock->next = below;
        PoisonPayload(block, m_blockSize);
        below = freeBlock;
    }
    m_freeList = below;
    return true;
}

SmallObjectPool::SmallObjectPool()
{
    for (int c = 0; c < kClassCount; ++c) {
        m_pools[static_cast<std::size_t>(c)] = new FixedBlockPool(UsableBytesOf(c) + kHeader, c);
        g_classPools[c] = m_pools[static_cast<std::size_t>(c)];
    }
}

SmallObjectPool& SmallObjectPool::Instance()
{
    // Never destroyed: objects with static storage may free pooled memory at any point of process
    // exit, and the chunks stay reachable for leak checkers through this pointer.
    static SmallObjectPool* const pool = new SmallObjectPool();
    return *pool;
}

FixedBlockPool* SmallObjectPool::OwnerOf(const void* address)
{
    return HeaderOf(address)->owner;
}

void* SmallObjectPool::Allocate(std::size_t bytes)
{
    return AllocateBlock(bytes);
}

void SmallObjectPool::Free(void* address)
{
    FreeBlockAt(address);
}

// The allocation policy's entry points live here, with the pool's fast paths, so that the common
// allocation and free are one call each.
void* GeneralAllocPolicy::Allocate(std::size_t bytes)
{
    return AllocateBlock(bytes);
}

void GeneralAllocPolicy::Free(void* address)
{
    FreeBlockAt(address);
}

} // namespace Tamsel
